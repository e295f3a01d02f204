// The unsaved-text journal's cost to typing: keys typed at a steady pace (one every 10 ms, a
// fast typist's burst) into a page of a few kilobytes, with the journal on and, as the floor,
// off, in alternating rounds of the same run. A key's latency is from the moment it was due
// until it is handled and the repaint it asks for is done, so that a copy written while a key
// waits counts against that key. Prints min / median / p99 / max of both and their ratios, and
// how many copies the journal wrote (one every 2 s of typing).
#include "testing/TestDataFolder.h"
#include "common/platform/RecoveryStore.h"
#include "common/platform/qt/DiaryFont.h"
#include "diary/calendar/CalDate.h"
#include "diary/pages/CPageEdit.h"
#include "diary/pages/CPageJournal.h"
#include "diary/pages/PageFile.h"

#include <QApplication>
#include <QEventLoop>
#include <QTest>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kKeysPerRound = 400;
constexpr auto kPace = std::chrono::milliseconds(10);
constexpr int kRounds = 4;

struct Figures {
    double min, median, p99, max;
};

Figures Of(std::vector<double> us) {
    std::sort(us.begin(), us.end());
    return {us.front(), us[us.size() / 2], us[us.size() * 99 / 100], us.back()};
}

// One round: kKeysPerRound keys, each due kPace after the one before.
void TypeRound(CPageEdit& edit, std::vector<double>* latencies) {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kKeysPerRound; ++i) {
        const Clock::time_point due = start + i * kPace;
        while (Clock::now() < due) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QTest::keyClick(&edit, static_cast<Qt::Key>(Qt::Key_A + i % 26), Qt::NoModifier);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        latencies->push_back(std::chrono::duration<double, std::micro>(Clock::now() - due).count());
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    TestDataFolder folder;
    if (!folder.ok()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    QApplication app(argc, argv);
    CalDate day;
    day.Set(2001, 2, 5);
    std::string page;
    while (page.size() < 4000) page += "meeting at 10:00 with the team about the plans for next week.\r\n";
    if (!WritePageFile(PagePath(day, "pla"), page).ok()) return 1;

    CPageEdit edit;
    edit.setFont(DiaryGothicFont(9));
    edit.resize(300, 220);
    edit.show();
    if (!QTest::qWaitForWindowActive(&edit)) {
        std::fprintf(stderr, "the edit was not shown\n");
        return 1;
    }
    CPageJournal journal(folder.Path());
    journal.Watch(&edit);

    std::vector<double> on;
    std::vector<double> off;
    for (int round = 0; round < 2 * kRounds; ++round) {
        const bool journalled = round % 2 == 0;
        journal.SetEnabled(journalled);
        edit.LoadPage(day, "pla");
        edit.setFocus();
        TypeRound(edit, journalled ? &on : &off);
        journal.Flush();
    }
    const Figures j = Of(on);
    const Figures f = Of(off);
    std::printf("key latency, %d keys at %lld ms each way, journal on vs off (us)\n", kRounds * kKeysPerRound,
                static_cast<long long>(kPace.count()));
    std::printf("  on : min %8.1f  median %8.1f  p99 %8.1f  max %8.1f\n", j.min, j.median, j.p99, j.max);
    std::printf("  off: min %8.1f  median %8.1f  p99 %8.1f  max %8.1f\n", f.min, f.median, f.p99, f.max);
    std::printf("  ratio: min %.2fx  median %.2fx  p99 %.2fx  max %.2fx\n", j.min / f.min, j.median / f.median,
                j.p99 / f.p99, j.max / f.max);
    std::printf("  copies written: %d in %.1f s of journalled typing, %d of them at the rounds' ends\n",
                journal.WriteCount(), kRounds * kKeysPerRound * std::chrono::duration<double>(kPace).count(), kRounds);
    return 0;
}

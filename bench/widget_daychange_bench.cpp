// A change of day through the real main window on the generated 30-year data folder: F3 (and
// F2 on the way back, so that the walk stays inside the folder's years) to the focused page,
// then the events it posted, until the repaint is done. Just before, in the same benchmark,
// the page core's day change of the same six pages on the same days:
//   DayChange/Widgets    time per change through the window; counters: core_us (the core's
//                        change), ratio (window / core; aim <= 3), key_us (the part before
//                        the repaint: the key's handling, pages loaded into the edits) and
//                        paints (paint events per change)
//   DayChange/CoreOnly   the core's change alone, walking the days in the same order
#include "bench/DayChangeRows.h"
#include "common/platform/DataFolder.h"
#include "diary/calendar/CalendarModel.h"
#include "diary/shell/CMainFrame.h"
#include "diary/shell/TodayOverride.h"

#include <QApplication>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// The selected day at the start: inside the folder's years, where the walk begins.
constexpr const char* kToday = "2010-06-15";

std::vector<DayRows> g_rows;
CMainFrame* g_frame = nullptr;

bool SameDay(const CalDate& a, const CalDate& b) {
    return a.year == b.year && a.month == b.month && a.DayNumber() == b.DayNumber();
}

std::size_t RowOf(const CalDate& day) {
    for (std::size_t i = 0; i < g_rows.size(); ++i) {
        if (SameDay(g_rows[i].days[1], day)) {
            return i;
        }
    }
    return g_rows.size();
}

// Counts the paint events of the window's widgets.
class PaintCounter : public QObject {
public:
    PaintCounter() { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    long Count() const { return m_nPaints; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == g_frame) {
            ++m_nPaints;
        }
        return false;
    }

private:
    long m_nPaints = 0;
};

// One step of the walk: forward to the last row, then back to the first, and so on.
struct Walk {
    std::size_t row;
    bool forward = true;
    void Step() {
        if (forward && row + 1 == g_rows.size()) forward = false;
        if (!forward && row == 0) forward = true;
        row = forward ? row + 1 : row - 1;
    }
};

using Clock = std::chrono::steady_clock;

// The core's change alone, per change: the median of a few batches walking the same days.
double CoreSecondsPerChange(Walk walk) {
    constexpr int kBatches = 5;
    constexpr int kChanges = 1000;
    std::array<PageDocument, 6> docs;
    std::array<double, kBatches> batches;
    for (double& seconds : batches) {
        const Clock::time_point t0 = Clock::now();
        for (int i = 0; i < kChanges; ++i) {
            walk.Step();
            LoadSix(docs, g_rows[walk.row]);
        }
        seconds = std::chrono::duration<double>(Clock::now() - t0).count() / kChanges;
    }
    std::sort(batches.begin(), batches.end());
    return batches[kBatches / 2];
}

void WidgetDayChange(benchmark::State& state) {
    PaintCounter paints;
    Walk walk{RowOf(g_selDate)};
    if (walk.row == g_rows.size()) {
        state.SkipWithError("the selected day is outside the generated years");
        return;
    }
    const double core = CoreSecondsPerChange(walk);
    double widgetSeconds = 0;
    double keySeconds = 0;
    for (auto _ : state) {
        walk.Step();
        const long paintsBefore = paints.Count();
        const Clock::time_point t0 = Clock::now();
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : g_frame, walk.forward ? Qt::Key_F3 : Qt::Key_F2);
        const Clock::time_point t1 = Clock::now();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const Clock::time_point t2 = Clock::now();

        const double seconds = std::chrono::duration<double>(t2 - t0).count();
        state.SetIterationTime(seconds);
        widgetSeconds += seconds;
        keySeconds += std::chrono::duration<double>(t1 - t0).count();
        if (!SameDay(g_selDate, g_rows[walk.row].days[1])) {
            state.SkipWithError("the key did not move the selected day");
            return;
        }
        if (paints.Count() == paintsBefore) {
            state.SkipWithError("the change of day painted nothing");
            return;
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["core_us"] = core * 1e6;
    state.counters["ratio"] = widgetSeconds / n / core;
    state.counters["key_us"] = keySeconds / n * 1e6;
    state.counters["paints"] = static_cast<double>(paints.Count()) / n;
}

void CoreDayChange(benchmark::State& state) {
    std::array<PageDocument, 6> docs;
    Walk walk{RowOf(g_selDate)};
    for (auto _ : state) {
        walk.Step();
        LoadSix(docs, g_rows[walk.row]);
    }
}

}  // namespace

BENCHMARK(WidgetDayChange)->Name("DayChange/Widgets")->UseManualTime()->MinTime(2.0);
BENCHMARK(CoreDayChange)->Name("DayChange/CoreOnly")->MinTime(1.0);

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    benchmark::Initialize(&argc, argv);
    TestDir dir;
    if (!dir.ok()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    dir.SetXdgEnvironment();
    QApplication app(argc, argv);
    if (!EnterGeneratedFolder(dir) || !InstallTodayOverride(kToday) || !ReadDataFolder()) {
        return 1;
    }
    g_rows = MakeDayRows();

    int rc = 0;
    {
        auto frame = std::make_unique<CMainFrame>();
        if (!frame->LoadFrame()) {
            std::fprintf(stderr, "the main window could not be made\n");
            return 1;
        }
        g_frame = frame.get();
        frame->show();
        frame->activateWindow();
        if (!QTest::qWaitForWindowActive(frame.get())) {
            std::fprintf(stderr, "the main window did not become active\n");
            return 1;
        }
        benchmark::RunSpecifiedBenchmarks();
        g_frame = nullptr;
    }
    benchmark::Shutdown();
    if (::chdir("/") != 0) {
        rc = 1;
    }
    return rc;
}

// Pages that follow their files, and what the watch costs, each against its floor in the same run:
//   landing    a page file put in place by a rename (as a sync tool does) in the month folder of a
//              shown day, until the page view shows its text; floor: the same landing until the
//              kernel's notification reaches the program on an inotify descriptor of its own
//              watching the same folder. Min / median / 95th percentile / max, and the ratio
//              of the medians (goal: shown within 1 s at the 95th percentile).
//   idle       the real program (videvuva, offscreen) left alone in a 30-year data folder: its
//              context switches over 60 s, all threads, against the floor (six_edit_window,
//              six plain edits with the same pages) in the same folder. Every wake-up is one.
//   watches    the watch of a 30-year tree: how many folders, the kernel's inotify marks
//              (/proc/slabinfo, when readable) and the program's own memory for them.
//   widget_follow_bench [--runs=N] [--idle-seconds=S]
#include "diary/calendar/CalDate.h"
#include "testing/TestDay.h"
#include "diary/pages/CDataTreeWatcher.h"
#include "diary/pages/CMemsView.h"
#include "diary/pages/CPageEdit.h"
#include "diary/pages/PaneKind.h"
#include "testing/TestDataFolder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTest>

#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// 30 years of month folders, a few pages in each.
void MakeTree() {
    for (int y = 1996; y < 2026; ++y) {
        for (int m = 1; m <= 12; ++m) {
            char folder[16];
            std::snprintf(folder, sizeof folder, "%04d/%02d", y, m);
            fs::create_directories(folder);
            for (int d : {3, 14, 25}) {
                TestDir::WriteBytes(std::string(folder) + "/" + std::to_string(d) + ".pla", "plans\r\n");
            }
        }
    }
}

struct Stats {
    double min, median, p95, max;
};

Stats Of(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const auto at = [&](double q) { return v[std::min(v.size() - 1, static_cast<std::size_t>(q * (v.size() - 1) + 0.5))]; };
    return {v.front(), at(0.5), at(0.95), v.back()};
}

void Print(const char* what, const Stats& s) {
    std::printf("%-34s min %9.1f  median %9.1f  p95 %9.1f  max %9.1f us\n", what, s.min, s.median, s.p95, s.max);
}

void Landing(int runs) {
    CMemsView view;
    view.SetKind(KindPlans);
    auto* watcher = new CDataTreeWatcher(fs::current_path().string(), &view);
    view.SetWatcher(watcher);
    watcher->Start();
    view.resize(400, 600);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) std::printf("the page view was not shown\n");
    const CalDate days[3] = {Day(2026, 6, 14), Day(2026, 6, 15), Day(2026, 6, 16)};
    fs::create_directories("2026/06");
    view.ShowDays(1, days, days[1]);
    CPageEdit* page = view.edit(1);

    // The floor: the kernel's notification of the same landing on a descriptor of our own.
    const int floorFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    inotify_add_watch(floorFd, "2026/06", IN_MOVED_TO);
    QSocketNotifier notifier(floorFd, QSocketNotifier::Read);
    QElapsedTimer clock;
    qint64 notified = -1;
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        while (read(floorFd, buffer, sizeof buffer) > 0) {
        }
        if (notified < 0) notified = clock.nsecsElapsed();
    });

    std::vector<double> shown, kernel, ratio;
    for (int i = 0; i < runs; ++i) {
        const std::string text = "landed " + std::to_string(i);
        TestDir::WriteBytes("2026/06/.incoming", text + "\r\n");
        notified = -1;
        clock.start();
        fs::rename("2026/06/.incoming", "2026/06/15.pla");
        const QString expected = QString::fromStdString(text + "\n");
        while (page->toPlainText() != expected || notified < 0) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5000);
            if (clock.elapsed() > 10000) break;
        }
        const double us = clock.nsecsElapsed() / 1000.0;
        shown.push_back(us);
        kernel.push_back(notified / 1000.0);
        ratio.push_back(notified > 0 ? us / (notified / 1000.0) : 0);
    }
    close(floorFd);
    const Stats s = Of(shown);
    const Stats k = Of(kernel);
    Print("landing to page shown", s);
    Print("landing to notification (floor)", k);
    std::printf("%-34s %.2fx at the median; p95 %.1f us (goal <= 1000000 us)\n", "ratio", s.median / k.median, s.p95);
}

// Context switches of each thread of `pid`, by thread id.
std::map<std::string, long> ContextSwitches(pid_t pid) {
    std::map<std::string, long> threads;
    std::error_code error;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream status(task.path() / "status");
        std::string line;
        long total = 0;
        while (std::getline(status, line)) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                total += std::atol(line.substr(line.find(':') + 1).c_str());
        }
        threads[task.path().filename().string()] = total;
    }
    return threads;
}

// Context switches of `program` over `seconds` once it has settled, summed over its threads
// (threads that end meanwhile are not counted); -1 when it could not run.
long IdleSwitches(const std::string& program, int seconds) {
    pid_t pid = 0;
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const std::map<std::string, long> before = ContextSwitches(pid);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const std::map<std::string, long> after = ContextSwitches(pid);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    long switches = 0;
    for (const auto& [tid, count] : after) {
        const auto was = before.find(tid);
        switches += count - (was == before.end() ? 0 : was->second);
    }
    return switches;
}

void Idle(const std::string& benchDir, int seconds) {
    const std::string program = benchDir + "/../diary/shell/videvuva";
    const std::string floor = benchDir + "/startup/six_edit_window";
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const long work = IdleSwitches(program, seconds);
    const long base = IdleSwitches(floor, seconds);
    std::printf("%-34s program %ld, floor %ld context switches in %d s (threads that ended meanwhile not counted)\n",
                "idle", work, base, seconds);
}

long SlabBytes(const char* cache) {
    std::ifstream slab("/proc/slabinfo");
    std::string line;
    while (std::getline(slab, line)) {
        if (line.rfind(cache, 0) == 0 && line[std::strlen(cache)] == ' ') {
            long active = 0, total = 0, size = 0;
            std::sscanf(line.c_str() + std::strlen(cache), "%ld %ld %ld", &active, &total, &size);
            return active * size;
        }
    }
    return -1;
}

void Watches() {
    const long slabBefore = SlabBytes("inotify_inode_mark");
    const std::size_t heapBefore = mallinfo2().uordblks;
    auto watch = std::make_unique<DataTreeWatch>();
    if (!watch->Start().ok()) {
        std::printf("watches: inotify not available\n");
        return;
    }
    const std::size_t heapAfter = mallinfo2().uordblks;
    const long slabAfter = SlabBytes("inotify_inode_mark");
    std::printf("%-34s %zu folders watched%s; program memory %zu bytes", "watches of 30 years",
                watch->WatchCount(), watch->LimitReached() ? " (limit reached)" : "", heapAfter - heapBefore);
    if (slabBefore >= 0 && slabAfter >= 0)
        std::printf("; kernel inotify marks %ld bytes (other processes count too)", slabAfter - slabBefore);
    else  // the caches are merged with others where the slab allocator merges them
        std::printf("; kernel about %zu bytes (1080 bytes a watch on 64 bits, as the kernel documents)",
                    watch->WatchCount() * 1080);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 200;
    int idleSeconds = 60;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--runs=", 7) == 0) runs = std::max(1, std::atoi(argv[i] + 7));
        if (std::strncmp(argv[i], "--idle-seconds=", 15) == 0) idleSeconds = std::max(1, std::atoi(argv[i] + 15));
    }
    const std::string benchDir = fs::canonical("/proc/self/exe").parent_path().string();
    TestDataFolder folder("data");
    MakeTree();
    setenv("VIDEVUVA_TODAY", "2010-06-15", 1);
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    {
        QApplication app(argc, argv);
        Watches();
        Landing(runs);
    }
    Idle(benchDir, idleSeconds);
    return 0;
}

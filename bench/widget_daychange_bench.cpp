// A change of day through the real main window on the generated 30-year data folder, against
// its floor in the same run: F3 (and F2 on the way back, so that the walk stays inside the
// folder's years) to the focused page, then the events it posted, until the repaint is done;
// and, in turn with each change, the floor (SixEditFloor: six plain text edits) swapping in
// the six pages of the same days and repainting. Run it on the offscreen platform (the
// default) and under a real X server (QT_QPA_PLATFORM=xcb with DISPLAY set).
//   DayChange/WindowVsFloor   time per change through the window; counters: window_us and
//                             floor_us (medians per change), ratio (window / floor; aim <=
//                             1.3), core_us (the page core's reading of the six pages, part
//                             of both), paints (the window's paint events per change)
#include "bench/DayChangeRows.h"
#include "bench/PaintCounter.h"
#include "bench/SixEditFloor.h"
#include "bench/WindowAndFloor.h"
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
SixEditFloor* g_floor = nullptr;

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

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The page core's reading of the six pages alone, per change: the median of a few batches
// walking the same days.
double CoreSecondsPerChange(Walk walk) {
    constexpr int kBatches = 5;
    constexpr int kChanges = 1000;
    std::array<PageDocument, 6> docs;
    std::vector<double> batches;
    for (int b = 0; b < kBatches; ++b) {
        const Clock::time_point t0 = Clock::now();
        for (int i = 0; i < kChanges; ++i) {
            walk.Step();
            LoadSix(docs, g_rows[walk.row]);
        }
        batches.push_back(Seconds(t0, Clock::now()) / kChanges);
    }
    return Median(batches);
}

void DayChangeWindowVsFloor(benchmark::State& state) {
    PaintCounter windowPaints(g_frame);
    PaintCounter floorPaints(g_floor);
    Walk walk{RowOf(g_selDate)};
    if (walk.row == g_rows.size()) {
        state.SkipWithError("the selected day is outside the generated years");
        return;
    }
    const double core = CoreSecondsPerChange(walk);
    std::vector<double> window;
    std::vector<double> floor;
    for (auto _ : state) {
        walk.Step();
        const DayRows& rows = g_rows[walk.row];

        const long windowBefore = windowPaints.Count();
        const Clock::time_point t0 = Clock::now();
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : g_frame, walk.forward ? Qt::Key_F3 : Qt::Key_F2);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const Clock::time_point t1 = Clock::now();
        if (!SameDay(g_selDate, rows.days[1])) {
            state.SkipWithError("the key did not move the selected day");
            return;
        }
        if (windowPaints.Count() == windowBefore) {
            state.SkipWithError("the change of day painted nothing");
            return;
        }

        const long floorBefore = floorPaints.Count();
        const Clock::time_point t2 = Clock::now();
        g_floor->ShowDays(rows.days);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const Clock::time_point t3 = Clock::now();
        if (floorPaints.Count() == floorBefore) {
            state.SkipWithError("the floor painted nothing");
            return;
        }

        state.SetIterationTime(Seconds(t0, t1));
        window.push_back(Seconds(t0, t1));
        floor.push_back(Seconds(t2, t3));
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["window_us"] = Median(window) * 1e6;
    state.counters["floor_us"] = Median(floor) * 1e6;
    state.counters["ratio"] = Median(window) / Median(floor);
    state.counters["core_us"] = core * 1e6;
    state.counters["paints"] = static_cast<double>(windowPaints.Count()) / n;
    state.counters["floor_paints"] = static_cast<double>(floorPaints.Count()) / n;
    if (std::getenv("VV_PAINTS_BY_WIDGET")) {
        std::printf("paints per change, window:\n");
        windowPaints.PrintByWidget(n);
        std::printf("floor:\n");
        floorPaints.PrintByWidget(n);
    }
}

}  // namespace

BENCHMARK(DayChangeWindowVsFloor)->Name("DayChange/WindowVsFloor")->UseManualTime()->MinTime(3.0);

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
    std::printf("platform %s\n", qPrintable(QGuiApplication::platformName()));

    int rc = 0;
    {
        SixEditFloor floor;
        std::unique_ptr<CMainFrame> frame;
        if (!ShowWindowAndFloor(floor, &frame)) return 1;
        g_floor = &floor;
        g_frame = frame.get();
        benchmark::RunSpecifiedBenchmarks();
        g_frame = nullptr;
        g_floor = nullptr;
    }
    benchmark::Shutdown();
    if (::chdir("/") != 0) {
        rc = 1;
    }
    return rc;
}

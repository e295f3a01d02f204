// F6 (search towards later days) stepping from hit to hit through the real main window on the
// generated 30-year data folder, against its floor in the same run, step after step in turn.
// The floor (SixEditFloor: six plain text edits) does what a step must: it reads the page files
// in the search's order from behind the last hit, in this process, until the text occurs; when
// the hit lies on another day it loads that day's six pages into its edits; it selects the hit
// in its page and repaints. Each step of the window is checked against the floor's: the same
// day, page and bytes. After a warm-up (the first search builds the index), rounds of steps;
// each figure as min / median / max over the rounds of the mean step, each ratio of the same
// round. Run it on the offscreen platform (the default) and under a real X server
// (QT_QPA_PLATFORM=xcb with DISPLAY set).
//
//   widget_nexthit_bench [--rounds=N] [--steps=N] [--text=UTF-8]
#include "bench/Spread.h"
#include "bench/DayChangeRows.h"
#include "bench/PagePaths.h"
#include "bench/PaintCounter.h"
#include "bench/SixEditFloor.h"
#include "bench/WindowAndFloor.h"
#include "common/platform/Cp932.h"
#include "common/platform/DataFolder.h"
#include "diary/calendar/CalendarModel.h"
#include "diary/pages/CPageEdit.h"
#include "diary/search/CSearchCombo.h"
#include "diary/shell/TodayOverride.h"

#include <fcntl.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>

namespace {

// The selected day at the start: the folder's first day, from whose plans page F6 begins.
constexpr const char* kToday = "1995-01-01";
// Appears in about one plans page in nine, now and then twice in one.
constexpr const char* kText = "歯医者";
// Steps not counted: the first builds the search's index.
constexpr int kWarmUpSteps = 10;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// Where a step ended: the day, the page kind, the selected bytes.
struct Hit {
    CalDate day;
    int kind = 0;
    int start = 0;
    int end = 0;
};

bool SameHit(const Hit& a, const Hit& b) {
    return a.day.SameDay(b.day) && a.kind == b.kind && a.start == b.start && a.end == b.end;
}

// The floor's search: the files read one by one in the search's order, each whole, from the
// last hit on.
class FloorSearch {
public:
    FloorSearch(std::string text, SixEditFloor& floor) : m_text(std::move(text)), m_floor(floor) {}

    // The next hit, shown; false when there is none.
    bool Step(Hit* hit) {
        for (; m_file < m_paths.size(); ++m_file, m_offset = 0) {
            const std::string& path = m_paths[m_file];
            const std::string_view page = Read(path);
            const std::size_t at = m_offset > page.size() ? std::string_view::npos : page.find(m_text, m_offset);
            if (at == std::string_view::npos) continue;
            m_offset = at + m_text.size();
            hit->day.Set(std::atoi(path.c_str()), std::atoi(path.c_str() + 5), std::atoi(path.c_str() + 8));
            hit->kind = path.compare(path.size() - 3, 3, "pla") == 0 ? 0 : 1;
            hit->start = static_cast<int>(at);
            hit->end = static_cast<int>(m_offset);
            if (!m_bShown || !hit->day.SameDay(m_shown)) {
                std::array<CalDate, 3> days;
                days[0].Shift(0, 0, -1, &hit->day);
                days[1] = hit->day;
                days[2].Shift(0, 0, 1, &hit->day);
                m_floor.ShowDays(days);
                m_shown = hit->day;
                m_bShown = true;
            }
            m_floor.SelectBytes(hit->kind * 3 + 1, hit->start, hit->end);
            return true;
        }
        return false;
    }

private:
    // The page up to its first NUL, as the search looks through it.
    std::string_view Read(const std::string& path) {
        std::size_t length = 0;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            for (;;) {
                if (length == m_buffer.size()) m_buffer.resize(m_buffer.size() * 2);
                const ssize_t n = ::read(fd, m_buffer.data() + length, m_buffer.size() - length);
                if (n <= 0) break;
                length += static_cast<std::size_t>(n);
            }
            ::close(fd);
        }
        const std::string_view page(m_buffer.data(), length);
        return page.substr(0, page.find('\0'));
    }

    std::string m_text;
    SixEditFloor& m_floor;
    const std::vector<std::string> m_paths = PagePaths();
    std::size_t m_file = 0;
    std::size_t m_offset = 0;
    std::vector<char> m_buffer = std::vector<char>(1 << 16);
    CalDate m_shown;
    bool m_bShown = false;
};

// How many hits F6 can step through from the folder's first day. F6 past the last one opens
// the box saying the search has ended, which waits for a click: the bench must stop before it.
std::size_t CountHits(const std::string& text) {
    std::size_t hits = 0;
    std::string page;
    for (const std::string& path : PagePaths()) {
        std::ifstream in(path, std::ios::binary);
        page.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        const std::string_view searched = std::string_view(page).substr(0, page.find('\0'));
        for (std::size_t at = searched.find(text); at != std::string_view::npos;
             at = searched.find(text, at + text.size())) {
            ++hits;
        }
    }
    return hits;
}

// One F6 through the window, until its repaint is done; where it ended. Not inlined, nor is the
// floor's Repaint, so that a profiler can collect each side alone (callgrind --toggle-collect).
[[gnu::noinline]] Hit WindowStep(CMainFrame& frame) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : &frame, Qt::Key_F6);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    Hit hit;
    hit.day = g_selDate;
    if (g_pLastPage) {
        int row = 0;
        g_pLastPage->GetPosition(&hit.kind, &row);
        const QTextCursor cursor = g_pLastPage->textCursor();
        hit.start = g_pLastPage->ByteOffsetOf(cursor.selectionStart());
        hit.end = g_pLastPage->ByteOffsetOf(cursor.selectionEnd());
    }
    return hit;
}

[[gnu::noinline]] void Repaint() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 9;
    int steps = 60;
    std::string textUtf8 = kText;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
            rounds = std::max(1, std::atoi(argv[i] + 9));
        } else if (std::strncmp(argv[i], "--steps=", 8) == 0) {
            steps = std::max(1, std::atoi(argv[i] + 8));
        } else if (std::strncmp(argv[i], "--text=", 7) == 0) {
            textUtf8 = argv[i] + 7;
        } else if (std::strncmp(argv[i], "-platform", 9) != 0) {
            std::fprintf(stderr, "usage: widget_nexthit_bench [--rounds=N] [--steps=N] [--text=UTF-8]\n");
            return 2;
        }
    }
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    TestDir dir;
    if (!dir.ok()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    dir.SetXdgEnvironment();
    QApplication app(argc, argv);
    std::string text;
    if (!Cp932FromUtf8(textUtf8, &text) || text.empty()) {
        std::fprintf(stderr, "the search text has no code page 932 form\n");
        return 1;
    }
    if (!EnterGeneratedFolder(dir) || !InstallTodayOverride(kToday) || !ReadDataFolder()) return 1;
    const std::size_t hits = CountHits(text);
    if (hits < static_cast<std::size_t>(kWarmUpSteps) + static_cast<std::size_t>(rounds) * steps) {
        std::fprintf(stderr, "\"%s\" occurs %zu times: at most %zu rounds of %d steps\n", textUtf8.c_str(), hits,
                     hits < kWarmUpSteps ? 0 : (hits - kWarmUpSteps) / steps, steps);
        return 2;
    }
    std::printf("platform %s\n", qPrintable(QGuiApplication::platformName()));

    int rc = 0;
    {
        SixEditFloor floor;
        std::unique_ptr<CMainFrame> frame;
        if (!ShowWindowAndFloor(floor, &frame)) return 1;
        auto* combo = frame->findChild<CSearchCombo*>();
        if (!combo || !combo->lineEdit()) {
            std::fprintf(stderr, "no search box\n");
            return 1;
        }
        combo->lineEdit()->setText(QString::fromStdString(textUtf8));
        FloorSearch floorSearch(text, floor);

        // Each step of both, checked against each other; the times of the window and the floor.
        int stepNo = 0;
        int sameDay = 0;
        const auto step = [&](double* windowSeconds, double* floorSeconds) {
            const bool floorFirst = (++stepNo & 1) != 0;
            Hit expected, got;
            bool found = false;
            const auto runFloor = [&] {
                const Clock::time_point t0 = Clock::now();
                found = floorSearch.Step(&expected);
                Repaint();
                *floorSeconds = Seconds(t0, Clock::now());
            };
            const CalDate before = g_selDate;
            if (floorFirst) runFloor();
            const Clock::time_point t0 = Clock::now();
            got = WindowStep(*frame);
            *windowSeconds = Seconds(t0, Clock::now());
            if (!floorFirst) runFloor();
            if (!found) {
                std::fprintf(stderr, "the floor found no more hits: fewer rounds or steps\n");
                return false;
            }
            if (!SameHit(got, expected)) {
                std::fprintf(stderr, "F6 ended at %04d-%02d-%02d page %d bytes %d..%d, the floor at %04d-%02d-%02d page %d bytes %d..%d\n",
                             got.day.year, got.day.month, got.day.DayNumber(), got.kind, got.start, got.end,
                             expected.day.year, expected.day.month, expected.day.DayNumber(), expected.kind,
                             expected.start, expected.end);
                return false;
            }
            if (before.SameDay(got.day)) ++sameDay;
            return true;
        };

        double w = 0, f = 0;
        for (int i = 0; i < kWarmUpSteps; ++i)
            if (!step(&w, &f)) return 1;
        sameDay = 0;
        PaintCounter windowPaints(frame.get());
        PaintCounter floorPaints(&floor);
        std::vector<double> window, floorTimes, ratios;
        for (int round = 0; round < rounds; ++round) {
            double windowSum = 0, floorSum = 0;
            for (int i = 0; i < steps; ++i) {
                if (!step(&w, &f)) return 1;
                windowSum += w;
                floorSum += f;
            }
            window.push_back(windowSum / steps);
            floorTimes.push_back(floorSum / steps);
            ratios.push_back(windowSum / floorSum);
        }
        const Spread ws = SpreadOf(window), fs = SpreadOf(floorTimes), rs = SpreadOf(ratios);
        std::printf("F6 to the next hit of \"%s\": %d rounds of %d steps (%d on the day already shown), "
                    "window and floor in turn\n",
                    textUtf8.c_str(), rounds, steps, sameDay);
        std::printf("min / median / max; aim: window <= 1.1x floor\n");
        std::printf("window %7.3f / %7.3f / %7.3f ms a step  floor %7.3f / %7.3f / %7.3f ms  ratio %.2f / %.2f / %.2f\n",
                    ws.min * 1e3, ws.median * 1e3, ws.max * 1e3, fs.min * 1e3, fs.median * 1e3, fs.max * 1e3,
                    rs.min, rs.median, rs.max);
        const double n = static_cast<double>(rounds) * steps;
        std::printf("paints a step: window %.2f, floor %.2f\n", windowPaints.Count() / n, floorPaints.Count() / n);
        if (std::getenv("VV_PAINTS_BY_WIDGET")) {
            std::printf("paints a step, window:\n");
            windowPaints.PrintByWidget(n);
            std::printf("floor:\n");
            floorPaints.PrintByWidget(n);
        }
    }
    if (::chdir("/") != 0) rc = 1;
    return rc;
}

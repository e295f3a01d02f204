// Long lines in a page edit: pages that are one line without a break opportunity ('x'
// repeated), 300 KB and 1 MB, against a page of prose of the same size that is also one line
// (Japanese and English sentences, so words and break opportunities everywhere), and, for
// comparison, the same prose in ordinary lines; all in one page edit of a row's size, in the
// same run:
//   Show/<page>   the page loaded into the edit until its first repaint is done
//   Type/<page>   one typed character in the middle of the page, until its repaint is done
// Pages: XLine (no break opportunity), ProseLine (the floor), ProseLines.
// The ratios against the prose line are printed at the end.
#include "bench/RatioReporter.h"
#include "testing/TestDir.h"
#include "common/platform/qt/DiaryFont.h"
#include "diary/calendar/CalDate.h"
#include "diary/pages/CPageEdit.h"
#include "diary/pages/PageFile.h"

#include <QApplication>
#include <QTest>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

CPageEdit* g_edit = nullptr;

CalDate Day(int d) {
    CalDate day;
    day.Set(2001, 2, d);
    return day;
}

// The day of each page: 300 KB pages on days 1..3, 1 MB pages on days 11..13.
enum Page { XLine = 1, ProseLine = 2, ProseLines = 3 };
int DayOf(Page page, std::size_t size) {
    return static_cast<int>(page) + (size > 500 * 1024 ? 10 : 0);
}

std::string PageBytes(Page page, std::size_t size) {
    if (page == XLine) {
        return std::string(size, 'x');
    }
    // Sentences of the diary's kind in code page 932: kanji, kana, half-width katakana, ASCII.
    static const char* const sentences[] = {
        "\x8d\xa1\x93\xfa\x82\xcd\x89\xef\x8b\x63\x8e\xba\x82\xc5\x91\xc5\x82\xbf\x8d\x87\x82\xed\x82\xb9\x81\x42",
        "meeting at 10:00 with the team about the plans for next week. ",
        "\xb6\xb2\xb7\xde\x8e\x91\x97\xbf\x82\xf0\x8f\x80\x94\xf5\x82\xb7\x82\xe9\x81\x42",
        "Lunch, then a walk in the park before the afternoon call. ",
    };
    std::string bytes;
    bytes.reserve(size);
    for (std::size_t i = 0;; ++i) {
        std::string next = sentences[i % 4];
        if (page == ProseLines && i % 4 == 3) {
            next += "\r\n";
        }
        if (bytes.size() + next.size() > size) {
            break;
        }
        bytes += next;
    }
    bytes.resize(size, '.');  // less than a sentence
    return bytes;
}

// Posted events and the repaint they ask for.
void Settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void Show(benchmark::State& state, Page page, std::size_t size) {
    for (auto _ : state) {
        g_edit->ClearPage();
        Settle();
        const Clock::time_point t0 = Clock::now();
        g_edit->LoadPage(Day(DayOf(page, size)), "pla");
        Settle();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    if (g_edit->document()->characterCount() < static_cast<int>(size / 2)) {
        state.SkipWithError("the page did not come in");
    }
}

void Type(benchmark::State& state, Page page, std::size_t size) {
    g_edit->LoadPage(Day(DayOf(page, size)), "pla");
    QTextCursor cursor(g_edit->document());
    cursor.setPosition(g_edit->document()->characterCount() / 2);
    g_edit->setTextCursor(cursor);
    g_edit->ensureCursorVisible();
    Settle();
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        QTest::keyClick(g_edit, Qt::Key_A, Qt::NoModifier);
        Settle();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    if (!g_edit->IsModified()) {
        state.SkipWithError("typing changed nothing");
    }
    g_edit->ClearPage();
}

bool WritePages() {
    for (std::size_t size : {std::size_t{300 * 1024}, std::size_t{1024 * 1024}}) {
        for (Page page : {XLine, ProseLine, ProseLines}) {
            const IoStatus status = WritePageFile(PagePath(Day(DayOf(page, size)), "pla"), PageBytes(page, size));
            if (!status.ok()) {
                std::fprintf(stderr, "%s\n", status.Message().c_str());
                return false;
            }
        }
    }
    return true;
}

}  // namespace

#define PAGE_BENCHMARKS(size, label, showRuns, typeRuns)                                                               \
    BENCHMARK_CAPTURE(Show, x_##label, XLine, size)->Name("Show/XLine" #label)->UseManualTime()->Iterations(showRuns); \
    BENCHMARK_CAPTURE(Show, prose_##label, ProseLine, size)                                                            \
        ->Name("Show/ProseLine" #label)                                                                                \
        ->UseManualTime()                                                                                              \
        ->Iterations(showRuns);                                                                                        \
    BENCHMARK_CAPTURE(Show, lines_##label, ProseLines, size)                                                           \
        ->Name("Show/ProseLines" #label)                                                                               \
        ->UseManualTime()                                                                                              \
        ->Iterations(showRuns);                                                                                        \
    BENCHMARK_CAPTURE(Type, x_##label, XLine, size)->Name("Type/XLine" #label)->UseManualTime()->Iterations(typeRuns); \
    BENCHMARK_CAPTURE(Type, prose_##label, ProseLine, size)                                                            \
        ->Name("Type/ProseLine" #label)                                                                                \
        ->UseManualTime()                                                                                              \
        ->Iterations(typeRuns);                                                                                        \
    BENCHMARK_CAPTURE(Type, lines_##label, ProseLines, size)                                                           \
        ->Name("Type/ProseLines" #label)                                                                               \
        ->UseManualTime()                                                                                              \
        ->Iterations(typeRuns)

PAGE_BENCHMARKS(300 * 1024, 300K, 10, 20);
PAGE_BENCHMARKS(1024 * 1024, 1M, 4, 8);

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    benchmark::Initialize(&argc, argv);
    TestDir dir;
    if (!dir.ok() || ::chdir(dir.Path().c_str()) != 0) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    dir.SetXdgEnvironment();
    QApplication app(argc, argv);
    if (!WritePages()) {
        return 1;
    }
    {
        // A page of a row in a window of the usual size.
        CPageEdit edit;
        edit.setFont(DiaryGothicFont(9));
        edit.resize(300, 220);
        edit.show();
        if (!QTest::qWaitForWindowExposed(&edit)) {
            std::fprintf(stderr, "the edit was not shown\n");
            return 1;
        }
        g_edit = &edit;
        RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        for (const char* size : {"300K", "1M"}) {
            const std::string s = size;
            reporter.PrintRatio(("show, x line " + s + " vs prose line").c_str(), "Show/XLine" + s,
                                "Show/ProseLine" + s);
            reporter.PrintRatio(("type, x line " + s + " vs prose line").c_str(), "Type/XLine" + s,
                                "Type/ProseLine" + s);
            reporter.PrintRatio(("show, x line " + s + " vs prose lines").c_str(), "Show/XLine" + s,
                                "Show/ProseLines" + s);
            reporter.PrintRatio(("type, x line " + s + " vs prose lines").c_str(), "Type/XLine" + s,
                                "Type/ProseLines" + s);
        }
        g_edit = nullptr;
    }
    benchmark::Shutdown();
    return ::chdir("/") == 0 ? 0 : 1;
}

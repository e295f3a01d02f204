// Long lines in a page edit: pages that are one line without a break opportunity ('x'
// repeated), 300 KB and 1 MB, against a page of prose of the same size that is also one line
// (Japanese and English sentences, so words and break opportunities everywhere), and, for
// comparison, the same prose in ordinary lines; all in one page edit of a row's size, in the
// same run:
//   Show/<page>   the page loaded into the edit until its first repaint is done
//   Type/<page>   one typed character in the middle of the page, until its repaint is done
// Pages: XLine (no break opportunity), ProseLine (the floor), ProseLines.
// The ratios against the prose line are printed at the end. And against the floor of a plain
// QPlainTextEdit of the same size, font and wrapping with the same text, in turn with the page
// edit, one round each at a time (300 KB pages, and a prose line of 50 KB):
//   VsPlain/Show/<page>, VsPlain/Type/<page>   counters: edit_ms and plain_ms (medians), ratio
//                                              (min / median / max over the rounds: ratio_min,
//                                              ratio, ratio_max; aim <= 1.1)
// And where a key's time goes: the prose line laid out without an edit, whole and a part of
// it, shaped and unshaped:
//   Alone/Layout/<what>, Alone/LayoutUnshaped/<what>   <what>: ProseLine300K, Part4K
#include "bench/RatioReporter.h"
#include "testing/TestDataFolder.h"
#include "common/platform/qt/DiaryFont.h"
#include "diary/calendar/CalDate.h"
#include "diary/pages/CPageEdit.h"
#include "diary/pages/PageFile.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

CPageEdit* g_edit = nullptr;
QPlainTextEdit* g_plain = nullptr;

CalDate Day(int d) {
    CalDate day;
    day.Set(2001, 2, d);
    return day;
}

// The day of each page: 300 KB pages on days 1..3, 1 MB pages on days 11..13, 50 KB pages on
// days 21..23.
enum Page { XLine = 1, ProseLine = 2, ProseLines = 3 };
int DayOf(Page page, std::size_t size) {
    return static_cast<int>(page) + (size > 500 * 1024 ? 10 : size < 100 * 1024 ? 20 : 0);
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

double Seconds(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

void Spread(benchmark::State& state, std::vector<double> edit, std::vector<double> plain) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < edit.size(); ++i) ratios.push_back(edit[i] / plain[i]);
    for (std::vector<double>* v : {&edit, &plain, &ratios}) std::sort(v->begin(), v->end());
    if (ratios.empty()) return;
    state.counters["edit_ms"] = edit[edit.size() / 2] * 1e3;
    state.counters["plain_ms"] = plain[plain.size() / 2] * 1e3;
    state.counters["ratio_min"] = ratios.front();
    state.counters["ratio"] = ratios[ratios.size() / 2];
    state.counters["ratio_max"] = ratios.back();
}

// Each round the page shown in the page edit, then its text in the plain edit.
void ShowVsPlain(benchmark::State& state, Page page, std::size_t size) {
    g_edit->LoadPage(Day(DayOf(page, size)), "pla");
    const QString text = g_edit->toPlainText();
    std::vector<double> edit, plain;
    for (auto _ : state) {
        g_edit->ClearPage();
        g_plain->clear();
        Settle();
        Clock::time_point t0 = Clock::now();
        g_edit->LoadPage(Day(DayOf(page, size)), "pla");
        Settle();
        edit.push_back(Seconds(t0));
        t0 = Clock::now();
        g_plain->setPlainText(text);
        Settle();
        plain.push_back(Seconds(t0));
        state.SetIterationTime(edit.back());
    }
    if (g_plain->toPlainText() != g_edit->toPlainText()) state.SkipWithError("the edits show different texts");
    Spread(state, edit, plain);
    g_edit->ClearPage();
    g_plain->clear();
}

// Each round a character typed in the middle of the page edit, then of the plain edit.
void TypeVsPlain(benchmark::State& state, Page page, std::size_t size) {
    g_edit->LoadPage(Day(DayOf(page, size)), "pla");
    g_plain->setPlainText(g_edit->toPlainText());
    for (QPlainTextEdit* e : {static_cast<QPlainTextEdit*>(g_edit), g_plain}) {
        QTextCursor cursor(e->document());
        cursor.setPosition(e->document()->characterCount() / 2);
        e->setTextCursor(cursor);
        e->ensureCursorVisible();
    }
    Settle();
    std::vector<double> edit, plain;
    for (auto _ : state) {
        Clock::time_point t0 = Clock::now();
        QTest::keyClick(g_edit, Qt::Key_A, Qt::NoModifier);
        Settle();
        edit.push_back(Seconds(t0));
        t0 = Clock::now();
        QTest::keyClick(g_plain, Qt::Key_A, Qt::NoModifier);
        Settle();
        plain.push_back(Seconds(t0));
        state.SetIterationTime(edit.back());
    }
    if (g_plain->toPlainText() != g_edit->toPlainText()) state.SkipWithError("the edits show different texts");
    Spread(state, edit, plain);
    g_edit->ClearPage();
    g_plain->clear();
}

// A layout of the 300 KB prose line without an edit around it, at the edit's width and with its
// font: the whole paragraph, as Qt lays it out again at every key, and its first 4096
// characters, the part a layout of parts would lay out again; shaped as the edit shapes, and
// unshaped (QFont::PreferNoShaping), the share of shaping.
void LayoutAlone(benchmark::State& state, int chars, bool shaped) {
    g_edit->LoadPage(Day(DayOf(ProseLine, 300 * 1024)), "pla");
    QString text = g_edit->document()->firstBlock().text();
    if (chars > 0) text.truncate(chars);
    QFont font = g_edit->document()->defaultFont();
    if (!shaped) font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    const qreal width = g_edit->viewport()->width() - 2 * g_edit->document()->documentMargin();
    int lines = 0;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        QTextLayout layout(text, font, g_edit->viewport());
        layout.setTextOption(g_edit->document()->defaultTextOption());
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
        }
        layout.endLayout();
        state.SetIterationTime(Seconds(t0));
        lines = layout.lineCount();
    }
    state.counters["chars"] = static_cast<double>(text.size());
    state.counters["lines"] = lines;
    g_edit->ClearPage();
}

bool WritePages() {
    for (std::size_t size : {std::size_t{50 * 1024}, std::size_t{300 * 1024}, std::size_t{1024 * 1024}}) {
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

BENCHMARK_CAPTURE(ShowVsPlain, prose, ProseLine, 300 * 1024)
    ->Name("VsPlain/Show/ProseLine300K")
    ->UseManualTime()
    ->Iterations(9);
BENCHMARK_CAPTURE(ShowVsPlain, x, XLine, 300 * 1024)->Name("VsPlain/Show/XLine300K")->UseManualTime()->Iterations(9);
BENCHMARK_CAPTURE(TypeVsPlain, prose, ProseLine, 300 * 1024)
    ->Name("VsPlain/Type/ProseLine300K")
    ->UseManualTime()
    ->Iterations(15);
BENCHMARK_CAPTURE(TypeVsPlain, prose50K, ProseLine, 50 * 1024)
    ->Name("VsPlain/Type/ProseLine50K")
    ->UseManualTime()
    ->Iterations(15);
BENCHMARK_CAPTURE(TypeVsPlain, x, XLine, 300 * 1024)->Name("VsPlain/Type/XLine300K")->UseManualTime()->Iterations(15);
BENCHMARK_CAPTURE(TypeVsPlain, lines, ProseLines, 300 * 1024)
    ->Name("VsPlain/Type/ProseLines300K")
    ->UseManualTime()
    ->Iterations(15);

BENCHMARK_CAPTURE(LayoutAlone, paragraph, 0, true)->Name("Alone/Layout/ProseLine300K")->UseManualTime()->Iterations(9);
BENCHMARK_CAPTURE(LayoutAlone, part, 4096, true)->Name("Alone/Layout/Part4K")->UseManualTime()->Iterations(9);
BENCHMARK_CAPTURE(LayoutAlone, unshapedParagraph, 0, false)
    ->Name("Alone/LayoutUnshaped/ProseLine300K")
    ->UseManualTime()
    ->Iterations(9);
BENCHMARK_CAPTURE(LayoutAlone, unshapedPart, 4096, false)
    ->Name("Alone/LayoutUnshaped/Part4K")
    ->UseManualTime()
    ->Iterations(9);

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    benchmark::Initialize(&argc, argv);
    TestDataFolder folder;
    if (!folder.ok()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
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
        // The floor: a plain edit as the page edit is made, beside it.
        QPlainTextEdit plain;
        plain.setFont(edit.font());
        plain.setFrameShape(QFrame::NoFrame);
        plain.setLineWrapMode(QPlainTextEdit::WidgetWidth);
        plain.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        plain.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        plain.document()->setDocumentMargin(0);
        plain.resize(edit.size());
        plain.move(edit.geometry().right() + 10, edit.y());
        plain.show();
        if (!QTest::qWaitForWindowExposed(&plain)) {
            std::fprintf(stderr, "the plain edit was not shown\n");
            return 1;
        }
        g_plain = &plain;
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
        g_plain = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}

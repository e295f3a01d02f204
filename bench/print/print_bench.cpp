// A year of week sheets (2020) as a PDF from the generated 30-year data folder, the export the
// menu and `videvuva --pdf` run (CPdfExport: reading and decoding the pages, wrapping them to
// their cells, the cuts and continuations, the sheets), against a floor run in turn with it on
// the same folder: a minimal program that reads the same page files, decodes them and draws
// their text word-wrapped in the same font into the rows of a sheet a week (QPdfWriter). Each
// run is a child process, so that its peak memory (ru_maxrss) is its own; a week and all thirty
// years are exported too, to show that a long range costs the memory of a week.
//
//   print_bench [--runs=N]
#include "common/platform/Cp932.h"
#include "testing/TestDay.h"
#include "common/platform/qt/DiaryFont.h"
#include "diary/print/CPdfExport.h"
#include "testing/TestDir.h"
#include "tools/datagen/DataGenerator.h"

#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

QString ReadPage(const CalDate& d, const char* ext) {
    char path[32];
    std::snprintf(path, sizeof path, "%04d/%02d/%02d.%s", d.year, d.month, d.DayNumber(), ext);
    std::ifstream in(path, std::ios::binary);
    if (!in) return QString();
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::u16string text(bytes.size(), u'\0');
    text.resize(DecodeCp932Replacing(bytes, text.data()));
    return QString::fromStdU16String(text);
}

// The floor: the pages of the year's weeks, each word-wrapped into its half of a day's row.
int Floor(const std::string& out) {
    QPdfWriter writer(QString::fromStdString(out));
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(12, 12, 12, 12),
                                     QPageLayout::Millimeter));
    QPainter painter(&writer);
    painter.setFont(DiaryGothicFont(8));
    const QRectF page(QPointF(0, 0), writer.pageLayout().paintRectPixels(300).size());
    const qreal rowHeight = page.height() / 7;
    bool first = true;
    for (CalDate d = Day(2020, 1, 1); DayKey(d) <= DayKey(Day(2020, 12, 31)); d = NextDay(d)) {
        if (d.Weekday() == 0 && !first) writer.newPage();
        first = false;
        const QRectF row(0, d.Weekday() * rowHeight, page.width(), rowHeight);
        painter.drawText(QRectF(row.left(), row.top(), row.width() / 2, row.height()), Qt::TextWordWrap,
                         ReadPage(d, "pla"));
        painter.drawText(QRectF(row.center().x(), row.top(), row.width() / 2, row.height()), Qt::TextWordWrap,
                         ReadPage(d, "dia"));
    }
    return painter.end() ? 0 : 1;
}

int Export(const std::string& out, const CalDate& from, const CalDate& to) {
    PrintRequest request;
    request.from = from;
    request.to = to;
    return CPdfExport::Write(out, request).status.ok() ? 0 : 1;
}

int Child(const char* what, const char* data, const std::string& out) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (chdir(data) != 0) return 2;
    int argc = 1;
    char name[] = "print_bench";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    if (std::strcmp(what, "floor") == 0) return Floor(out);
    if (std::strcmp(what, "year") == 0) return Export(out, Day(2020, 1, 1), Day(2020, 12, 31));
    if (std::strcmp(what, "week") == 0) return Export(out, Day(2020, 1, 5), Day(2020, 1, 11));
    if (std::strcmp(what, "thirty") == 0) return Export(out, Day(1995, 1, 1), Day(2024, 12, 31));
    return 2;
}

struct Measure {
    double seconds = 0;
    long peakKb = 0;
    bool ok = false;
};

Measure RunChild(const char* what, const std::string& data, const std::string& out) {
    std::vector<std::string> args = {"/proc/self/exe", std::string("--child=") + what, data, out};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    Measure m;
    const auto t0 = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return m;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return m;
    m.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    m.peakKb = usage.ru_maxrss;
    m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return m;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void Print(const char* name, const std::vector<double>& v, const char* unit, double scale) {
    std::printf("%-34s median %8.1f %s  min %8.1f  max %8.1f\n", name, Median(v) * scale, unit,
                *std::min_element(v.begin(), v.end()) * scale, *std::max_element(v.begin(), v.end()) * scale);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strncmp(argv[1], "--child=", 8) == 0) return Child(argv[1] + 8, argv[2], argv[3]);
    int runs = 9;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--runs=", 7) == 0) runs = std::max(1, std::atoi(argv[i] + 7));
    }
    TestDir dir;
    if (!dir.ok()) return 1;
    const std::string data = dir / "Diary";
    DataGenOptions options;
    options.folder = data;
    DataGenStats stats;
    if (IoStatus status = GenerateDataFolder(options, &stats); !status.ok()) {
        std::fprintf(stderr, "datagen: %s\n", status.Message().c_str());
        return 1;
    }
    std::printf("data folder: %zu pages, %.1f MB\n", stats.pages, stats.bytes / 1e6);

    std::vector<double> work, floor, ratio, workKb, floorKb, weekKb;
    for (int round = -1; round < runs; ++round) {  // round -1 warms the caches up
        const Measure w = RunChild("year", data, dir / "year.pdf");
        const Measure f = RunChild("floor", data, dir / "floor.pdf");
        const Measure k = RunChild("week", data, dir / "week.pdf");
        if (!w.ok || !f.ok || !k.ok) {
            std::fprintf(stderr, "a run failed\n");
            return 1;
        }
        if (round < 0) continue;
        work.push_back(w.seconds);
        floor.push_back(f.seconds);
        ratio.push_back(w.seconds / f.seconds);
        workKb.push_back(w.peakKb);
        floorKb.push_back(f.peakKb);
        weekKb.push_back(k.peakKb);
    }
    const Measure thirty = RunChild("thirty", data, dir / "thirty.pdf");
    if (!thirty.ok) return 1;
    Print("a year of week sheets (export)", work, "ms", 1e3);
    Print("a year, minimal PDF (floor)", floor, "ms", 1e3);
    Print("export / floor, pairs", ratio, "x ", 1);
    Print("peak memory, a year (export)", workKb, "MB", 1.0 / 1024);
    Print("peak memory, a year (floor)", floorKb, "MB", 1.0 / 1024);
    Print("peak memory, a week (export)", weekKb, "MB", 1.0 / 1024);
    std::printf("thirty years of week sheets: %.1f s, peak memory %.1f MB\n", thirty.seconds, thirty.peakKb / 1024.0);
    return 0;
}

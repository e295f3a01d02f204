// A change of day on a generated 30-year data folder, through the page core, against the
// bare system calls of the same file work measured in the same run:
//   DayChange/Unchanged       six pages loaded (three days, two kinds)
//   Floor/Reads               open, read, close of the same six files
//   DayChange/OneModified     the same loads and one changed page saved
//   Floor/ReadsAndOneWrite    the same reads plus write, fsync, close and rename of one file
//   Floor/...AndFolderSync    that and an fsync of the folder, which makes the new name last:
//                             where the rest of the time of a save goes
// The ratios are printed at the end.
#include "bench/DayChangeRows.h"
#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<DayRows> g_rows;

std::size_t BareRead(const std::string& path, std::vector<char>* buffer) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    std::size_t total = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer->data(), buffer->size());
        if (n <= 0) {
            break;
        }
        total += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return total;
}

void BareReplace(const std::string& path, const std::string& bytes, bool syncFolder) {
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        std::abort();
    }
    if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0) {
        std::abort();
    }
    ::close(fd);
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        std::abort();
    }
    if (syncFolder) {
        const int dir = ::open(path.substr(0, path.rfind('/')).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0 || ::fsync(dir) != 0) {
            std::abort();
        }
        ::close(dir);
    }
}

// Two versions of a typed page, used in turn.
const std::u16string kTyped[2] = {u"10:00 会議\n12:00 昼食\nｶｲｷﾞ資料", u"10:30 会議\n12:00 昼食\nｶｲｷﾞ資料 済"};

void DayChangeUnchanged(benchmark::State& state) {
    std::array<PageDocument, 6> docs;
    std::size_t i = 0;
    for (auto _ : state) {
        LoadSix(docs, g_rows[i++ % g_rows.size()]);
    }
}

void FloorReads(benchmark::State& state) {
    std::vector<char> buffer(64 * 1024);
    std::size_t i = 0;
    for (auto _ : state) {
        for (const std::string& path : g_rows[i++ % g_rows.size()].paths) {
            benchmark::DoNotOptimize(BareRead(path, &buffer));
        }
    }
}

void DayChangeOneModified(benchmark::State& state) {
    std::array<PageDocument, 6> docs;
    std::size_t i = 0;
    for (auto _ : state) {
        const DayRows& rows = g_rows[(i * 7) % g_rows.size()];
        LoadSix(docs, rows);
        IoStatus status = docs[1].SavePage(kTyped[i & 1]);  // the selected day's plans
        if (!status.ok()) {
            state.SkipWithError(status.Message().c_str());
            return;
        }
        ++i;
    }
}

void FloorReadsAndOneWrite(benchmark::State& state, bool syncFolder) {
    std::vector<char> buffer(64 * 1024);
    std::string bytes[2];
    PageText text;
    text.SetNew();
    text.BytesFromEditText(kTyped[0], &bytes[0]);
    text.BytesFromEditText(kTyped[1], &bytes[1]);
    std::size_t i = 0;
    for (auto _ : state) {
        const DayRows& rows = g_rows[(i * 7) % g_rows.size()];
        for (const std::string& path : rows.paths) {
            benchmark::DoNotOptimize(BareRead(path, &buffer));
        }
        // The page core made the folders of these days in the run before, or the generator did.
        BareReplace(rows.paths[1], bytes[i & 1], syncFolder);
        ++i;
    }
}

}  // namespace

BENCHMARK(DayChangeUnchanged)->Name("DayChange/Unchanged");
BENCHMARK(FloorReads)->Name("Floor/Reads");
BENCHMARK(DayChangeOneModified)->Name("DayChange/OneModified")->MinTime(2.0);
BENCHMARK_CAPTURE(FloorReadsAndOneWrite, plain, false)->Name("Floor/ReadsAndOneWrite")->MinTime(2.0);
BENCHMARK_CAPTURE(FloorReadsAndOneWrite, folder, true)->Name("Floor/ReadsAndOneWriteAndFolderSync")->MinTime(2.0);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TestDir dir;
    if (!dir.ok()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    if (!EnterGeneratedFolder(dir)) {
        return 1;
    }
    g_rows = MakeDayRows();

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("day change, nothing modified", "DayChange/Unchanged", "Floor/Reads");
    reporter.PrintRatio("day change, one page modified", "DayChange/OneModified", "Floor/ReadsAndOneWrite");
    reporter.PrintRatio("  the same against the floor with folder sync", "DayChange/OneModified",
                        "Floor/ReadsAndOneWriteAndFolderSync");
    benchmark::Shutdown();
    if (::chdir("/") != 0) {
        return 1;
    }
    return 0;
}

// Export: CopyTree of the generated 30-year data folder into an empty folder, against two
// floors run in turn with it on the same folder: `cp -r` (the bytes and the folders, nothing
// flushed) and `cp -r` followed by `sync -f` (the same, flushed to disk). The export flushes
// every copy before it replaces anything, so the second floor is the fair one. Import: the same
// copy into a data folder that already holds every page (as when a backup is brought back),
// against `cp -rT` over such a folder, and that followed by `sync -f`. Prints the medians and
// the ratios of each round's pair (aim <= 1.3 against the fair floor).
//
//   transfer_bench [--runs=N]
//
// The destinations are removed and their file system flushed, untimed, before every run, so
// that no run pays for another's leftovers.
#include "common/platform/FileSystem.h"
#include "testing/TestDir.h"
#include "diary/transfer/CopyTree.h"
#include "tools/datagen/DataGenerator.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Runs a program with its arguments and waits for it; true when it ended with 0.
bool Run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Contender {
    const char* name;
    std::function<bool(const std::string& dst)> run;
    std::vector<double> seconds;
};

}  // namespace

int main(int argc, char** argv) {
    int runs = 9;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--runs=", 7) == 0) runs = std::max(1, std::atoi(argv[i] + 7));
    }
    TestDir dir;
    if (!dir.ok()) return 1;
    const std::string src = dir / "Diary";
    DataGenOptions options;
    options.folder = src;
    DataGenStats stats;
    if (IoStatus status = GenerateDataFolder(options, &stats); !status.ok()) {
        std::fprintf(stderr, "datagen: %s\n", status.Message().c_str());
        return 1;
    }
    std::printf("data folder: %zu pages, %zu holiday files, %zu stray files, %.1f MB\n", stats.pages,
                stats.holidayFiles, stats.strayFiles, stats.bytes / 1e6);

    std::size_t copied = 0;
    const auto copyTree = [&](const std::string& dst) {
        const CopyReport report = CopyTree(src, dst, 0);
        copied = report.nCopied;
        return !report.HasProblems();
    };
    const std::string dst = dir / "Backup";
    // Export copies into an existing empty folder; cp -r makes it.
    const std::vector<Contender> exports = {
        {"export (CopyTree)", copyTree, {}},
        {"cp -r", [&](const std::string& d) { return Run({"cp", "-r", src, d}); }, {}},
        {"cp -r && sync -f", [&](const std::string& d) { return Run({"cp", "-r", src, d}) && Run({"sync", "-f", d}); },
         {}},
    };
    // Import copies into a data folder holding the same pages already.
    const std::vector<Contender> imports = {
        {"import (CopyTree)", copyTree, {}},
        {"cp -rT", [&](const std::string& d) { return Run({"cp", "-rT", src, d}); }, {}},
        {"cp -rT && sync -f",
         [&](const std::string& d) { return Run({"cp", "-rT", src, d}) && Run({"sync", "-f", d}); },
         {}},
    };
    for (bool import : {false, true}) {
        std::vector<Contender> contenders = import ? imports : exports;
        for (int round = -1; round < runs; ++round) {  // round -1 warms the caches up
            for (Contender& c : contenders) {
                std::filesystem::remove_all(dst);
                if (import)
                    std::filesystem::copy(src, dst, std::filesystem::copy_options::recursive);
                else if (&c == &contenders[0])
                    std::filesystem::create_directory(dst);
                if (!FlushFileSystem(dir.Path()).ok()) return 1;
                const auto t0 = Clock::now();
                if (!c.run(dst)) {
                    std::fprintf(stderr, "%s failed\n", c.name);
                    return 1;
                }
                if (round >= 0) c.seconds.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
            }
        }
        std::printf("%s copied %zu files\n", import ? "import" : "export", copied);
        for (const Contender& c : contenders)
            std::printf("%-18s median %7.1f ms  min %7.1f ms  max %7.1f ms\n", c.name, Median(c.seconds) * 1e3,
                        *std::min_element(c.seconds.begin(), c.seconds.end()) * 1e3,
                        *std::max_element(c.seconds.begin(), c.seconds.end()) * 1e3);
        for (std::size_t floor = 1; floor < contenders.size(); ++floor) {
            std::vector<double> ratios;
            for (int i = 0; i < runs; ++i) ratios.push_back(contenders[0].seconds[i] / contenders[floor].seconds[i]);
            std::printf("%s / %-17s median of the pairs %.2fx (min %.2fx, max %.2fx)%s\n", import ? "import" : "export",
                        contenders[floor].name, Median(ratios), *std::min_element(ratios.begin(), ratios.end()),
                        *std::max_element(ratios.begin(), ratios.end()),
                        floor == 2 ? "  <- the fair floor, aim <= 1.3x" : "");
        }
    }
    return 0;
}

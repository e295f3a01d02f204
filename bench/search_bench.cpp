// The search over the generated 30-year data folder against `grep -rlF` of the same bytes over
// the same folder (LC_ALL=C, a whole process, its output thrown away) as the floor. Both are run
// in turn, round after round, and the medians and the median of the per-round ratios printed:
//   miss, index rebuilt    a text that occurs nowhere, with the index rebuilt first
//   miss, index built      the same with the index already built
//   back to the first day  backward from the last day, the text only in the first indexed day
//
//   search_bench [--rounds=N]
#include "bench/DayChangeRows.h"
#include "common/platform/Cp932.h"
#include "diary/search/SearchIndex.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Runs grep -rlF -e text . and returns its output (when wanted) or an empty string; false when it
// could not be run.
bool Grep(const std::string& text, std::string* output) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    char* argv[] = {const_cast<char*>("grep"),       const_cast<char*>("-rlF"), const_cast<char*>("-e"),
                    const_cast<char*>(text.c_str()), const_cast<char*>("."),    nullptr};
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "LC_", 3) != 0 && std::strncmp(*e, "LANG", 4) != 0) env.push_back(*e);
    env.push_back(const_cast<char*>("LC_ALL=C"));
    env.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "grep", &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
        ::close(fds[0]);
        return false;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (output) output->append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // 0: found, 1: nothing found.
    return WIFEXITED(status) && WEXITSTATUS(status) <= 1;
}

double Seconds(const std::function<void()>& run) {
    const Clock::time_point t0 = Clock::now();
    run();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

struct Case {
    const char* name;
    std::string text;
    std::function<int()> search;  // the search as the program runs it; its result
    std::vector<double> ours, floor, ratios;
};

}  // namespace

int main(int argc, char** argv) {
    int rounds = 15;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
            rounds = std::max(1, std::atoi(argv[i] + 9));
        } else {
            std::fprintf(stderr, "usage: search_bench [--rounds=N]\n");
            return 2;
        }
    }
    TestDir dir;
    if (!dir.ok() || !EnterGeneratedFolder(dir)) return 1;

    SearchIndex index;
    index.Rebuild();
    if (index.IndexCount() < 2) return 1;
    std::string miss, marker;
    if (!Cp932FromUtf8("来年の予定表を作る", &miss) || !Cp932FromUtf8("初日だけの言葉", &marker)) return 1;
    // The marker goes into the first indexed day's first page.
    const std::string first = index.Keys().front();
    std::string firstPage = first + ".pla";
    if (::access(firstPage.c_str(), R_OK) != 0) firstPage = first + ".dia";
    {
        std::string bytes = TestDir::ReadBytes(firstPage);
        TestDir::WriteBytes(firstPage, bytes + "\r\n" + marker);
    }

    auto search = [&index](const std::string& text, bool forward, bool stale, std::string* key) {
        if (stale) g_bIndexStale = 1;
        SearchRequest req;
        req.bForward = forward;
        req.bRestart = true;
        req.strText = text;
        const int found = index.Search(&req);
        if (key) *key = req.strKey;
        return found;
    };
    Case cases[] = {
        {"miss, index rebuilt", miss, [&] { return search(miss, true, true, nullptr); }, {}, {}, {}},
        {"miss, index built", miss, [&] { return search(miss, true, false, nullptr); }, {}, {}, {}},
        {"back to the first day", marker, [&] { return search(marker, false, false, nullptr); }, {}, {}, {}},
    };

    // What each finds, once, before anything is timed.
    std::string key, listed;
    if (search(miss, true, true, nullptr) != 0 || search(marker, false, false, &key) != 1 || key != first) {
        std::fprintf(stderr, "the search does not find what it should\n");
        return 1;
    }
    if (!Grep(marker, &listed) || listed != "./" + firstPage + "\n") {
        std::fprintf(stderr, "grep lists \"%s\", not ./%s\n", listed.c_str(), firstPage.c_str());
        return 1;
    }
    std::printf("%d indexed days; %d rounds, search and grep in turn, after a warm-up\n", index.IndexCount(), rounds);
    std::fflush(stdout);

    for (int round = -2; round < rounds; ++round) {
        for (Case& c : cases) {
            int found = 0;
            const double ours = Seconds([&] { found = c.search(); });
            bool ran = false;
            const double floor = Seconds([&] { ran = Grep(c.text, nullptr); });
            if (!ran) {
                std::fprintf(stderr, "grep could not be run\n");
                return 1;
            }
            if (round < 0) continue;
            benchmark::DoNotOptimize(found);
            c.ours.push_back(ours);
            c.floor.push_back(floor);
            c.ratios.push_back(ours / floor);
        }
    }
    for (const Case& c : cases) {
        std::printf("%-24s search %8.2f ms  vs grep -rlF %8.2f ms: %.2fx (aim <= 1.5x)\n", c.name, Median(c.ours) * 1e3,
                    Median(c.floor) * 1e3, Median(c.ratios));
    }
    if (::chdir("/") != 0) return 1;
    return 0;
}

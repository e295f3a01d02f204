// The search over the generated 30-year data folder against two floors in the same run, round
// after round in turn: reading every page once in this process, in the search's order, and
// looking for the text (the least the search can do: it has no index to skip pages with), and
// `grep -rlF` of the same bytes over the same folder (LC_ALL=C, a whole process, its output
// thrown away). Each figure as min / median / max of its rounds, each ratio of the same round:
//   miss, index rebuilt    a text that occurs nowhere, with the index rebuilt first
//   miss, index built      the same with the index already built
//   back to the first day  backward from the last day, the text only in the first indexed day
// With --cold the first search after the machine starts as well: before each of its rounds the
// data folder's pages leave the page cache (posix_fadvise POSIX_FADV_DONTNEED on each file; with
// --drop-caches, run as root, every cache of the machine is dropped instead, folders and inodes
// too), then the search rebuilds its index and misses, against the in-process floor read cold
// the same way, file after file.
//
//   search_bench [--rounds=N] [--cold] [--drop-caches]
#include "bench/Spread.h"
#include "bench/DayChangeRows.h"
#include "bench/PagePaths.h"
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
#include <fstream>
#include <string_view>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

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

// The in-process floor: the folder walked, every page read once and looked through for `text`
// up to its first NUL; the number of pages that hold it. `backward` reads them in the other order.
int ReadEveryPage(const std::string& text, bool backward) {
    std::vector<std::string> paths = PagePaths();
    if (backward) std::reverse(paths.begin(), paths.end());
    std::vector<char> buffer(1 << 16);
    int found = 0;
    for (const std::string& path : paths) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        std::size_t length = 0;
        for (;;) {
            if (length == buffer.size()) buffer.resize(buffer.size() * 2);
            const ssize_t n = ::read(fd, buffer.data() + length, buffer.size() - length);
            if (n <= 0) break;
            length += static_cast<std::size_t>(n);
        }
        ::close(fd);
        const std::string_view page(buffer.data(), length);
        if (page.substr(0, page.find('\0')).find(text) != std::string_view::npos) ++found;
    }
    return found;
}

// Takes the folder's pages out of the page cache; false when it could not.
bool DropPages(bool everything) {
    if (everything) {
        ::sync();
        std::ofstream drop("/proc/sys/vm/drop_caches");
        drop << "3\n";
        return static_cast<bool>(drop.flush());
    }
    for (const std::string& path : PagePaths()) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        ::fdatasync(fd);
        const int advised = ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
        if (advised != 0) return false;
    }
    return true;
}

struct Case {
    Case(const char* n, std::string t, bool b, std::function<int()> s)
        : name(n), text(std::move(t)), backward(b), search(std::move(s)) {}
    const char* name;
    std::string text;
    bool backward;
    std::function<int()> search;  // the search as the program runs it; its result
    std::vector<double> ours, floor, grep, ratios, grepRatios;
};

void Print(const Case& c, bool withGrep) {
    const Spread o = SpreadOf(c.ours), f = SpreadOf(c.floor), r = SpreadOf(c.ratios);
    std::printf("%-24s search %7.2f / %7.2f / %7.2f ms  read every page %7.2f / %7.2f / %7.2f ms  "
                "ratio %.2f / %.2f / %.2f\n",
                c.name, o.min * 1e3, o.median * 1e3, o.max * 1e3, f.min * 1e3, f.median * 1e3, f.max * 1e3, r.min,
                r.median, r.max);
    if (withGrep) {
        const Spread g = SpreadOf(c.grep), q = SpreadOf(c.grepRatios);
        std::printf("%-24s                                      grep -rlF       %7.2f / %7.2f / %7.2f ms  "
                    "ratio %.2f / %.2f / %.2f\n",
                    "", g.min * 1e3, g.median * 1e3, g.max * 1e3, q.min, q.median, q.max);
    }
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 15;
    bool cold = false;
    bool dropEverything = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
            rounds = std::max(1, std::atoi(argv[i] + 9));
        } else if (std::strcmp(argv[i], "--cold") == 0) {
            cold = true;
        } else if (std::strcmp(argv[i], "--drop-caches") == 0) {
            dropEverything = true;
        } else {
            std::fprintf(stderr, "usage: search_bench [--rounds=N] [--cold] [--drop-caches]\n");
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
        {"miss, index rebuilt", miss, false, [&] { return search(miss, true, true, nullptr); }},
        {"miss, index built", miss, false, [&] { return search(miss, true, false, nullptr); }},
        {"back to the first day", marker, true, [&] { return search(marker, false, false, nullptr); }},
    };

    // What each finds, once, before anything is timed.
    std::string key, listed;
    if (search(miss, true, true, nullptr) != 0 || search(marker, false, false, &key) != 1 || key != first ||
        ReadEveryPage(miss, false) != 0 || ReadEveryPage(marker, true) != 1) {
        std::fprintf(stderr, "the search or the floor does not find what it should\n");
        return 1;
    }
    if (!Grep(marker, &listed) || listed != "./" + firstPage + "\n") {
        std::fprintf(stderr, "grep lists \"%s\", not ./%s\n", listed.c_str(), firstPage.c_str());
        return 1;
    }
    std::printf("%d indexed days, %zu pages; %d rounds, search and floors in turn, after a warm-up\n",
                index.IndexCount(), PagePaths().size(), rounds);
    std::fflush(stdout);

    for (int round = -2; round < rounds; ++round) {
        for (Case& c : cases) {
            int found = 0;
            const double ours = Seconds([&] { found = c.search(); });
            const double floor = Seconds([&] { found += ReadEveryPage(c.text, c.backward); });
            bool ran = false;
            const double grep = Seconds([&] { ran = Grep(c.text, nullptr); });
            if (!ran) {
                std::fprintf(stderr, "grep could not be run\n");
                return 1;
            }
            if (round < 0) continue;
            benchmark::DoNotOptimize(found);
            c.ours.push_back(ours);
            c.floor.push_back(floor);
            c.grep.push_back(grep);
            c.ratios.push_back(ours / floor);
            c.grepRatios.push_back(ours / grep);
        }
    }
    std::printf("min / median / max; aim: search <= 1.1x reading every page, <= 1.5x grep\n");
    for (const Case& c : cases) Print(c, true);

    if (cold) {
        if (dropEverything && ::geteuid() != 0) {
            std::fprintf(stderr, "--drop-caches needs root\n");
            return 1;
        }
        std::printf("cold: before each run %s\n",
                    dropEverything ? "every cache of the machine dropped (drop_caches 3)"
                                   : "the data folder's pages dropped from the page cache (its folders and inodes "
                                     "stay cached)");
        Case c{"cold, miss, index rebuilt", miss, false, cases[0].search};
        for (int round = 0; round < rounds; ++round) {
            int found = 0;
            if (!DropPages(dropEverything)) {
                std::fprintf(stderr, "the page cache could not be dropped\n");
                return 1;
            }
            const double ours = Seconds([&] { found = c.search(); });
            if (!DropPages(dropEverything)) return 1;
            const double floor = Seconds([&] { found += ReadEveryPage(c.text, false); });
            benchmark::DoNotOptimize(found);
            c.ours.push_back(ours);
            c.floor.push_back(floor);
            c.ratios.push_back(ours / floor);
        }
        Print(c, false);
    }
    if (::chdir("/") != 0) return 1;
    return 0;
}

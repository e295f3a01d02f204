// Start-up: from the start of the process to its first painted main window, for the diary on
// the generated 30-year data folder and for its floor (six_edit_window: six plain text edits
// showing the same six pages), started in turn, each many times. Prints min / median / max of
// both and of the ratio of each pair started back to back (aim <= 1.1 under X), and of the peak
// memory (the largest resident size of each child; aim <= 1.1 as well).
//
//   startup_bench [--runs=N] [--platform=NAME] [--program=PATH] [--floor=PATH]
//
// The platform is Qt's: offscreen (the default), or xcb for a real X server (DISPLAY is passed
// on). The programs default to the build tree's: diary/shell/videvuva and
// bench/startup/six_edit_window, found from this program's own place.
#include "bench/Spread.h"
#include "testing/TestDir.h"
#include "tools/datagen/DataGenerator.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

constexpr int kYears = 30;
constexpr int kFirstYear = 1995;
constexpr const char* kToday = "2010-06-15";
constexpr int kWarmUpRuns = 2;
constexpr int kTimeoutMs = 30000;

using Clock = std::chrono::steady_clock;

struct Start {
    bool ok = false;
    double seconds = 0;  // process start to "painted"
    long maxRssKb = 0;
    std::string error;
};

// Starts `program` in the current folder with `env`, reads its output until the line
// "painted", then waits for its end.
Start RunOnce(const std::string& program, const std::vector<std::string>& env) {
    Start result;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        result.error = std::string("pipe: ") + std::strerror(errno);
        return result;
    }
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};

    const Clock::time_point t0 = Clock::now();
    const pid_t pid = ::fork();
    if (pid < 0) {
        result.error = std::string("fork: ") + std::strerror(errno);
        ::close(fds[0]);
        ::close(fds[1]);
        return result;
    }
    if (pid == 0) {
        const int devNull = ::open("/dev/null", O_WRONLY);
        if (::dup2(fds[1], 1) < 0 || devNull < 0 || ::dup2(devNull, 2) < 0) _exit(126);
        ::execve(program.c_str(), argv, envp.data());
        _exit(127);
    }
    ::close(fds[1]);

    std::string output;
    bool painted = false;
    bool timedOut = false;
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, kTimeoutMs);
        if (ready == 0) {
            timedOut = true;
            ::kill(pid, SIGKILL);
            break;
        }
        if (ready < 0) {
            if (errno == EINTR) continue;
            break;
        }
        char buffer[256];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        output.append(buffer, static_cast<std::size_t>(n));
        if (!painted && (output.rfind("painted\n", 0) == 0 || output.find("\npainted\n") != std::string::npos)) {
            painted = true;
            result.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        }
    }
    ::close(fds[0]);

    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    result.maxRssKb = usage.ru_maxrss;
    if (timedOut) {
        result.error = "no \"painted\" within " + std::to_string(kTimeoutMs / 1000) + " s";
    } else if (!painted) {
        result.error = "ended without \"painted\"";
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        result.error = "ended with status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    } else {
        result.ok = true;
    }
    return result;
}

std::string OwnFolder() {
    std::string path(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (n <= 0) return ".";
    path.resize(static_cast<std::size_t>(n));
    return path.substr(0, path.rfind('/'));
}

struct Program {
    const char* name;
    std::string path;
    std::vector<double> seconds;
    std::vector<double> maxRssMb;
};

void Print(const Program& p) {
    const Spread t = SpreadOf(p.seconds);
    const Spread m = SpreadOf(p.maxRssMb);
    std::printf("%-16s start to painted: %7.2f / %7.2f / %7.2f ms;  peak RSS: %6.1f / %6.1f / %6.1f MB  (min / median / max)\n",
                p.name, t.min * 1e3, t.median * 1e3, t.max * 1e3, m.min, m.median, m.max);
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 20;
    const std::string own = OwnFolder();
    Program diary{"videvuva", own + "/../../diary/shell/videvuva", {}, {}};
    Program floor{"six_edit_window", own + "/six_edit_window", {}, {}};
    std::string platform = "offscreen";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.rfind("--runs=", 0) == 0)
            runs = std::max(1, std::atoi(argv[i] + 7));
        else if (arg.rfind("--program=", 0) == 0)
            diary.path = std::string(arg.substr(10));
        else if (arg.rfind("--floor=", 0) == 0)
            floor.path = std::string(arg.substr(8));
        else if (arg.rfind("--platform=", 0) == 0)
            platform = std::string(arg.substr(11));
        else {
            std::fprintf(stderr, "usage: startup_bench [--runs=N] [--platform=NAME] [--program=PATH] [--floor=PATH]\n");
            return 2;
        }
    }

    TestDir dir;
    if (!dir.ok()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    DataGenOptions options;
    options.folder = dir / "data";
    options.years = kYears;
    options.firstYear = kFirstYear;
    DataGenStats stats;
    const IoStatus status = GenerateDataFolder(options, &stats);
    const std::string run = dir / "run";
    if (!status.ok() || ::mkdir(run.c_str(), 0700) != 0 || ::chdir(options.folder.c_str()) != 0) {
        std::fprintf(stderr, "data folder: %s\n", status.Message().c_str());
        return 1;
    }
    std::printf("generated %d years: %zu pages, %zu bytes; %d runs of each program, in turn, platform %s\n", kYears,
                stats.pages, stats.bytes, runs, platform.c_str());
    std::fflush(stdout);

    // The environment of the tests, as far as it matters, and the settings and lock in the
    // temporary folder.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view v = *e;
        if (v.rfind("QT_", 0) == 0 || v.rfind("XDG_", 0) == 0 || v.rfind("VIDEVUVA_", 0) == 0) continue;
        env.emplace_back(v);
    }
    env.push_back("QT_QPA_PLATFORM=" + platform);
    env.push_back("XDG_CONFIG_HOME=" + dir / "config");
    env.push_back("XDG_RUNTIME_DIR=" + run);
    env.push_back(std::string("VIDEVUVA_TODAY=") + kToday);
    env.push_back("VIDEVUVA_REPORT=1");
    env.push_back("VIDEVUVA_EXIT_AFTER_PAINT=1");

    for (int i = 0; i < kWarmUpRuns + runs; ++i) {
        Program* order[2] = {&floor, &diary};
        if (i % 2) std::swap(order[0], order[1]);
        for (Program* p : order) {
            const Start s = RunOnce(p->path, env);
            if (!s.ok) {
                std::fprintf(stderr, "%s (%s): %s\n", p->name, p->path.c_str(), s.error.c_str());
                return 1;
            }
            if (i >= kWarmUpRuns) {
                p->seconds.push_back(s.seconds);
                p->maxRssMb.push_back(static_cast<double>(s.maxRssKb) / 1024.0);
            }
        }
    }
    Print(diary);
    Print(floor);
    // Each pair was started back to back, so its ratio holds while the machine's speed drifts.
    std::vector<double> pairs, memory;
    for (std::size_t i = 0; i < diary.seconds.size(); ++i) {
        pairs.push_back(diary.seconds[i] / floor.seconds[i]);
        memory.push_back(diary.maxRssMb[i] / floor.maxRssMb[i]);
    }
    const Spread r = SpreadOf(pairs);
    const Spread m = SpreadOf(memory);
    std::printf("start-up ratio of the %zu pairs: %.2fx / %.2fx / %.2fx the floor (min / median / max); aim <= 1.1x under X\n",
                pairs.size(), r.min, r.median, r.max);
    std::printf("peak memory ratio: %.2fx / %.2fx / %.2fx, median %+.1f MB; aim <= 1.1x\n", m.min, m.median, m.max,
                Median(diary.maxRssMb) - Median(floor.maxRssMb));
    // A child's peak counts this program's size at the fork as well: it must stay below both.
    rusage self{};
    ::getrusage(RUSAGE_SELF, &self);
    std::printf("(this driver's own peak RSS, below which neither figure can go: %.1f MB)\n",
                static_cast<double>(self.ru_maxrss) / 1024.0);
    if (::chdir("/") != 0) return 1;
    return 0;
}

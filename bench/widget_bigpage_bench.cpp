// Big pages: a page edit showing a page of 10 MB and of 100 MB (diary prose in lines of about
// 60 bytes, CR LF) and of 10 MB of bytes that are not code page 932 (in lines, shown read-only),
// against a plain QPlainTextEdit set up the same way and given the same text (read ready-made
// as UTF-16 from a file, the least work there is), each in a process of its own, in turn:
//   show     from the start of the load to the end of the first repaint
//   added    resident memory after the show, less the memory before the load (the heap's
//            free memory given back to the system first, in both)
//   peak     the highest resident memory during the load, less the memory before it
//   key      a character typed in the middle of the page, until its repaint is done: the
//            median of 100
//   slowest  the slowest of those 100 (when the widest paragraph gets narrower, Qt measures
//            every paragraph again, and makes a layout for each that has none yet)
// Prints the medians and the ratios page edit / plain edit, and for the slowest key the ratio of
// each run's pair as well (min / median / max), against its aim: no more than 1.1x the plain
// edit's slowest key, the same measuring of every paragraph being the least Qt does there.
//
//   widget_bigpage_bench [--runs=N] [--only=10M|100M|bad10M]
//
// The program runs itself with --child=page|plain --day=D --text=FILE --type=0|1 for each
// measurement; the page of bytes that are not code page 932 is read-only, and not typed into.
#include "testing/TestDataFolder.h"
#include "common/platform/qt/DiaryFont.h"
#include "diary/calendar/CalDate.h"
#include "diary/pages/CPageEdit.h"
#include "diary/pages/PageFile.h"
#include "diary/pages/PageText.h"
#include "testing/CPlainPageEdit.h"

#include <QApplication>
#include <QTest>
#include <QTextBlock>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kKeys = 100;

CalDate Day(int d) {
    CalDate day;
    day.Set(2001, 2, d);
    return day;
}

long StatusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, n, field) == 0) return std::atol(line.c_str() + n);
    }
    return -1;
}

void Settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// One measurement in this process; prints "show_s added_kb peak_kb key_ms".
int Child(bool page, int day, const std::string& textFile, bool type, int argc, char** argv) {
    QApplication app(argc, argv);
    std::unique_ptr<QPlainTextEdit> edit;
    if (page) {
        edit = std::make_unique<CPageEdit>();
    } else {
        edit = std::make_unique<CPlainPageEdit>();
    }
    edit->setFont(DiaryGothicFont(9));
    edit->resize(300, 220);
    edit->show();
    if (!QTest::qWaitForWindowExposed(edit.get())) {
        std::fprintf(stderr, "the edit was not shown\n");
        return 1;
    }
    Settle();
    const long before = StatusKb("VmRSS:");
    { std::ofstream("/proc/self/clear_refs") << "5"; }  // the peak starts again from here

    const Clock::time_point t0 = Clock::now();
    if (page) {
        static_cast<CPageEdit*>(edit.get())->LoadPage(Day(day), "pla");
    } else {
        std::ifstream in(textFile, std::ios::binary | std::ios::ate);
        const auto bytes = static_cast<qsizetype>(in.tellg());
        QString text(bytes / 2, Qt::Uninitialized);
        in.seekg(0);
        in.read(reinterpret_cast<char*>(text.data()), bytes);
        edit->setPlainText(text);
    }
    Settle();
    const double show = std::chrono::duration<double>(Clock::now() - t0).count();
    const long peak = StatusKb("VmHWM:");
    // What the heap holds free is given back first, so that what stays is what is used: after
    // a large block is freed, the allocator serves blocks of up to its size from the heap.
    ::malloc_trim(0);
    const long after = StatusKb("VmRSS:");
    if (edit->document()->characterCount() < 1000) {
        std::fprintf(stderr, "the page did not come in\n");
        return 1;
    }

    double key = 0;
    double slowest = 0;
    if (type) {
        QTextCursor cursor(edit->document()->findBlockByNumber(edit->document()->blockCount() / 2));
        edit->setTextCursor(cursor);
        edit->ensureCursorVisible();
        Settle();
        const auto typeOne = [&] {
            const Clock::time_point k0 = Clock::now();
            QTest::keyClick(edit.get(), Qt::Key_A, Qt::NoModifier);
            Settle();
            return std::chrono::duration<double>(Clock::now() - k0).count();
        };
        std::vector<double> keys;
        for (int i = 0; i < kKeys; ++i) {
            keys.push_back(typeOne());
        }
        std::sort(keys.begin(), keys.end());
        key = keys[keys.size() / 2];
        slowest = keys.back();
        if (!edit->document()->isModified()) {
            std::fprintf(stderr, "typing changed nothing\n");
            return 1;
        }
        edit->document()->setModified(false);
    }
    std::printf("%.6f %ld %ld %.6f %.6f\n", show, after - before, peak - before, key * 1e3, slowest * 1e3);
    return 0;
}

struct Result {
    double show = 0, addedMb = 0, peakMb = 0, keyMs = 0, slowestKeyMs = 0;
};

bool RunChild(const std::string& self, const std::vector<std::string>& args, Result* result) {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        ::close(fds[1]);
        std::vector<char*> argv{const_cast<char*>(self.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(self.c_str(), argv.data());
        _exit(127);
    }
    ::close(fds[1]);
    std::string output;
    char buffer[256];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    long added = 0, peak = 0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::sscanf(output.c_str(), "%lf %ld %ld %lf %lf", &result->show, &added, &peak, &result->keyMs,
                    &result->slowestKeyMs) != 5) {
        std::fprintf(stderr, "child failed: %s\n", output.c_str());
        return false;
    }
    result->addedMb = static_cast<double>(added) / 1024.0;
    result->peakMb = static_cast<double>(peak) / 1024.0;
    return true;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct Case {
    const char* name;
    int day;
    std::size_t size;
    bool decodable;
};

std::string CaseBytes(const Case& c) {
    static const char* const lines[] = {
        "\x8d\xa1\x93\xfa\x82\xcd\x89\xef\x8b\x63\x8e\xba\x82\xc5\x91\xc5\x82\xbf\x8d\x87\x82\xed\x82\xb9 10:00",
        "meeting with the team about the plans for next week",
        "\xb6\xb2\xb7\xde\x8e\x91\x97\xbf\x82\xf0\x8f\x80\x94\xf5\x82\xb7\x82\xe9 lunch at noon",
    };
    std::string bytes;
    bytes.reserve(c.size + 128);
    for (std::size_t i = 0; bytes.size() < c.size; ++i) {
        if (c.decodable) {
            bytes += lines[i % 3];
            bytes += " " + std::to_string(i);
        } else {
            bytes.append(58, '\x80');  // no character of code page 932
        }
        bytes += "\r\n";
    }
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int runs = 3;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.rfind("--child=", 0) == 0 && i + 3 < argc) {
            return Child(arg.substr(8) == "page", std::atoi(argv[i + 1] + 6), argv[i + 2] + 7,
                         std::strcmp(argv[i + 3], "--type=1") == 0, 1, argv);
        }
        if (arg.rfind("--runs=", 0) == 0) {
            runs = std::max(1, std::atoi(argv[i] + 7));
        } else if (arg.rfind("--only=", 0) == 0) {
            only = std::string(arg.substr(7));
        } else {
            std::fprintf(stderr, "usage: widget_bigpage_bench [--runs=N] [--only=10M|100M|bad10M]\n");
            return 2;
        }
    }
    TestDataFolder folder;
    if (!folder.ok()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    char self[4096] = {};
    if (::readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return 1;

    const Case cases[] = {
        {"10M", 1, 10u << 20, true},
        {"100M", 2, 100u << 20, true},
        {"bad10M", 3, 10u << 20, false},
    };
    std::printf("%-8s %-6s %10s %10s %10s %10s %10s\n", "page", "edit", "show ms", "added MB", "peak MB", "key ms",
                "slowest ms");
    for (const Case& c : cases) {
        if (!only.empty() && only != c.name) continue;
        // The page file, and its text as UTF-16 for the plain edit.
        const std::string path = PagePath(Day(c.day), "pla");
        const std::string textFile = folder.Dir() / (std::string(c.name) + ".u16");
        {
            const std::string bytes = CaseBytes(c);
            if (!WritePageFile(path, bytes).ok()) return 1;
            PageText page;
            std::u16string text(bytes.size(), u'\0');
            text.resize(page.SetFileBytes(bytes, text.data()));
            std::ofstream(textFile, std::ios::binary)
                .write(reinterpret_cast<const char*>(text.data()), static_cast<std::streamsize>(text.size() * 2));
        }
        std::vector<Result> ours, plain;
        for (int r = 0; r < runs; ++r) {
            for (bool page : {true, false}) {
                Result result;
                if (!RunChild(self,
                              {page ? "--child=page" : "--child=plain", "--day=" + std::to_string(c.day),
                               "--text=" + textFile, c.decodable ? "--type=1" : "--type=0"},
                              &result)) {
                    return 1;
                }
                (page ? ours : plain).push_back(result);
            }
        }
        const auto median = [](const std::vector<Result>& all, double Result::*field) {
            std::vector<double> v;
            for (const Result& r : all) v.push_back(r.*field);
            return Median(v);
        };
        for (const auto* set : {&ours, &plain}) {
            std::printf("%-8s %-6s %10.1f %10.1f %10.1f %10.3f %10.3f\n", c.name, set == &ours ? "page" : "plain",
                        median(*set, &Result::show) * 1e3, median(*set, &Result::addedMb),
                        median(*set, &Result::peakMb), median(*set, &Result::keyMs),
                        median(*set, &Result::slowestKeyMs));
        }
        const auto ratio = [&](double Result::*field) {
            const double floor = median(plain, field);
            return floor > 0 ? median(ours, field) / floor : 0.0;
        };
        std::printf("%-8s %-6s %9.2fx %9.2fx %9.2fx %9.2fx %9.2fx   (page / plain, medians of %d runs)\n", c.name,
                    "ratio", ratio(&Result::show), ratio(&Result::addedMb), ratio(&Result::peakMb),
                    ratio(&Result::keyMs), ratio(&Result::slowestKeyMs), runs);
        if (c.decodable) {
            std::vector<double> pairs;
            for (std::size_t i = 0; i < ours.size() && i < plain.size(); ++i)
                if (plain[i].slowestKeyMs > 0) pairs.push_back(ours[i].slowestKeyMs / plain[i].slowestKeyMs);
            std::sort(pairs.begin(), pairs.end());
            if (!pairs.empty())
                std::printf("%-8s slowest key, page / plain per run: %.2f / %.2f / %.2f (min / median / max; aim "
                            "<= 1.1x)\n",
                            c.name, pairs.front(), Median(pairs), pairs.back());
        }
        std::fflush(stdout);
    }
    return 0;
}

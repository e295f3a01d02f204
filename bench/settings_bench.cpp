// The window placement read at start and written at close on a large settings file (200 MB
// unless --mb says otherwise: one small section per data folder, ours last), against floors
// measured in turn in the same run:
//   Floor/Read            reading the file once
//   Placement/Read        the six keys of the section, as the main window reads them
//   Floor/ReadAndReplace  reading it once and one atomic replace of the same bytes, the least
//                         that a read-modify-write of the file needs
//   Placement/Write       the six keys written with new values, as at a close
// Each round runs the four in that order; the medians and their ratios are printed.
#include "common/platform/FileSystem.h"
#include "testing/TestDir.h"
#include "diary/shell/Placement.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

double Seconds(const std::function<void()>& fn) {
    const auto start = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::string MakeSettings(std::size_t bytes) {
    std::string text;
    text.reserve(bytes + 128);
    char section[160];
    for (int n = 0; text.size() < bytes; ++n) {
        std::snprintf(section, sizeof section,
                      "[Folder %07d]\r\nx=%d\r\ny=%d\r\ncx=700\r\ncy=479\r\nw0=130\r\nw1=240\r\n", n, n % 1000,
                      n % 700);
        text += section;
    }
    text += "[Videvuva]\r\nx=10\r\ny=20\r\ncx=800\r\ncy=600\r\nw0=140\r\nw1=250\r\n";
    return text;
}

void Fail(const char* what, const IoStatus& status) {
    std::fprintf(stderr, "%s: %s\n", what, status.Message().c_str());
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t megabytes = 200;
    int rounds = 5;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--mb=", 5) == 0) megabytes = std::strtoul(argv[i] + 5, nullptr, 10);
        if (std::strncmp(argv[i], "--rounds=", 9) == 0) rounds = std::atoi(argv[i] + 9);
    }
    TestDir dir;
    if (!dir.ok() || megabytes == 0 || rounds < 1) return 1;
    const std::string path = dir / "Videvuva.ini";
    const std::string settings = MakeSettings(megabytes * 1000 * 1000);
    if (IoStatus s = ReplaceFileAtomically(path, settings); !s.ok()) Fail("make the settings file", s);
    std::printf("settings file of %zu bytes, %d rounds\n", settings.size(), rounds);

    std::vector<double> floorRead, read, floorWrite, write;
    Placement placement;
    for (int round = 0; round < rounds; ++round) {
        std::string bytes;
        floorRead.push_back(Seconds([&] {
            if (IoStatus s = ReadWholeFile(path, &bytes); !s.ok()) Fail("read", s);
        }));
        read.push_back(Seconds([&] { placement = Placement::Read(path, "Videvuva"); }));
        if (placement.cx != 800 + round % 2) {
            std::fprintf(stderr, "read cx=%d\n", placement.cx);
            return 1;
        }
        floorWrite.push_back(Seconds([&] {
            if (IoStatus s = ReadWholeFile(path, &bytes); !s.ok()) Fail("read", s);
            if (IoStatus s = ReplaceFileAtomically(path, bytes); !s.ok()) Fail("replace", s);
        }));
        // New values each round, so that every key is written.
        const int flip = round % 2 == 0 ? 1 : -1;
        placement.x += flip;
        placement.y += flip;
        placement.cx += flip;
        placement.cy += flip;
        placement.w0 += flip;
        placement.w1 += flip;
        write.push_back(Seconds([&] {
            if (IoStatus s = placement.Write(path, "Videvuva", false); !s.ok()) Fail("write", s);
        }));
    }
    const double fr = Median(floorRead), r = Median(read), fw = Median(floorWrite), w = Median(write);
    std::printf("%-22s %9.3f s\n", "Floor/Read", fr);
    std::printf("%-22s %9.3f s   %.2fx the floor\n", "Placement/Read", r, r / fr);
    std::printf("%-22s %9.3f s\n", "Floor/ReadAndReplace", fw);
    std::printf("%-22s %9.3f s   %.2fx the floor\n", "Placement/Write", w, w / fw);
    return 0;
}

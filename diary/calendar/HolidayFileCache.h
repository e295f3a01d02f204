#pragma once

#include "common/platform/FileSystem.h"
#include "common/platform/IoStatus.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The holiday files the calendar read last, answered again from memory while each is still the
// file that was read: a change of day looks at up to six of them (the three grids' months and
// the three rows' days), nearly always the same few. A file counts as unchanged while its
// change mark (identity, size, status change time) is the one it had at the read, and only when
// that read came well after its last change, so that a second write in the same tick of the
// kernel's clock cannot go unseen.
class HolidayFileCache {
public:
    using Clock = long long (*)();  // the wall clock in nanoseconds
    explicit HolidayFileCache(Clock now = WallClockNs) : m_now(now) {}

    // As ReadWholeFile(path, text).
    [[nodiscard]] IoStatus Read(const std::string& path, std::string* text);
    // The next read of every file goes to the file.
    void Forget() { m_files.clear(); }
    // The reads that went to a file, since the cache was made.
    std::size_t FileReads() const { return m_nFileReads; }

private:
    struct File {
        std::string path;
        FileChangeMark mark;
        std::string text;
        std::optional<IoStatus> missing;  // the failed read of a file that was not there
    };
    static constexpr std::size_t kMaxFiles = 8;
    static constexpr std::size_t kMaxBytes = 4096;   // a holiday file holds at most 31 lines
    static constexpr long long kSettledNs = 2'000'000'000;  // from a change to a read kept

    Clock m_now;
    std::vector<File> m_files;
    std::size_t m_nFileReads = 0;
};

#pragma once

#include "common/platform/IoStatus.h"

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

// Reads files in an order known in advance, in one thread, without waiting for a cold disk one
// file after the other: the next files are opened early and the kernel is asked to read them in
// (posix_fadvise POSIX_FADV_WILLNEED), so that the disk works on many at once. A file opened
// early is read as it was at its opening; a file that could not be opened fails at its read as
// ReadWholeFileInto would fail.
class FileReadAhead {
public:
    FileReadAhead() = default;
    ~FileReadAhead();
    FileReadAhead(const FileReadAhead&) = delete;
    FileReadAhead& operator=(const FileReadAhead&) = delete;

    // Opens `path` as the last file of the queue and asks for its bytes.
    void Ahead(const std::string& path);
    // Reads `path` whole into buffer, as ReadWholeFileInto: from the queue when it is the
    // queue's first file, else (an order other than the one announced) the queue is emptied
    // and the file read directly; *waited then tells whether that read waited for the disk,
    // the sign that opening files ahead would pay.
    [[nodiscard]] IoStatus Read(const std::string& path, std::vector<char>* buffer, std::size_t* length,
                                bool* waited);
    // Closes every file of the queue.
    void Clear();
    std::size_t Pending() const { return m_queue.size(); }

private:
    struct Opened {
        std::string path;
        int fd = -1;
        std::size_t size = 0;
        IoStatus status;  // of the opening
    };
    std::deque<Opened> m_queue;
};

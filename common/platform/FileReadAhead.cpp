/*
 * Keeps a first-in, first-out queue of files opened early, each with the result of its opening.
 * Ahead adds at the back; Read takes the front entry or, for another path, drops the queue and
 * opens the file itself.
 */
#include "common/platform/FileReadAhead.h"

#include "common/platform/FileSystem.h"

#include <fcntl.h>
#include <unistd.h>

FileReadAhead::~FileReadAhead() {
    Clear();
}

void FileReadAhead::Ahead(const std::string& path) {
    Opened file;
    file.path = path;
    file.status = OpenFileForReading(path, &file.fd, &file.size);
    // Only a hint: a kernel that does not take it still gives the bytes at the read.
    if (file.status.ok() && file.size > 0) (void)posix_fadvise(file.fd, 0, 0, POSIX_FADV_WILLNEED);
    // A failed opening is queued too, so that its error comes at its turn.
    m_queue.push_back(std::move(file));
}

IoStatus FileReadAhead::Read(const std::string& path, std::vector<char>* buffer, std::size_t* length,
                             bool* waited) {
    *length = 0;
    *waited = false;
    if (m_queue.empty() || m_queue.front().path != path) {
        Clear();
        int fd = -1;
        std::size_t size = 0;
        if (IoStatus status = OpenFileForReading(path, &fd, &size); !status.ok()) return status;
        return ReadOpenedFileInto(fd, size, path, buffer, length, waited);
    }
    Opened file = std::move(m_queue.front());
    // Off the queue before the read, so that Clear cannot close the same descriptor again.
    m_queue.pop_front();
    if (!file.status.ok()) return file.status;
    return ReadOpenedFileInto(file.fd, file.size, file.path, buffer, length);
}

void FileReadAhead::Clear() {
    for (const Opened& file : m_queue)
        if (file.fd >= 0) close(file.fd);
    m_queue.clear();
}

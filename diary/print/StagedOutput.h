#pragma once

#include "common/platform/IoStatus.h"

#include <string>

// A file written in a stream beside its destination under a temporary name (the PDF), which
// replaces the destination atomically when committed. The destination is taken as a page is
// replaced: a link is written through, a file this user may not write and anything but a
// regular file are refused before anything is written. Destroyed uncommitted, it leaves
// nothing behind.
class StagedOutput {
public:
    StagedOutput() = default;
    StagedOutput(const StagedOutput&) = delete;
    StagedOutput& operator=(const StagedOutput&) = delete;
    ~StagedOutput();

    [[nodiscard]] IoStatus Open(const std::string& path);
    // The temporary file's descriptor, open for writing; -1 before Open.
    int fd() const { return m_fd; }
    // Flushes the temporary file to disk, renames it over the destination, flushes the folder.
    [[nodiscard]] IoStatus Commit();
    void Discard();

private:
    std::string m_strDst;
    std::string m_strTemp;
    int m_fd = -1;
};

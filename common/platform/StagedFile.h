#pragma once

#include "common/platform/FileSystem.h"

#include <string>

// A copy of a file written beside its destination under a temporary name, which replaces the
// destination only when committed: until then the destination is as it was, and a copy that
// is discarded (or destroyed uncommitted) leaves nothing behind. Staging does not flush; to
// keep "old or new" across a crash, flush the file system (FlushFileSystem) between staging
// and committing.
class StagedFile {
public:
    StagedFile() = default;
    StagedFile(StagedFile&& other) noexcept;
    StagedFile& operator=(StagedFile&& other) noexcept;
    ~StagedFile();

    // Copies the regular file `src` into a new temporary file beside `dst`: its bytes and
    // modification time, with the mode of `dst` when that is there, else 0666 less the umask.
    // `dst` is taken as ReplaceFileAtomically takes it: a link is written through (its target
    // is replaced), a file this user may not write and anything but a regular file are refused.
    // When `src` and `dst` are one file (under any paths) nothing is written and IsSameFile()
    // is true.
    IoStatus Stage(const std::string& src, const std::string& dst);
    bool IsSameFile() const { return m_bSameFile; }

    // Renames the temporary file over the destination.
    IoStatus Commit();
    // Removes the temporary file, if any.
    void Discard();

    // The file that Commit replaces: `dst`, or the target of its link.
    const std::string& Destination() const { return m_strDst; }

    // Tests: the next `nFilesFirst` stagings write normally, every later one fails to write with
    // `code` (ENOSPC: a disk that fills up); `code` 0 turns it off.
    static void FailWritesForTesting(int code, int nFilesFirst = 0);

private:
    std::string m_strDst;
    std::string m_strTemp;
    bool m_bSameFile = false;
};

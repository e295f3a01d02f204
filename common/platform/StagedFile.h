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

    // Copies the regular file `src` into a new temporary file beside the destination, the entry
    // `name` of the open folder `folderFd` (`dst` is its path, for the reasons and the removal of
    // a copy that was never committed): its bytes and modification time. Its mode is never
    // wider than the source's: the source's bits that the old destination had, or for a new
    // file, that 0666 less the umask allows.
    // Nothing is written outside the folder: a destination that is a symbolic link is refused
    // (EACCES at step "follow link"), so are a file this user may not write and anything but a
    // regular file. When `src` lies outside `srcRoot` once opened (a link or a folder swapped
    // on the way) it is refused the same way.
    // When `src` and the destination are one file (under any paths, a link to the source
    // included) nothing is written and IsSameFile() is true.
    IoStatus Stage(const std::string& src, const std::string& srcRoot, int folderFd, const std::string& name,
                   const std::string& dst);
    bool IsSameFile() const { return m_bSameFile; }

    // Renames the temporary file over the destination, in `folderFd`: the same folder as at
    // Stage, opened again.
    IoStatus Commit(int folderFd);
    // Removes the temporary file, if any.
    void Discard(int folderFd);
    void Discard();

    // The file that Commit replaces.
    const std::string& Destination() const { return m_strDst; }

    // Tests: the next `nFilesFirst` stagings write normally, every later one fails to write with
    // `code` (ENOSPC: a disk that fills up); `code` 0 turns it off.
    static void FailWritesForTesting(int code, int nFilesFirst = 0);
    // Tests: every later Commit fails to rename with `code`; 0 turns it off.
    static void FailCommitsForTesting(int code);

private:
    std::string m_strDst;
    std::string m_strName;
    std::string m_strTempName;  // in the destination's folder; empty when there is none
    std::string m_strTemp;      // its path
    bool m_bSameFile = false;
};

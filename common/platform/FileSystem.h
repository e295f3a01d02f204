#pragma once

#include "common/platform/IoStatus.h"

#include <string>
#include <string_view>
#include <vector>

// Directory listing with the two attributes the system asks for.
struct DirEntry {
    std::string name;
    bool isFolder = false;  // a directory
    bool isFile = false;    // a regular file (the "archive" attribute)
};

// Lists `path` (without "." and ".."), in no particular order.
[[nodiscard]] IoStatus ListDirectory(const std::string& path, std::vector<DirEntry>* out);

// mkdir with mode 0777 (less the umask). "Already exists" counts as success, even when a
// file stands there: the caller finds out at the next step, as the system expects.
[[nodiscard]] IoStatus CreateFolder(const std::string& path);

// Reads a whole file. A missing file fails with ENOENT.
[[nodiscard]] IoStatus ReadWholeFile(const std::string& path, std::string* out);

// Replaces `path` with `bytes` atomically: a temporary file in the same folder is written,
// flushed to disk and renamed over `path`, then the folder is flushed. On any failure the
// temporary file is removed and `path` is left as it was; only when the last step, flushing the
// folder, fails (step "fsync folder") is the new content already in place. A replaced file keeps
// its mode; a new one gets 0666 less the umask.
[[nodiscard]] IoStatus ReplaceFileAtomically(const std::string& path, std::string_view bytes);

// Fault injection for tests: makes the next write(2) of ReplaceFileAtomically fail with `code`
// (e.g. ENOSPC) after `afterBytes` bytes (or at the end of shorter content). 0 turns it off.
void InjectWriteFaultForTesting(int code, std::size_t afterBytes = 0);

// Whether the folder `path` holds at least one folder (as ListDirectory counts them); reads the
// listing only up to the first one.
IoStatus HasSubfolder(const std::string& path, bool* has);

// What makes a file the same file under any path: its device and inode.
struct FileId {
    unsigned long long device = 0;
    unsigned long long inode = 0;

    bool operator==(const FileId&) const = default;
};

// The identity of what `path` names, links followed. A missing path fails with ENOENT.
IoStatus GetFileId(const std::string& path, FileId* out);

// Flushes to disk everything written so far on the file system that holds `path` (a folder).
IoStatus FlushFileSystem(const std::string& path);

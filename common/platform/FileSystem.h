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
    bool isLink = false;    // a symbolic link; the two above say what it leads to
};

// Lists `path` (without "." and ".."), in no particular order.
[[nodiscard]] IoStatus ListDirectory(const std::string& path, std::vector<DirEntry>* out);

// mkdir with mode 0777 (less the umask). "Already exists" counts as success, even when a
// file stands there: the caller finds out at the next step, as the system expects.
[[nodiscard]] IoStatus CreateFolder(const std::string& path);

// Reads a whole file. Only a regular file is read: it is opened without blocking (a FIFO with
// no writer cannot hang the read), its type is checked, and no more is read than the size it
// had when it was opened (a device such as /dev/zero cannot fill the memory). A missing file
// fails with ENOENT at step "open"; a folder with EISDIR at step "read folder"; a FIFO, device or
// socket file with EINVAL at step "read FIFO", "read device" or "read socket" (a socket may
// also fail to open, with ENXIO).
// *stamp, when asked for, is the file's stamp as it was read.
struct FileStamp;
[[nodiscard]] IoStatus ReadWholeFile(const std::string& path, std::string* out, FileStamp* stamp = nullptr);
// The same into a buffer that the caller keeps between reads (it only grows): the file is its
// first *length bytes.
[[nodiscard]] IoStatus ReadWholeFileInto(const std::string& path, std::vector<char>* buffer, std::size_t* length);
// ReadWholeFileInto in two steps, for a read that comes later: the opening (a regular file only,
// opened without blocking; *size its size then), and the read of its first `size` bytes, which
// closes `fd` in any case. With `waited`, the read tells whether it had to wait for the disk
// (some of the bytes were not in the page cache).
[[nodiscard]] IoStatus OpenFileForReading(const std::string& path, int* fd, std::size_t* size);
[[nodiscard]] IoStatus ReadOpenedFileInto(int fd, std::size_t size, const std::string& path,
                                          std::vector<char>* buffer, std::size_t* length, bool* waited = nullptr);

// Replaces `path` with `bytes` atomically: a temporary file in the same folder is written,
// flushed to disk and renamed over `path`, then the folder is flushed. On any failure the
// temporary file is removed and `path` is left as it was; only when the last step, flushing the
// folder, fails (step "fsync folder") is the new content already in place.
// - A symbolic link is saved through: its final target is replaced, in the target's own folder,
//   and the link stays. A dangling link fails with ENOENT at step "follow link".
// - An existing file is replaced only when it is a regular file (else EISDIR at step "replace
//   folder", EINVAL at "replace FIFO", "replace device" or "replace socket") that this user
//   could open for writing: a read-only file fails with EACCES at step "open".
// - A replaced file keeps its mode; a new one gets 0666 less the umask, but always readable and
//   writable by its owner. With `mode` (not -1) the file gets exactly that mode, new or replaced.
// - Temporary files that an earlier replace of the same file left behind (killed before its
//   rename) are removed first: in that folder, regular files of this user named "." + the
//   file's name + "." + six letters or digits. Nothing else is removed.
// - *written, when asked for, is the stamp of the file put in place.
[[nodiscard]] IoStatus ReplaceFileAtomically(const std::string& path, std::string_view bytes,
                                             FileStamp* written = nullptr, int mode = -1);

// Whether `entry` has the form of a temporary name of `name` as ReplaceFileAtomically (and
// mkostemp) make them: "." + name + "." + six letters or digits.
bool IsReplaceTemporaryName(std::string_view entry, std::string_view name);

// Fault injection for tests: makes the next write(2) of ReplaceFileAtomically fail with `code`
// (e.g. ENOSPC) after `afterBytes` bytes (or at the end of shorter content). 0 turns it off.
void InjectWriteFaultForTesting(int code, std::size_t afterBytes = 0);
// The same for a later step of the next ReplaceFileAtomically: its fsync(2) of the new file or
// its rename(2) over the old one fails with `code`. ReplaceStep::None turns it off.
enum class ReplaceStep { None, Fsync, Rename };
void InjectReplaceFaultForTesting(ReplaceStep step, int code);
// The same for the next FlushFileSystem: it fails with `code` at its step "syncfs".
void InjectFlushFaultForTesting(int code);

// Whether the folder `path` holds at least one folder (as ListDirectory counts them); reads the
// listing only up to the first one.
[[nodiscard]] IoStatus HasSubfolder(const std::string& path, bool* has);

// What makes a file the same file under any path: its device and inode.
struct FileId {
    unsigned long long device = 0;
    unsigned long long inode = 0;

    bool operator==(const FileId&) const = default;
};

// The identity of what `path` names, links followed. A missing path fails with ENOENT.
[[nodiscard]] IoStatus GetFileId(const std::string& path, FileId* out);

// What tells whether a file is still the one read before: its identity, size and time of last
// change in nanoseconds. A file replaced by a rename (as sync tools and ReplaceFileAtomically
// do) is another inode; one written in place has another time, nearly always another size.
struct FileStamp {
    FileId id;
    long long size = 0;
    long long mtimeNs = 0;

    bool operator==(const FileStamp&) const = default;
};

// The stamp of what `path` names, links followed. A missing path fails with ENOENT.
[[nodiscard]] IoStatus GetFileStamp(const std::string& path, FileStamp* out);

// What every change of a file's bytes changes: its identity, size and status change time in
// nanoseconds (ctime), which the kernel sets at each write, truncation or rename and which no
// program can set back, unlike the modification time. Two changes within one tick of the
// kernel's clock may leave the same time.
struct FileChangeMark {
    FileId id;
    long long size = 0;
    long long changeNs = 0;

    bool operator==(const FileChangeMark&) const = default;
};

// The mark of what `path` names, links followed. A missing path fails with ENOENT.
[[nodiscard]] IoStatus GetFileChangeMark(const std::string& path, FileChangeMark* out);
// The wall clock in nanoseconds, as the kernel's file times count.
long long WallClockNs();

// The refusal of a file that is not a regular file: EISDIR at step `verb` + " folder", else
// EINVAL at `verb` + " FIFO", " device", " socket" or " special file".
[[nodiscard]] IoStatus NotARegularFile(unsigned mode, const char* verb, const std::string& path);

// The process's umask, read without changing it.
unsigned CurrentUmask();

// The absolute path, without links, "." or "..", of what `path` names.
[[nodiscard]] IoStatus RealPath(const std::string& path, std::string* out);
// The path by which the open file `fd` was reached (from /proc/self/fd); false when it cannot be
// told (no /proc) or the file is gone.
bool OpenedFilePath(int fd, std::string* out);
// `name` in the folder `folder`, one '/' between them: "/a" and "b" give "/a/b", as do "/a/"
// and "b"; the root, written "/" or "" (a root whose trailing '/' was removed), gives "/b".
std::string JoinPath(const std::string& folder, const std::string& name);
// Whether `path` lies below the folder `root` (both absolute, without links): "/a/b" below
// "/a", every path below "/", "/a" not below itself nor "/ab" below "/a".
bool IsPathBelow(std::string_view path, std::string_view root);

// Where a replace of `path` writes, by the rules of ReplaceFileAtomically: `path` itself, or the
// final target of a symbolic link (*target); when a file is there (*exists), *mode is its mode.
// What a replace refuses (a dangling link, anything but a regular file, a file this user may not
// write) fails with the same steps.
[[nodiscard]] IoStatus ResolveReplaceTarget(const std::string& path, std::string* target, bool* exists, unsigned* mode);

// Flushes `folder`'s entries to disk after a rename of `path` in it (failures name `path`).
[[nodiscard]] IoStatus FlushFolder(const std::string& folder, const std::string& path);

// Flushes to disk everything written so far on the file system that holds `path` (a folder).
[[nodiscard]] IoStatus FlushFileSystem(const std::string& path);

#include "common/platform/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>

namespace {

std::atomic<int> g_writeFaultCode{0};
std::atomic<std::size_t> g_writeFaultAfter{0};
std::atomic<ReplaceStep> g_replaceFaultStep{ReplaceStep::None};
std::atomic<int> g_replaceFaultCode{0};
std::atomic<int> g_flushFaultCode{0};

struct DirCloser {
    void operator()(DIR* d) const { closedir(d); }
};

}  // namespace

// umask(2) can only be read by setting it, which would race with other threads creating files.
unsigned CurrentUmask() {
    if (FILE* f = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, f)) found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(f);
        if (found) return static_cast<mode_t>(mask);
    }
    const mode_t mask = umask(022);
    umask(mask);
    return mask;
}

namespace {

// Writes all of `bytes`, through EINTR and short writes; 0 or the errno. `faultCode` makes the
// write fail with it once `faultAfter` bytes are written.
int WriteAll(int fd, std::string_view bytes, int faultCode, std::size_t faultAfter) {
    std::size_t done = 0;
    while (done < bytes.size() || faultCode != 0) {
        std::size_t chunk = bytes.size() - done;
        if (faultCode != 0) {
            if (done >= faultAfter || chunk == 0) return faultCode;
            if (chunk > faultAfter - done) chunk = faultAfter - done;
        }
        const ssize_t n = ::write(fd, bytes.data() + done, chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// Sets the entry's folder and file flags from its directory entry (`fd`: the listed folder).
void ClassifyEntry(int fd, const dirent& e, DirEntry* entry) {
    if (e.d_type == DT_DIR) {
        entry->isFolder = true;
    } else if (e.d_type == DT_REG) {
        entry->isFile = true;
    } else if (e.d_type == DT_UNKNOWN || e.d_type == DT_LNK) {
        // A link counts as what it points to; a dangling one is neither.
        struct stat st;
        entry->isLink = e.d_type == DT_LNK ||
                        (fstatat(fd, e.d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode));
        if (fstatat(fd, e.d_name, &st, 0) == 0) {
            entry->isFolder = S_ISDIR(st.st_mode);
            entry->isFile = S_ISREG(st.st_mode);
        }
    }
}

long long Nanoseconds(const timespec& t) {
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

FileId IdOf(const struct stat& st) {
    return {st.st_dev, st.st_ino};
}

void StampOf(const struct stat& st, FileStamp* out) {
    out->id = IdOf(st);
    out->size = static_cast<long long>(st.st_size);
    out->mtimeNs = Nanoseconds(st.st_mtim);
}

// Opens a regular file for reading; *size is its size at that moment.
IoStatus OpenRegularFile(const std::string& path, int* fd, std::size_t* size, FileStamp* stamp = nullptr) {
    // O_NONBLOCK: opening a FIFO without a writer would wait for one.
    *fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (*fd < 0) return IoStatus::Failure(errno, "open", path);
    struct stat st;
    IoStatus status;
    if (fstat(*fd, &st) != 0)
        status = IoStatus::Failure(errno, "stat", path);
    else if (!S_ISREG(st.st_mode))
        status = NotARegularFile(st.st_mode, "read", path);
    if (!status.ok()) {
        close(*fd);
        *fd = -1;
        return status;
    }
    *size = static_cast<std::size_t>(st.st_size);
    if (stamp) StampOf(st, stamp);
    return status;
}

// Reads up to `size` bytes (less at the end of the file) into `data`, then closes `fd`.
IoStatus ReadAndClose(int fd, char* data, std::size_t size, std::size_t* length, const std::string& path) {
    *length = 0;
    while (*length < size) {
        const ssize_t n = ::read(fd, data + *length, size - *length);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int code = errno;
            close(fd);
            *length = 0;
            return IoStatus::Failure(code, "read", path);
        }
        if (n == 0) break;
        *length += static_cast<std::size_t>(n);
    }
    close(fd);
    return IoStatus::Success();
}

// Removes what earlier replaces of `name` left in `folder` when they were killed before the
// rename. Best effort: a leftover that cannot be removed does not stop the save.
void RemoveLeftoverTemporaries(const std::string& folder, const std::string& name) {
    std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
    if (!dir) return;
    const int fd = dirfd(dir.get());
    const uid_t me = geteuid();
    while (const dirent* e = readdir(dir.get())) {
        if (!IsReplaceTemporaryName(e->d_name, name)) continue;
        struct stat st;
        if (fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) && st.st_uid == me)
            unlinkat(fd, e->d_name, 0);
    }
}

// The file that a replace of `path` writes: `path` itself, or the final target of a link.
// *exists says whether it is there, *st is then its status.
IoStatus ReplaceTarget(const std::string& path, std::string* target, bool* exists, struct stat* st) {
    *target = path;
    *exists = false;
    // Any other failure than a missing file shows at the temporary file's creation.
    if (lstat(path.c_str(), st) != 0) return IoStatus::Success();
    if (S_ISLNK(st->st_mode)) {
        if (IoStatus status = RealPath(path, target); !status.ok()) return status;
        if (stat(target->c_str(), st) != 0) return IoStatus::Failure(errno, "follow link", path);
    }
    *exists = true;
    if (!S_ISREG(st->st_mode)) return NotARegularFile(st->st_mode, "replace", path);
    // The folder would let the rename replace a file that this user may not write.
    if (faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) != 0) return IoStatus::Failure(errno, "open", path);
    return IoStatus::Success();
}

// Gives `each` the entries of folder `path` but "." and "..", in the listing's order, until it
// returns false.
IoStatus WalkFolder(const std::string& path, const std::function<bool(DirEntry&&)>& each) {
    std::unique_ptr<DIR, DirCloser> dir(opendir(path.c_str()));
    if (!dir) return IoStatus::Failure(errno, "opendir", path);
    const int fd = dirfd(dir.get());
    for (;;) {
        errno = 0;
        const dirent* e = readdir(dir.get());
        if (!e) return errno != 0 ? IoStatus::Failure(errno, "readdir", path) : IoStatus::Success();
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        DirEntry entry;
        entry.name = e->d_name;
        ClassifyEntry(fd, *e, &entry);
        if (!each(std::move(entry))) return IoStatus::Success();
    }
}

}  // namespace

IoStatus NotARegularFile(unsigned mode, const char* verb, const std::string& path) {
    const char* kind = S_ISDIR(mode)                    ? "folder"
                       : S_ISFIFO(mode)                 ? "FIFO"
                       : S_ISCHR(mode) || S_ISBLK(mode) ? "device"
                       : S_ISSOCK(mode)                 ? "socket"
                                                        : "special file";
    return IoStatus::Failure(S_ISDIR(mode) ? EISDIR : EINVAL, std::string(verb) + " " + kind, path);
}

IoStatus RealPath(const std::string& path, std::string* out) {
    std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
    if (!resolved) return IoStatus::Failure(errno, "follow link", path);
    *out = resolved.get();
    return IoStatus::Success();
}

bool OpenedFilePath(int fd, std::string* out) {
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    std::string buffer(4096, '\0');
    for (;;) {
        const ssize_t n = readlink(link.c_str(), buffer.data(), buffer.size());
        if (n < 0) return false;
        if (static_cast<std::size_t>(n) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(n));
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    // An unlinked file's path is marked so, and it is no path to check.
    if (buffer.empty() || buffer[0] != '/' || buffer.ends_with(" (deleted)")) return false;
    *out = std::move(buffer);
    return true;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    return !folder.empty() && folder.back() == '/' ? folder + name : folder + '/' + name;
}

bool IsPathBelow(std::string_view path, std::string_view root) {
    if (root == "/") return path.size() > 1 && path[0] == '/';
    return path.size() > root.size() + 1 && path.starts_with(root) && path[root.size()] == '/';
}

bool IsReplaceTemporaryName(std::string_view entry, std::string_view name) {
    constexpr std::size_t kRandom = 6;
    if (entry.size() != name.size() + 2 + kRandom || entry[0] != '.' || entry.substr(1, name.size()) != name ||
        entry[name.size() + 1] != '.')
        return false;
    for (char c : entry.substr(name.size() + 2)) {
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum) return false;
    }
    return true;
}

IoStatus ListDirectory(const std::string& path, std::vector<DirEntry>* out) {
    out->clear();
    IoStatus status = WalkFolder(path, [out](DirEntry&& entry) {
        out->push_back(std::move(entry));
        return true;
    });
    if (!status.ok()) out->clear();
    return status;
}

IoStatus CreateFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0777) == 0 || errno == EEXIST) return IoStatus::Success();
    return IoStatus::Failure(errno, "mkdir", path);
}

IoStatus ReadWholeFile(const std::string& path, std::string* out, FileStamp* stamp) {
    out->clear();
    int fd = -1;
    std::size_t size = 0;
    if (IoStatus status = OpenRegularFile(path, &fd, &size, stamp); !status.ok()) return status;
    out->resize(size);
    std::size_t length = 0;
    IoStatus status = ReadAndClose(fd, out->data(), size, &length, path);
    out->resize(length);
    return status;
}

IoStatus ReadWholeFileInto(const std::string& path, std::vector<char>* buffer, std::size_t* length) {
    *length = 0;
    int fd = -1;
    std::size_t size = 0;
    if (IoStatus status = OpenRegularFile(path, &fd, &size); !status.ok()) return status;
    return ReadOpenedFileInto(fd, size, path, buffer, length);
}

IoStatus OpenFileForReading(const std::string& path, int* fd, std::size_t* size) {
    return OpenRegularFile(path, fd, size);
}

IoStatus ReadOpenedFileInto(int fd, std::size_t size, const std::string& path, std::vector<char>* buffer,
                            std::size_t* length, bool* waited) {
    if (buffer->size() < size) buffer->resize(size);
    std::size_t cached = 0;
    if (waited != nullptr) {
        // What the page cache holds, without waiting for the disk; a kernel or file system
        // that cannot say so gives the whole read below, and no wait is told.
        *waited = false;
        if (size > 0) {
            iovec part{buffer->data(), size};
            const ssize_t n = ::preadv2(fd, &part, 1, -1, RWF_NOWAIT);
            if (n >= 0) cached = static_cast<std::size_t>(n);
            *waited = n < 0 ? errno == EAGAIN : cached < size;
        }
    }
    IoStatus status = ReadAndClose(fd, buffer->data() + cached, size - cached, length, path);
    *length = status.ok() ? *length + cached : 0;
    return status;
}

IoStatus ReplaceFileAtomically(const std::string& path, std::string_view bytes, FileStamp* written,
                              int forcedMode) {
    const int faultCode = g_writeFaultCode.exchange(0);
    const std::size_t faultAfter = g_writeFaultAfter.load();
    const ReplaceStep faultStep = g_replaceFaultStep.exchange(ReplaceStep::None);
    const int stepFault = g_replaceFaultCode.load();
    const auto injected = [&](ReplaceStep step) { return faultStep == step ? stepFault : 0; };

    std::string target;
    bool exists = false;
    struct stat old;
    if (IoStatus status = ReplaceTarget(path, &target, &exists, &old); !status.ok()) return status;
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string temp =
        (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + "." + name + ".XXXXXX";
    const mode_t mode = forcedMode >= 0 ? static_cast<mode_t>(forcedMode)
                        : exists        ? (old.st_mode & 07777)
                                        : ((0666 & ~CurrentUmask()) | 0600);
    // Before the new temporary file, which has the same form; on a full disk this may also
    // make the room the save needs.
    RemoveLeftoverTemporaries(folder, name);

    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return IoStatus::Failure(errno, "create", path);
    const auto fail = [&](int code, const char* step, bool open) {
        if (open) close(fd);
        unlink(temp.c_str());
        return IoStatus::Failure(code, step, path);
    };
    if (fchmod(fd, mode) != 0) return fail(errno, "chmod", true);
    if (const int code = WriteAll(fd, bytes, faultCode, faultAfter); code != 0) return fail(code, "write", true);
    if (const int code = injected(ReplaceStep::Fsync)) return fail(code, "fsync", true);
    if (fsync(fd) != 0) return fail(errno, "fsync", true);
    // Taken before the rename, so that nothing written over the file after it is taken for ours.
    if (written) {
        struct stat st;
        if (fstat(fd, &st) != 0) return fail(errno, "stat", true);
        StampOf(st, written);
    }
    if (close(fd) != 0) return fail(errno, "close", false);
    if (const int code = injected(ReplaceStep::Rename)) return fail(code, "rename", false);
    if (rename(temp.c_str(), target.c_str()) != 0) return fail(errno, "rename", false);

    // The new file is in place from here on; a failing flush of the folder is still reported,
    // since the rename may not last.
    return FlushFolder(folder, path);
}

IoStatus FlushFolder(const std::string& folder, const std::string& path) {
    const int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return IoStatus::Failure(errno, "open folder", path);
    const int synced = fsync(dirFd) == 0 ? 0 : errno;
    close(dirFd);
    // A file system that cannot flush folders is no failure.
    if (synced != 0 && synced != EINVAL) return IoStatus::Failure(synced, "fsync folder", path);
    return IoStatus::Success();
}

void InjectWriteFaultForTesting(int code, std::size_t afterBytes) {
    g_writeFaultAfter.store(afterBytes);
    g_writeFaultCode.store(code);
}

void InjectFlushFaultForTesting(int code) {
    g_flushFaultCode.store(code);
}

void InjectReplaceFaultForTesting(ReplaceStep step, int code) {
    g_replaceFaultCode.store(code);
    g_replaceFaultStep.store(step);
}

IoStatus HasSubfolder(const std::string& path, bool* has) {
    *has = false;
    return WalkFolder(path, [has](DirEntry&& entry) {
        *has = entry.isFolder;
        return !*has;
    });
}

IoStatus GetFileId(const std::string& path, FileId* out) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return IoStatus::Failure(errno, "stat", path);
    *out = IdOf(st);
    return IoStatus::Success();
}

IoStatus ResolveReplaceTarget(const std::string& path, std::string* target, bool* exists, unsigned* mode) {
    struct stat st;
    if (IoStatus status = ReplaceTarget(path, target, exists, &st); !status.ok()) return status;
    if (*exists) *mode = st.st_mode & 07777;
    return IoStatus::Success();
}

IoStatus GetFileStamp(const std::string& path, FileStamp* out) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return IoStatus::Failure(errno, "stat", path);
    StampOf(st, out);
    return IoStatus::Success();
}

IoStatus GetFileChangeMark(const std::string& path, FileChangeMark* out) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return IoStatus::Failure(errno, "stat", path);
    out->id = IdOf(st);
    out->size = static_cast<long long>(st.st_size);
    out->changeNs = Nanoseconds(st.st_ctim);
    return IoStatus::Success();
}

long long WallClockNs() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

IoStatus FlushFileSystem(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return IoStatus::Failure(errno, "open folder", path);
    const int injected = g_flushFaultCode.exchange(0);
    const int code = injected != 0 ? injected : syncfs(fd) == 0 ? 0 : errno;
    close(fd);
    return code == 0 ? IoStatus::Success() : IoStatus::Failure(code, "syncfs", path);
}

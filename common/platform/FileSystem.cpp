#include "common/platform/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

std::atomic<int> g_writeFaultCode{0};
std::atomic<std::size_t> g_writeFaultAfter{0};

struct DirCloser {
    void operator()(DIR* d) const { closedir(d); }
};

// The process's umask, without changing it (umask(2) can only be read by setting it, which
// would race with other threads creating files).
mode_t CurrentUmask() {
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
        if (fstatat(fd, e.d_name, &st, 0) == 0) {
            entry->isFolder = S_ISDIR(st.st_mode);
            entry->isFile = S_ISREG(st.st_mode);
        }
    }
}

}  // namespace

IoStatus ListDirectory(const std::string& path, std::vector<DirEntry>* out) {
    out->clear();
    std::unique_ptr<DIR, DirCloser> dir(opendir(path.c_str()));
    if (!dir) return IoStatus::Failure(errno, "opendir", path);
    const int fd = dirfd(dir.get());
    for (;;) {
        errno = 0;
        const dirent* e = readdir(dir.get());
        if (!e) {
            if (errno != 0) {
                const int code = errno;
                out->clear();
                return IoStatus::Failure(code, "readdir", path);
            }
            break;
        }
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        DirEntry entry;
        entry.name = e->d_name;
        ClassifyEntry(fd, *e, &entry);
        out->push_back(std::move(entry));
    }
    return IoStatus::Success();
}

IoStatus CreateFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0777) == 0 || errno == EEXIST) return IoStatus::Success();
    return IoStatus::Failure(errno, "mkdir", path);
}

IoStatus ReadWholeFile(const std::string& path, std::string* out) {
    out->clear();
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return IoStatus::Failure(errno, "open", path);
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        out->reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int code = errno;
            close(fd);
            out->clear();
            return IoStatus::Failure(code, "read", path);
        }
        if (n == 0) break;
        out->append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return IoStatus::Success();
}

IoStatus ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
    const int faultCode = g_writeFaultCode.exchange(0);
    const std::size_t faultAfter = g_writeFaultAfter.load();

    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temp =
        (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "." + name + ".XXXXXX";

    struct stat old;
    const bool exists = stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    const mode_t mode = exists ? (old.st_mode & 07777) : (0666 & ~CurrentUmask());

    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return IoStatus::Failure(errno, "create", path);
    const auto fail = [&](int code, const char* step, bool open) {
        if (open) close(fd);
        unlink(temp.c_str());
        return IoStatus::Failure(code, step, path);
    };
    if (fchmod(fd, mode) != 0) return fail(errno, "chmod", true);
    if (const int code = WriteAll(fd, bytes, faultCode, faultAfter); code != 0) return fail(code, "write", true);
    if (fsync(fd) != 0) return fail(errno, "fsync", true);
    if (close(fd) != 0) return fail(errno, "close", false);
    if (rename(temp.c_str(), path.c_str()) != 0) return fail(errno, "rename", false);

    // The new file is in place from here on; a failing flush of the folder is still reported,
    // since the rename may not last, but a file system that cannot flush folders (EINVAL) is no
    // failure.
    const int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return IoStatus::Failure(errno, "open folder", path);
    const int synced = fsync(dirFd) == 0 ? 0 : errno;
    close(dirFd);
    if (synced != 0 && synced != EINVAL) return IoStatus::Failure(synced, "fsync folder", path);
    return IoStatus::Success();
}

void InjectWriteFaultForTesting(int code, std::size_t afterBytes) {
    g_writeFaultAfter.store(afterBytes);
    g_writeFaultCode.store(code);
}

IoStatus HasSubfolder(const std::string& path, bool* has) {
    *has = false;
    std::unique_ptr<DIR, DirCloser> dir(opendir(path.c_str()));
    if (!dir) return IoStatus::Failure(errno, "opendir", path);
    const int fd = dirfd(dir.get());
    for (;;) {
        errno = 0;
        const dirent* e = readdir(dir.get());
        if (!e) return errno != 0 ? IoStatus::Failure(errno, "readdir", path) : IoStatus::Success();
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        DirEntry entry;
        ClassifyEntry(fd, *e, &entry);
        if (entry.isFolder) {
            *has = true;
            return IoStatus::Success();
        }
    }
}

IoStatus GetFileId(const std::string& path, FileId* out) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return IoStatus::Failure(errno, "stat", path);
    out->device = st.st_dev;
    out->inode = st.st_ino;
    return IoStatus::Success();
}

IoStatus FlushFileSystem(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return IoStatus::Failure(errno, "open folder", path);
    const int code = syncfs(fd) == 0 ? 0 : errno;
    close(fd);
    return code == 0 ? IoStatus::Success() : IoStatus::Failure(code, "syncfs", path);
}

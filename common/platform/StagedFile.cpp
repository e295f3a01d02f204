#include "common/platform/StagedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string_view>
#include <utility>

namespace {

std::atomic<int> g_failCode{0};
std::atomic<int> g_failAfter{0};
std::atomic<unsigned long long> g_tempCounter{0};

// Six letters or digits, different for each temporary file of this process and, very likely,
// from those of any other.
std::string TemporarySuffix() {
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static const unsigned long long seed =
        static_cast<unsigned long long>(getpid()) * 0x9E3779B97F4A7C15ull ^
        static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    unsigned long long v = (seed + g_tempCounter++) * 0xBF58476D1CE4E5B9ull;
    v ^= v >> 31;
    std::string suffix(6, '0');
    for (char& c : suffix) {
        c = kDigits[v % 62];
        v /= 62;
    }
    return suffix;
}

// Takes the injected fault for one staging: 0 or the errno its write gets.
int TakeWriteFault() {
    if (g_failCode.load() == 0) return 0;
    if (g_failAfter.fetch_sub(1) > 0) return 0;
    return g_failCode.load();
}

int WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

// Copies the file behind `in` (of `size` bytes when it was looked at) to `out`: in the kernel
// where the file systems allow it, else through a buffer. Bytes added to the file meanwhile
// are not waited for.
IoStatus CopyBytes(int in, int out, std::size_t size, const std::string& src, const std::string& dst) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = copy_file_range(in, nullptr, out, nullptr, size - done, 0);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n == 0) return IoStatus::Success();  // the file became shorter
        if (errno == EINTR) continue;
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != EPERM)
            return IoStatus::Failure(errno, errno == ENOSPC || errno == EDQUOT || errno == EFBIG ? "write" : "copy",
                                     dst);
        break;  // no copy in the kernel between these two: the rest through a buffer
    }
    if (done >= size) return IoStatus::Success();
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return IoStatus::Failure(errno, "read", src);
        }
        if (n == 0) return IoStatus::Success();
        if (const int code = WriteAll(out, buffer, static_cast<std::size_t>(n)); code != 0)
            return IoStatus::Failure(code, "write", dst);
    }
}

class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0) close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    // Closes now, with the result (a write error may show only here).
    int Close() {
        const int result = close(m_fd) == 0 ? 0 : errno;
        m_fd = -1;
        return result;
    }

private:
    int m_fd;
};

}  // namespace

StagedFile::StagedFile(StagedFile&& other) noexcept
    : m_strDst(std::move(other.m_strDst)), m_strName(std::move(other.m_strName)),
      m_strTempName(std::exchange(other.m_strTempName, {})), m_strTemp(std::exchange(other.m_strTemp, {})),
      m_bSameFile(other.m_bSameFile) {}

StagedFile& StagedFile::operator=(StagedFile&& other) noexcept {
    if (this != &other) {
        Discard();
        m_strDst = std::move(other.m_strDst);
        m_strName = std::move(other.m_strName);
        m_strTempName = std::exchange(other.m_strTempName, {});
        m_strTemp = std::exchange(other.m_strTemp, {});
        m_bSameFile = other.m_bSameFile;
    }
    return *this;
}

StagedFile::~StagedFile() {
    Discard();
}

namespace {

std::atomic<int> g_commitFailCode{0};

}  // namespace

void StagedFile::FailCommitsForTesting(int code) {
    g_commitFailCode.store(code);
}

void StagedFile::FailWritesForTesting(int code, int nFilesFirst) {
    g_failAfter.store(nFilesFirst);
    g_failCode.store(code);
}

IoStatus StagedFile::Stage(const std::string& src, const std::string& srcRoot, int folderFd, const std::string& name,
                           const std::string& dst) {
    Discard();
    m_strDst = dst;
    m_strName = name;
    m_bSameFile = false;

    // Non-blocking, so that a pipe put in the file's place cannot hold the copy up.
    Fd in(open(src.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (in.get() < 0) return IoStatus::Failure(errno, "open", src);
    struct stat source;
    if (fstat(in.get(), &source) != 0) return IoStatus::Failure(errno, "stat", src);
    if (S_ISDIR(source.st_mode)) return IoStatus::Failure(EISDIR, "read folder", src);
    if (!S_ISREG(source.st_mode)) return IoStatus::Failure(EINVAL, "read special file", src);
    // What was opened, whatever links and folders led there: it must be the source tree's own.
    if (std::string opened; OpenedFilePath(in.get(), &opened) && !IsPathBelow(opened, srcRoot))
        return IoStatus::Failure(EACCES, "follow link", src);

    // The destination is never followed anywhere: a link there is refused, unless it leads to
    // the source itself, which is left alone as every other path to the source is.
    struct stat old;
    const bool exists = fstatat(folderFd, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && errno != ENOENT) return IoStatus::Failure(errno, "stat", dst);
    if (exists) {
        struct stat followed = old;
        if (S_ISLNK(old.st_mode) && fstatat(folderFd, name.c_str(), &followed, 0) != 0) followed = old;
        if (followed.st_dev == source.st_dev && followed.st_ino == source.st_ino) {
            m_bSameFile = true;
            return IoStatus::Success();
        }
        if (S_ISLNK(old.st_mode)) return IoStatus::Failure(EACCES, "follow link", dst);
        if (!S_ISREG(old.st_mode)) return NotARegularFile(old.st_mode, "replace", dst);
        // The folder would let the rename replace a file that this user may not write.
        if (faccessat(folderFd, name.c_str(), W_OK, AT_EACCESS) != 0) return IoStatus::Failure(errno, "open", dst);
    }

    // The temporary name has the form of ReplaceFileAtomically's, so that a save of the page
    // removes what a killed copy left.
    const std::size_t slash = dst.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : dst.substr(0, slash + 1);
    std::string tempName;
    int fd = -1;
    do {
        tempName = "." + name + "." + TemporarySuffix();
        // A new file: the source's bits that 0666 and the umask allow, which the kernel applies.
        fd = openat(folderFd, tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    exists ? 0600 : source.st_mode & 0666);
    } while (fd < 0 && errno == EEXIST);
    if (fd < 0) return IoStatus::Failure(errno, "create", dst);
    Fd out(fd);
    m_strTempName = tempName;
    m_strTemp = folder + tempName;
    const auto fail = [&](int code, const char* step) {
        Discard(folderFd);
        return IoStatus::Failure(code, step, dst);
    };

    // A replaced file: the source's bits that the old file had.
    if (exists && fchmod(out.get(), source.st_mode & old.st_mode & 0777) != 0) return fail(errno, "chmod");
    if (const int fault = TakeWriteFault(); fault != 0) return fail(fault, "write");
    if (IoStatus status = CopyBytes(in.get(), out.get(), static_cast<std::size_t>(source.st_size), src, dst);
        !status.ok()) {
        Discard(folderFd);
        return status;
    }
    // The times are a courtesy of the copy: a file system that cannot keep them still gets it.
    const struct timespec times[2] = {source.st_atim, source.st_mtim};
    (void)futimens(out.get(), times);
    if (const int code = out.Close(); code != 0) return fail(code, "close");
    return IoStatus::Success();
}

IoStatus StagedFile::Commit(int folderFd) {
    if (m_strTempName.empty()) return IoStatus::Success();
    // renameat replaces whatever has the name by then, a link too, and follows nothing.
    const int injected = g_commitFailCode.load();
    if (injected != 0 || renameat(folderFd, m_strTempName.c_str(), folderFd, m_strName.c_str()) != 0) {
        const int code = injected != 0 ? injected : errno;
        Discard(folderFd);
        return IoStatus::Failure(code, "rename", m_strDst);
    }
    m_strTempName.clear();
    m_strTemp.clear();
    return IoStatus::Success();
}

void StagedFile::Discard(int folderFd) {
    if (m_strTempName.empty()) return;
    unlinkat(folderFd, m_strTempName.c_str(), 0);
    m_strTempName.clear();
    m_strTemp.clear();
}

void StagedFile::Discard() {
    if (m_strTempName.empty()) return;
    // Without the folder: by its path. The name is this copy's own random one, so even a
    // folder swapped for a link meanwhile loses nothing of anyone's.
    unlink(m_strTemp.c_str());
    m_strTempName.clear();
    m_strTemp.clear();
}

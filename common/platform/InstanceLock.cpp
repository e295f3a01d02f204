#include "common/platform/InstanceLock.h"

#include "common/platform/Cp932.h"
#include "common/platform/FileSystem.h"
#include "common/platform/HomeFolder.h"
#include "common/platform/LockedFile.h"
#include "common/platform/MbString.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t kMaxFileName = 255;

std::string g_fallbackBase;

// A folder that only this user may change: its own, and nobody else may write in it.
IoStatus CheckOwnFolder(const std::string& folder, mode_t othersMask) {
    struct stat st;
    if (lstat(folder.c_str(), &st) != 0) return IoStatus::Failure(errno, "stat", folder);
    if (!S_ISDIR(st.st_mode)) return IoStatus::Failure(ENOTDIR, "check", folder);
    if (st.st_uid != geteuid() || (st.st_mode & othersMask) != 0) return IoStatus::Failure(EACCES, "check", folder);
    return IoStatus::Success();
}

// The lock folder must be the user's own, or another user could hold every lock in it.
IoStatus EnsurePrivateFolder(const std::string& folder) {
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return IoStatus::Failure(errno, "mkdir", folder);
    return CheckOwnFolder(folder, 077);
}

// The lock folder in the cache folder. The cache folder itself may be a link (to a larger
// disk, say): what it leads to must be this user's own, and nobody else may write in it.
IoStatus CacheLockFolder(std::string* folder) {
    const std::string cache = XdgBaseFolder("XDG_CACHE_HOME", ".cache");
    if (cache.empty()) return IoStatus::Failure(ENOENT, "check", "~/.cache");
    if (mkdir(cache.c_str(), 0700) != 0 && errno != EEXIST) return IoStatus::Failure(errno, "mkdir", cache);
    struct stat st;
    if (stat(cache.c_str(), &st) != 0) return IoStatus::Failure(errno, "stat", cache);
    if (!S_ISDIR(st.st_mode)) return IoStatus::Failure(ENOTDIR, "check", cache);
    if (st.st_uid != geteuid() || (st.st_mode & 022) != 0) return IoStatus::Failure(EACCES, "check", cache);
    *folder = JoinPath(cache, "Videvuva-lock");
    return EnsurePrivateFolder(*folder);
}

bool IsUsableName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

// 64-bit FNV-1a: a short, stable name for a long one.
std::uint64_t Fnv1a(const std::string& bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace

InstanceLock::~InstanceLock() {
    Release();
}

InstanceLock::Result InstanceLock::Acquire(const std::string& name) {
    Release();
    m_status = IoStatus::Success();
    // An empty name (a data folder at the file-system root) names no lock; the caller decides
    // whether to run without one.
    if (!IsUsableName(name)) {
        m_status = IoStatus::Failure(EINVAL, "lock", name);
        return Result::Failed;
    }
    IoStatus why;
    const std::string folder = LockFolder(&why);
    if (folder.empty()) {
        m_status = why;
        return Result::Failed;
    }
    const std::string path = folder + "/" + LockFileName(name);
    int fd = -1;
    if (IoStatus locked = LockFileAt(path, false, &fd); !locked.ok()) {
        if (locked.code == EWOULDBLOCK) return Result::HeldElsewhere;
        m_status = locked;
        return Result::Failed;
    }
    m_strPath = path;
    m_fd = fd;
    return Result::Acquired;
}

void InstanceLock::Release() {
    if (m_fd < 0) return;
    // The file stays: it is removed only by RemoveLockFile, on purpose.
    close(m_fd);
    m_fd = -1;
    m_strPath.clear();
}

IoStatus InstanceLock::RemoveLockFile(bool* removed) {
    if (removed) *removed = false;
    if (m_fd < 0) return IoStatus::Failure(EBADF, "unlink", m_strPath);
    return RemoveHeldLockFile(m_strPath, m_fd, removed);
}

bool InstanceLock::IsHeld(const std::string& name) {
    if (!IsUsableName(name)) return false;
    const std::string path = LockPath(name);
    if (path.empty()) return false;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int rc;
    while ((rc = flock(fd, LOCK_SH | LOCK_NB)) != 0 && errno == EINTR) {
    }
    const bool held = rc != 0 && errno == EWOULDBLOCK;
    close(fd);
    return held;
}

std::string InstanceLock::NameForSection(const std::string& section) {
    std::string bytes;
    std::string name;
    if (Cp932FromUtf8(section, &bytes) && Utf8FromCp932(MbsUpr(bytes), &name)) return name;
    // Not code page 932 text: upper-case a-z only, which leaves every other UTF-8 byte as it is.
    name = section;
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return name;
}

std::string InstanceLock::LockFolder(IoStatus* why) {
    IoStatus status;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') {
        const std::string folder = std::string(runtime) + "/Videvuva";
        status = CheckOwnFolder(runtime, 022);
        if (status.ok()) status = EnsurePrivateFolder(folder);
        if (status.ok()) return folder;
    }
    // Then a folder in the user's own cache folder, which no other user can have made first.
    if (std::string folder; CacheLockFolder(&folder).ok()) return folder;
    // The last resort: /tmp is sticky, so nobody else can take a folder of ours away from it.
    const std::string folder =
        (g_fallbackBase.empty() ? std::string("/tmp") : g_fallbackBase) + "/Videvuva-" + std::to_string(geteuid());
    status = EnsurePrivateFolder(folder);
    if (status.ok()) return folder;
    if (why) *why = status;
    return {};
}

std::string InstanceLock::LockPath(const std::string& name) {
    const std::string folder = LockFolder();
    return folder.empty() ? std::string() : folder + "/" + LockFileName(name);
}

std::string InstanceLock::LockFileName(const std::string& name) {
    static constexpr char kSuffix[] = ".lock";
    if (name.size() + sizeof kSuffix - 1 <= kMaxFileName) return name + kSuffix;
    char hash[24];
    std::snprintf(hash, sizeof hash, "~%016llx", static_cast<unsigned long long>(Fnv1a(name)));
    std::size_t keep = kMaxFileName - (sizeof kSuffix - 1) - std::strlen(hash);
    // Not inside a UTF-8 sequence: back over its continuation bytes to its lead byte.
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
    return name.substr(0, keep) + hash + kSuffix;
}

void InstanceLock::SetFallbackBaseForTesting(const std::string& base) {
    g_fallbackBase = base;
}

#include "common/platform/InstanceLock.h"

#include "common/platform/Cp932.h"
#include "common/platform/MbString.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

// The lock folder must be the user's own, or another user could hold every lock in it.
IoStatus EnsurePrivateFolder(const std::string& folder) {
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return IoStatus::Failure(errno, "mkdir", folder);
    struct stat st;
    if (lstat(folder.c_str(), &st) != 0) return IoStatus::Failure(errno, "stat", folder);
    if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077) != 0)
        return IoStatus::Failure(EACCES, "check", folder);
    return IoStatus::Success();
}

bool IsUsableName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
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
    if (IoStatus folder = EnsurePrivateFolder(LockFolder()); !folder.ok()) {
        m_status = folder;
        return Result::Failed;
    }
    const std::string path = LockPath(name);
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        m_status = IoStatus::Failure(errno, "open", path);
        return Result::Failed;
    }
    int rc;
    while ((rc = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
        const int code = errno;
        close(fd);
        if (code == EWOULDBLOCK) return Result::HeldElsewhere;
        m_status = IoStatus::Failure(code, "lock", path);
        return Result::Failed;
    }
    m_fd = fd;
    return Result::Acquired;
}

void InstanceLock::Release() {
    if (m_fd < 0) return;
    // The file stays: removing it would let a third copy lock a new file while a second one
    // still holds the old.
    close(m_fd);
    m_fd = -1;
}

bool InstanceLock::IsHeld(const std::string& name) {
    if (!IsUsableName(name)) return false;
    const int fd = open(LockPath(name).c_str(), O_RDONLY | O_CLOEXEC);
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
    // Not code page 932 text (a file name that Windows could not have): upper-case a-z only,
    // which leaves every other UTF-8 byte as it is.
    name = section;
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return name;
}

std::string InstanceLock::LockFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') return std::string(runtime) + "/Videvuva";
    return "/tmp/Videvuva-" + std::to_string(geteuid());
}

std::string InstanceLock::LockPath(const std::string& name) {
    return LockFolder() + "/" + name + ".lock";
}

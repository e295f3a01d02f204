/*
 * Takes an flock on a lock file and can remove that file while the lock is held. Both functions
 * compare the device and inode of the descriptor with those of the path, since the lock belongs to
 * the opened file and not to its name. RemoveHeldLockFile leaves the descriptor open, so the
 * caller still closes it to give up the lock.
 */
#include "common/platform/LockedFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace {

std::function<void()> g_hook;

}  // namespace

IoStatus LockFileAt(const std::string& path, bool wait, int* fd) {
    *fd = -1;
    for (;;) {
        const int f = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (f < 0) return IoStatus::Failure(errno, "open", path);
        // The hook is emptied before it runs, so a LockFileAt inside it does not call it again.
        if (g_hook) std::exchange(g_hook, nullptr)();
        int rc;
        // A signal that interrupts the wait just starts it again.
        while ((rc = flock(f, wait ? LOCK_EX : LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
        }
        if (rc != 0) {
            // Saved first, because close may change errno.
            const int code = errno;
            close(f);
            return IoStatus::Failure(code, "lock", path);
        }
        struct stat locked, named;
        if (fstat(f, &locked) != 0) {
            const int code = errno;
            close(f);
            return IoStatus::Failure(code, "stat", path);
        }
        if (stat(path.c_str(), &named) == 0 && named.st_dev == locked.st_dev && named.st_ino == locked.st_ino) {
            *fd = f;
            return IoStatus::Success();
        }
        // The holder before us removed the file: lock the one that stands there now.
        close(f);
    }
}

IoStatus RemoveHeldLockFile(const std::string& path, int fd, bool* removed) {
    if (removed) *removed = false;
    struct stat locked, named;
    if (fstat(fd, &locked) != 0) return IoStatus::Failure(errno, "stat", path);
    if (stat(path.c_str(), &named) != 0) return errno == ENOENT ? IoStatus::Success() : IoStatus::Failure(errno, "stat", path);
    // Only the file this lock is on; another one of that name is another holder's.
    if (named.st_dev != locked.st_dev || named.st_ino != locked.st_ino) return IoStatus::Success();
    if (unlink(path.c_str()) != 0) return errno == ENOENT ? IoStatus::Success() : IoStatus::Failure(errno, "unlink", path);
    if (removed) *removed = true;
    return IoStatus::Success();
}

void SetLockFileHookForTesting(std::function<void()> hook) {
    g_hook = std::move(hook);
}

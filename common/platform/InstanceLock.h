#pragma once

#include "common/platform/IoStatus.h"

#include <string>

// A named single-instance lock held by one process at a time: an flock on a lock file named
// after the (already upper-cased) name, in the lock folder (see LockFolder). The kernel drops the
// lock when its process ends, even by SIGKILL, so no stale lock survives a crash.
class InstanceLock {
public:
    enum class Result { Acquired, HeldElsewhere, Failed };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Tries once, without waiting. Failed carries the reason in status(); an empty name (the
    // section of a file-system root) fails with EINVAL, so the caller may run unprotected.
    Result Acquire(const std::string& name);
    void Release();
    bool held() const { return m_fd >= 0; }
    // The lock file's path while held.
    const std::string& path() const { return m_strPath; }
    // Removes the lock file while the lock is held (uninstalling): a copy that starts meanwhile
    // finds the file gone once it gets the lock, and makes a new one (see LockFileAt).
    [[nodiscard]] IoStatus RemoveLockFile(bool* removed = nullptr);
    const IoStatus& status() const { return m_status; }

    // Whether another process holds `name` now (the installer's test); does not keep it.
    static bool IsHeld(const std::string& name);
    // The lock name of a data folder's section name (UTF-8): the section in code page 932 with
    // a-z and full-width a-z upper-cased, as both programs must form it; back in UTF-8.
    static std::string NameForSection(const std::string& section);
    // The folder the lock files live in, made when missing: Videvuva in $XDG_RUNTIME_DIR when
    // that is an absolute path to a folder of this user's that nobody else may write, and its
    // Videvuva entry is (or can be made) a folder of this user's that nobody else may use;
    // otherwise Videvuva-lock in $XDG_CACHE_HOME (or ~/.cache, made when missing) under the same
    // rules, so that another user cannot take the place first; only then the per-user folder
    // /tmp/Videvuva-<uid>. Empty when none can be used, with the reason (of the last) in *why.
    static std::string LockFolder(IoStatus* why = nullptr);
    // The lock file path of a name: <lock folder>/<file name>; empty without a lock folder.
    static std::string LockPath(const std::string& name);
    // The name + ".lock"; when that passes the 255 bytes of a file name, the name is cut (at a
    // character boundary) and a hash of the whole name put after it, so that it fits.
    static std::string LockFileName(const std::string& name);
    // For tests: the folder in place of /tmp in which the per-user folder is made; "" for /tmp.
    static void SetFallbackBaseForTesting(const std::string& base);

private:
    int m_fd = -1;
    std::string m_strPath;
    IoStatus m_status;
};

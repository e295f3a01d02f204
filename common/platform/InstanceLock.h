#pragma once

#include "common/platform/IoStatus.h"

#include <string>

// A named single-instance lock held by one process at a time: an flock on a lock file named
// after the (already upper-cased) name, in the folder Videvuva of $XDG_RUNTIME_DIR, or, without
// it, in a per-user folder under /tmp; either is made with mode 0700 and must be the user's own. The kernel drops the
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
    const IoStatus& status() const { return m_status; }

    // Whether another process holds `name` now (the installer's test); does not keep it.
    static bool IsHeld(const std::string& name);
    // The lock name of a data folder's section name (UTF-8): the section in code page 932 with
    // a-z and full-width a-z upper-cased, as both programs must form it; back in UTF-8.
    static std::string NameForSection(const std::string& section);
    // The folder the lock files live in, and the lock file path of a name.
    static std::string LockFolder();
    static std::string LockPath(const std::string& name);

private:
    int m_fd = -1;
    IoStatus m_status;
};

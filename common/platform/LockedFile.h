#pragma once

#include "common/platform/IoStatus.h"

#include <functional>
#include <string>

// An exclusive flock on a lock file, made (0600) when missing. A lock file may be removed by the
// process that holds it, so after the flock the path must still name the file that was locked;
// when it does not (removed, or made anew by someone else meanwhile), the lock on the old file
// is given up and the new one is tried. Two processes therefore never each hold "the" lock on
// different files of one name.
//
// With `wait` false a lock held elsewhere fails at once with EWOULDBLOCK; with `wait` true it
// waits for it. On success *fd holds the lock until it is closed.
[[nodiscard]] IoStatus LockFileAt(const std::string& path, bool wait, int* fd);

// Removes the lock file while holding its lock (fd from LockFileAt): whoever locks it next
// finds it gone and makes a new one. A file already gone is no failure; *removed (if given)
// tells whether this call removed it.
[[nodiscard]] IoStatus RemoveHeldLockFile(const std::string& path, int fd, bool* removed = nullptr);

// For tests: runs `hook` once, between the next LockFileAt's open and its flock.
void SetLockFileHookForTesting(std::function<void()> hook);

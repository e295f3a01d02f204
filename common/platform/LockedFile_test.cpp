#include "common/platform/LockedFile.h"

#include "testing/TestDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

ino_t InodeOf(int fd) {
    struct stat st;
    return fstat(fd, &st) == 0 ? st.st_ino : 0;
}

ino_t InodeOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST(LockedFile, AHeldLockRefusesAndARemovedOneIsMadeAnew) {
    TestDir dir;
    const std::string path = dir / "NAME.lock";
    int first = -1, second = -1;
    ASSERT_TRUE(LockFileAt(path, false, &first).ok());
    EXPECT_EQ(LockFileAt(path, false, &second).code, EWOULDBLOCK);
    EXPECT_EQ(second, -1);
    bool removed = false;
    ASSERT_TRUE(RemoveHeldLockFile(path, first, &removed).ok());
    EXPECT_TRUE(removed);
    EXPECT_EQ(InodeOf(path), 0u);
    ASSERT_TRUE(LockFileAt(path, false, &second).ok());
    EXPECT_EQ(InodeOf(second), InodeOf(path));
    // The first holder's file is gone: removing "it" again leaves the new holder's file alone.
    ASSERT_TRUE(RemoveHeldLockFile(path, first, &removed).ok());
    EXPECT_FALSE(removed);
    EXPECT_EQ(InodeOf(second), InodeOf(path));
    close(first);
    close(second);
}

// A process that opened the file just before its holder removed it must not hold a lock on
// the removed file while another holds the new one.
TEST(LockedFile, AFileRemovedBetweenOpenAndLockIsNotTheLock) {
    TestDir dir;
    const std::string path = dir / "NAME.lock";
    int other = -1;
    SetLockFileHookForTesting([&] {
        unlink(path.c_str());
        ASSERT_TRUE(LockFileAt(path, false, &other).ok());
    });
    int fd = -1;
    EXPECT_EQ(LockFileAt(path, false, &fd).code, EWOULDBLOCK);
    ASSERT_GE(other, 0);
    close(other);
    // Once the other holder is gone, the new file is the one locked.
    ASSERT_TRUE(LockFileAt(path, false, &fd).ok());
    EXPECT_EQ(InodeOf(fd), InodeOf(path));
    close(fd);
}

}  // namespace

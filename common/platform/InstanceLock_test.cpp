#include "common/platform/InstanceLock.h"

#include "common/platform/TestDir.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace {

class InstanceLockTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.ok());
        m_dir.SetXdgEnvironment();
    }

    // A child process that takes `name` and holds it until it is killed.
    pid_t StartHolder(const std::string& name) {
        int ready[2];
        if (pipe(ready) != 0) return -1;
        const pid_t pid = fork();
        if (pid == 0) {
            close(ready[0]);
            InstanceLock lock;
            const char result = lock.Acquire(name) == InstanceLock::Result::Acquired ? 'y' : 'n';
            if (write(ready[1], &result, 1) != 1) _exit(2);
            for (;;) pause();
        }
        close(ready[1]);
        char result = 0;
        while (read(ready[0], &result, 1) < 0 && errno == EINTR) {
        }
        close(ready[0]);
        EXPECT_EQ(result, 'y');
        return pid;
    }

    TestDir m_dir;
};

TEST_F(InstanceLockTest, ASecondHolderInTheSameProcessIsRefused) {
    InstanceLock first;
    ASSERT_EQ(first.Acquire("VIDEVUVA"), InstanceLock::Result::Acquired) << first.status().Message();
    EXPECT_TRUE(first.held());
    EXPECT_TRUE(InstanceLock::IsHeld("VIDEVUVA"));
    EXPECT_FALSE(InstanceLock::IsHeld("OTHER"));

    InstanceLock second;
    EXPECT_EQ(second.Acquire("VIDEVUVA"), InstanceLock::Result::HeldElsewhere);
    EXPECT_FALSE(second.held());
    EXPECT_EQ(second.Acquire("OTHER"), InstanceLock::Result::Acquired);

    first.Release();
    EXPECT_FALSE(first.held());
    EXPECT_FALSE(InstanceLock::IsHeld("VIDEVUVA"));
    EXPECT_EQ(second.Acquire("VIDEVUVA"), InstanceLock::Result::Acquired);
    // Acquire gave up OTHER for the new name.
    EXPECT_FALSE(InstanceLock::IsHeld("OTHER"));
    EXPECT_EQ(InstanceLock::LockPath("VIDEVUVA"), m_dir / "run/Videvuva/VIDEVUVA.lock");
}

TEST_F(InstanceLockTest, ALockOfAKilledProcessCanBeTaken) {
    const std::string name = InstanceLock::NameForSection("日記");
    const pid_t child = StartHolder(name);
    ASSERT_GT(child, 0);
    InstanceLock lock;
    EXPECT_EQ(lock.Acquire(name), InstanceLock::Result::HeldElsewhere);
    EXPECT_TRUE(InstanceLock::IsHeld(name));

    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_FALSE(InstanceLock::IsHeld(name));
    EXPECT_EQ(lock.Acquire(name), InstanceLock::Result::Acquired) << lock.status().Message();
    EXPECT_EQ(InstanceLock::LockPath(name), m_dir / "run/Videvuva/日記.lock");
}

TEST_F(InstanceLockTest, AChildIsRefusedWhileWeHoldTheLock) {
    InstanceLock lock;
    ASSERT_EQ(lock.Acquire("VIDEVUVA"), InstanceLock::Result::Acquired);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        InstanceLock other;
        _exit(other.Acquire("VIDEVUVA") == InstanceLock::Result::HeldElsewhere ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(InstanceLockTest, NamesThatNameNoLockFail) {
    for (const std::string name : {"", "a/b"}) {
        InstanceLock lock;
        EXPECT_EQ(lock.Acquire(name), InstanceLock::Result::Failed);
        EXPECT_EQ(lock.status().code, EINVAL);
        EXPECT_FALSE(lock.held());
        EXPECT_FALSE(InstanceLock::IsHeld(name));
    }
}

TEST_F(InstanceLockTest, AFolderOthersCouldWriteIsRefused) {
    const std::string folder = m_dir / "run/Videvuva";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    InstanceLock lock;
    EXPECT_EQ(lock.Acquire("VIDEVUVA"), InstanceLock::Result::Failed);
    EXPECT_EQ(lock.status().code, EACCES);
}

TEST_F(InstanceLockTest, LockFolderFallsBackToAPerUserFolderInTmp) {
    const std::string fallback = "/tmp/Videvuva-" + std::to_string(geteuid());
    m_dir.SetEnv("XDG_RUNTIME_DIR", nullptr);
    EXPECT_EQ(InstanceLock::LockFolder(), fallback);
    m_dir.SetEnv("XDG_RUNTIME_DIR", "relative");
    EXPECT_EQ(InstanceLock::LockFolder(), fallback);
}

TEST(InstanceLockName, IsTheSectionUpperCasedInCodePage932) {
    const std::pair<std::string, std::string> cases[] = {
        {"Videvuva", "VIDEVUVA"}, {"videvuva", "VIDEVUVA"},
        {"日記", "日記"},         {"ｄｉａｒｙ 2", "ＤＩＡＲＹ 2"},
        {"ヂa", "ヂA"},    // ヂ is 83 61: its trail byte is no 'a'
        {"表z", "表Z"},    // 表 is 95 5C
        {"café", "CAFé"},  // not code page 932: ASCII only
        {"ａé", "ａé"},           {"", ""},
    };
    for (const auto& [section, name] : cases) EXPECT_EQ(InstanceLock::NameForSection(section), name) << section;
}

}  // namespace

/*
 * Tests which process gets a lock, where its file is put and how that file is named, against real
 * files, links and child processes. The fixture points the environment at a test folder; tests
 * then change single variables, or put files, links and folders with wrong modes in the way, and
 * look at which folder LockFolder settles on. Contention is tested between two objects in one
 * process and between parent and child. The fallback base is shared by the whole process, so the
 * tests that set it reset it to "" at their end.
 */
#include "common/platform/InstanceLock.h"

#include "testing/TestDir.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>
#include <set>

namespace {

// Each test gets a new fixture object and so its own m_dir. Tests that loop over cases make a
// further TestDir per round, and use m_dir there for its SetEnv.
class InstanceLockTest : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps gtest from running the test body, so no test goes on to
        // take locks without its folder.
        ASSERT_TRUE(m_dir.ok());
        m_dir.SetXdgEnvironment();
    }

    // A child process that takes `name` and holds it until it is killed.
    pid_t StartHolder(const std::string& name) {
        // The pipe makes the parent wait: the child writes its byte after Acquire has returned, so
        // the caller can rely on the lock being taken once this method returns.
        int ready[2];
        if (pipe(ready) != 0) return -1;
        const pid_t pid = fork();
        if (pid == 0) {
            close(ready[0]);
            InstanceLock lock;
            const char result = lock.Acquire(name) == InstanceLock::Result::Acquired ? 'y' : 'n';
            // _exit leaves without running the destructors and exit handlers that the child copied
            // from the parent's test run.
            if (write(ready[1], &result, 1) != 1) _exit(2);
            // The lock object stays in scope here, so its descriptor stays open until the kill.
            // The loop is needed because pause returns after a handled signal.
            for (;;) pause();
        }
        // With the parent's write end closed, a child that dies early, or a failed fork, gives end
        // of file instead of a read that blocks forever. The result then stays 0 and the
        // expectation below fails.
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

// An flock belongs to the open file, not to the process, so two objects that each open the lock
// file conflict even within one process. For the same reason IsHeld, which opens the file itself,
// reports a lock held by its own process.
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
    // Release leaves the lock file in place. IsHeld opens it, gets the shared lock without waiting
    // and so reports it as free: the lock counts, not the file's existence.
    EXPECT_FALSE(InstanceLock::IsHeld("VIDEVUVA"));
    EXPECT_EQ(second.Acquire("VIDEVUVA"), InstanceLock::Result::Acquired);
    // Acquire gave up OTHER for the new name.
    EXPECT_FALSE(InstanceLock::IsHeld("OTHER"));
    EXPECT_EQ(InstanceLock::LockPath("VIDEVUVA"), m_dir / "run/Videvuva/VIDEVUVA.lock");
}

TEST_F(InstanceLockTest, ALockOfAKilledProcessCanBeTaken) {
    const std::string name = InstanceLock::NameForSection("日記");
    // Started before this process takes any lock: a forked child inherits open descriptors, and an
    // inherited one would keep the lock alive after the parent closed its own.
    const pid_t child = StartHolder(name);
    ASSERT_GT(child, 0);
    InstanceLock lock;
    EXPECT_EQ(lock.Acquire(name), InstanceLock::Result::HeldElsewhere);
    EXPECT_TRUE(InstanceLock::IsHeld(name));

    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    // kill merely sends the signal. Waiting for the child's end makes sure that the kernel has
    // closed its descriptors, and so dropped the lock, before the checks below.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Ended by the signal, so no destructor ran and Release was not what freed the lock.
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
        // The child also has a copy of the parent's held descriptor, but this object opens the
        // file anew and is refused. The outcome goes back as the exit code, since a gtest failure
        // recorded in the child would not reach the parent.
        InstanceLock other;
        _exit(other.Acquire("VIDEVUVA") == InstanceLock::Result::HeldElsewhere ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(InstanceLockTest, NamesThatNameNoLockFail) {
    // Both names are turned down before any lock folder is looked up. A slash would otherwise make
    // the name a path into another folder.
    for (const std::string name : {"", "a/b"}) {
        InstanceLock lock;
        EXPECT_EQ(lock.Acquire(name), InstanceLock::Result::Failed);
        EXPECT_EQ(lock.status().code, EINVAL);
        EXPECT_FALSE(lock.held());
        EXPECT_FALSE(InstanceLock::IsHeld(name));
    }
}

// Where $XDG_RUNTIME_DIR cannot hold the locks, they go to a folder in the user's cache folder,
// which no other user can have made first: another user's folder in /tmp (made here where the
// test runs as root) switches nothing off, and a second copy is still refused.
TEST_F(InstanceLockTest, AFolderThatCannotHoldTheLocksFallsBackToTheCacheFolder) {
    struct Case {
        const char* name;
        const char* runtime;  // relative to the test's folder; null: unset
        // Runs once "run" and "tmp" exist in the round's folder and before the environment points
        // there.
        void (*prepare)(const std::string& dir);
    };
    const auto none = [](const std::string&) {};
    const Case cases[] = {
        {"unset", nullptr, none},
        {"missing", "gone", none},
        {"a regular file", "file", [](const std::string& d) { TestDir::WriteBytes(d + "/file", "x"); }},
        {"others may write in it", "open",
         [](const std::string& d) {
             mkdir((d + "/open").c_str(), 0700);
             // A separate chmod because the umask takes bits from the mode given to mkdir: 0777
             // under umask 022 would become 0755, which passes the check for write access by
             // others.
             chmod((d + "/open").c_str(), 0777);
         }},
        {"Videvuva is a file", "run", [](const std::string& d) { TestDir::WriteBytes(d + "/run/Videvuva", "x"); }},
        {"Videvuva is a link", "run", [](const std::string& d) { symlink("..", (d + "/run/Videvuva").c_str()); }},
        {"others may use Videvuva", "run",
         [](const std::string& d) {
             mkdir((d + "/run/Videvuva").c_str(), 0700);
             // 0755 would do for the runtime folder itself, where the mask is 022, but the
             // Videvuva folder in it is checked with 077, and 0755 & 077 leaves 055.
             chmod((d + "/run/Videvuva").c_str(), 0755);
         }},
        {"someone else's", "theirs",
         [](const std::string& d) {
             mkdir((d + "/theirs").c_str(), 0700);
             TestDir::GiveToNonRoot(d + "/theirs");
         }},
        {"someone else's Videvuva", "run",
         [](const std::string& d) {
             mkdir((d + "/run/Videvuva").c_str(), 0700);
             TestDir::GiveToNonRoot(d + "/run/Videvuva");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDir dir;
        ASSERT_TRUE(dir.ok());
        ASSERT_EQ(mkdir((dir / "run").c_str(), 0700), 0);
        ASSERT_EQ(mkdir((dir / "tmp").c_str(), 0755), 0);
        c.prepare(dir.Path());
        // rfind with position 0 tests for a prefix, so this covers both the foreign runtime folder
        // and the foreign Videvuva in it.
        if (geteuid() != 0 && std::string(c.name).rfind("someone else's", 0) == 0) {
            continue;  // only root can make a folder of another user
        }
        // The folder in /tmp taken first by another user.
        const std::string taken = dir / "tmp/Videvuva-" + std::to_string(geteuid());
        ASSERT_EQ(mkdir(taken.c_str(), 0777), 0);
        if (geteuid() == 0) {
            ASSERT_TRUE(TestDir::GiveToNonRoot(taken));
        }
        // The temporary string lives until the SetEnv call has returned, so the pointer taken from
        // it is valid for the call.
        m_dir.SetEnv("XDG_RUNTIME_DIR", c.runtime ? (dir / c.runtime).c_str() : nullptr);
        m_dir.SetEnv("XDG_CACHE_HOME", dir / "cache");
        InstanceLock::SetFallbackBaseForTesting(dir / "tmp");
        const std::string fallback = dir / "cache/Videvuva-lock";
        EXPECT_EQ(InstanceLock::LockFolder(), fallback);

        InstanceLock first;
        ASSERT_EQ(first.Acquire("VIDEVUVA"), InstanceLock::Result::Acquired) << first.status().Message();
        EXPECT_EQ(InstanceLock::LockPath("VIDEVUVA"), fallback + "/VIDEVUVA.lock");
        InstanceLock second;
        EXPECT_EQ(second.Acquire("VIDEVUVA"), InstanceLock::Result::HeldElsewhere);
        EXPECT_TRUE(InstanceLock::IsHeld("VIDEVUVA"));
        struct stat st;
        ASSERT_EQ(stat(fallback.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        // Reset so that later tests do not look for the per-user folder below this round's folder.
        InstanceLock::SetFallbackBaseForTesting("");
    }
}

// The cache folder is checked as the runtime folder is; only where it cannot hold the locks
// either do they go to the per-user folder in /tmp. It may be a link, to a folder of the user's.
TEST_F(InstanceLockTest, ACacheFolderThatCannotHoldTheLocksFallsBackToTmp) {
    struct Case {
        const char* name;
        bool cacheSet;  // else ~/.cache, with HOME the test's folder
        void (*prepare)(const std::string& cache);
        // True when the locks belong in the cache folder, false when they must move on to the
        // per-user folder.
        bool inCache;
    };
    const Case cases[] = {
        {"a cache folder to be made", true, [](const std::string&) {}, true},
        {"~/.cache", false, [](const std::string&) {}, true},
        {"a link to a folder of the user's", true,
         [](const std::string& c) {
             mkdir((c + ".real").c_str(), 0700);
             // The link is at the cache path itself. mkdir on it reports EEXIST, which is
             // accepted, and stat then checks the folder it leads to.
             symlink((c + ".real").c_str(), c.c_str());
         },
         true},
        {"a regular file", true, [](const std::string& c) { TestDir::WriteBytes(c, "x"); }, false},
        {"others may write in it", true,
         [](const std::string& c) {
             mkdir(c.c_str(), 0700);
             chmod(c.c_str(), 0777);
         },
         false},
        {"its folder a link", true,
         [](const std::string& c) {
             mkdir(c.c_str(), 0700);
             // Unlike the cache folder, the lock folder is checked with lstat, so a link there is
             // refused even though this one leads to a folder of the user's.
             symlink("..", (c + "/Videvuva-lock").c_str());
         },
         false},
        {"others may use its folder", true,
         [](const std::string& c) {
             mkdir(c.c_str(), 0700);
             mkdir((c + "/Videvuva-lock").c_str(), 0755);
         },
         false},
        {"someone else's", true,
         [](const std::string& c) {
             mkdir(c.c_str(), 0700);
             TestDir::GiveToNonRoot(c);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (geteuid() != 0 && std::string(c.name) == "someone else's") continue;
        TestDir dir;
        ASSERT_TRUE(dir.ok());
        ASSERT_EQ(mkdir((dir / "tmp").c_str(), 0755), 0);
        const std::string cache = c.cacheSet ? dir / "cache" : dir / ".cache";
        c.prepare(cache);
        m_dir.SetEnv("XDG_RUNTIME_DIR", nullptr);
        m_dir.SetEnv("XDG_CACHE_HOME", c.cacheSet ? cache.c_str() : nullptr);
        // Set in each round, but read just where XDG_CACHE_HOME is unset.
        m_dir.SetEnv("HOME", dir.Path());
        InstanceLock::SetFallbackBaseForTesting(dir / "tmp");
        EXPECT_EQ(InstanceLock::LockFolder(),
                  c.inCache ? cache + "/Videvuva-lock" : dir / "tmp/Videvuva-" + std::to_string(geteuid()));
        InstanceLock::SetFallbackBaseForTesting("");
    }
}

TEST_F(InstanceLockTest, WithoutAnyFolderForTheLocksAcquireSaysWhy) {
    m_dir.SetEnv("XDG_RUNTIME_DIR", nullptr);
    // One regular file blocks both remaining places: as the cache folder it is no directory, and
    // as the fallback base it cannot have the per-user folder made in it.
    TestDir::WriteBytes(m_dir / "tmp", "a file where the folders should be made");
    m_dir.SetEnv("XDG_CACHE_HOME", m_dir / "tmp");
    InstanceLock::SetFallbackBaseForTesting(m_dir / "tmp");
    IoStatus why;
    EXPECT_EQ(InstanceLock::LockFolder(&why), "");
    EXPECT_EQ(why.code, ENOTDIR);
    InstanceLock lock;
    EXPECT_EQ(lock.Acquire("VIDEVUVA"), InstanceLock::Result::Failed);
    EXPECT_EQ(lock.status().code, ENOTDIR);
    // Both places fail with ENOTDIR, so the path is what shows that the reason comes from the last
    // one tried.
    EXPECT_EQ(lock.status().path, m_dir / "tmp/Videvuva-" + std::to_string(geteuid()));
    EXPECT_FALSE(InstanceLock::IsHeld("VIDEVUVA"));
    InstanceLock::SetFallbackBaseForTesting("");
}

// A data folder's name may be as long as a file name can be; its lock file name must fit too.
TEST_F(InstanceLockTest, ALongNameGetsALockFileNameThatFits) {
    // 250 bytes and the 5 of ".lock" make exactly 255, the longest name that is kept whole.
    const std::string fits(250, 'A');
    EXPECT_EQ(InstanceLock::LockFileName(fits), fits + ".lock");
    std::string japanese;
    while (japanese.size() < 252) japanese += "日";  // three bytes each
    // From 251 bytes on, 17 bytes of hash and 5 of suffix leave 233 for the name. The three names
    // of A's therefore keep the same 233 bytes, and the last two of them differ in their final
    // byte alone, which is cut off.
    const std::string names[] = {std::string(251, 'A'), std::string(255, 'A'), std::string(254, 'A') + "B", japanese,
                                 japanese + "記"};
    std::set<std::string> files;
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size());
        const std::string file = InstanceLock::LockFileName(name);
        EXPECT_LE(file.size(), 255u);
        EXPECT_EQ(file.substr(file.size() - 5), ".lock");
        EXPECT_EQ(file.substr(0, 200), name.substr(0, 200));
        EXPECT_EQ(file.find('/'), std::string::npos);
        files.insert(file);

        InstanceLock first;
        ASSERT_EQ(first.Acquire(name), InstanceLock::Result::Acquired) << first.status().Message();
        EXPECT_TRUE(InstanceLock::IsHeld(name));
        InstanceLock second;
        EXPECT_EQ(second.Acquire(name), InstanceLock::Result::HeldElsewhere);
    }
    // The set drops duplicates, so a full count means that the hash told apart names with the same
    // kept part.
    EXPECT_EQ(files.size(), std::size(names));
    // Cut at a character: the name part is whole characters of 日.
    const std::string file = InstanceLock::LockFileName(japanese);
    // Byte 233 falls inside a three-byte character, so the cut moves back to 231, which is 77
    // whole characters, and the hash's '~' stands there.
    EXPECT_EQ(file.find('~') % 3, 0u);
}

// No fallback base is set here, so this runs against the real /tmp.
TEST_F(InstanceLockTest, LockFolderFallsBackToAPerUserFolderInTmp) {
    const std::string fallback = "/tmp/Videvuva-" + std::to_string(geteuid());
    m_dir.SetEnv("XDG_RUNTIME_DIR", nullptr);
    TestDir::WriteBytes(m_dir / "cache", "no folder");
    EXPECT_EQ(InstanceLock::LockFolder(), fallback);
    // A relative value is passed over just like an unset one.
    m_dir.SetEnv("XDG_RUNTIME_DIR", "relative");
    EXPECT_EQ(InstanceLock::LockFolder(), fallback);
}

// Names that differ in case alone share one lock. Full-width letters change just on the code page
// 932 path: the é in "ａé" forces the a-z fallback, which leaves the full-width ａ as it is.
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

#include "diary/transfer/CopyTree.h"

#include "common/platform/StagedFile.h"
#include "testing/TestDir.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;

class CopyTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.ok());
        // A data folder with the program's own files and everything that looks like the
        // data tree but is not.
        for (const char* file :
             {"videvuva", "notes.txt", "2002", "temp/01/15.pla", "0000/03/15.pla", "2001/13/15.pla", "2001x/03/15.pla",
              "2001/03/00.pla", "2001/03/32.dia", "2001/03/015.dia", "2001/3/15.pla"})
            Write(m_src + "/" + file, "not copied");
        Write(m_src + "/2001/03/15.dia", "diary of the 15th");
        Write(m_src + "/2001/03/15.pla", "plans of the 15th");
        Write(m_src + "/2001/03.hol", "04\r\n11\r\n");
        Write(m_src + "/2001/03/16.txt", "a day file by its name");
        Write(m_src + "/12ab/01/01.pla", "year 12");
        fs::create_directories(m_src + "/1999");
        fs::create_directories(m_dst);
        ASSERT_EQ(mkfifo((m_src + "/2001/03/17.dia").c_str(), 0644), 0);  // not a regular file
    }
    void TearDown() override {
        StagedFile::FailWritesForTesting(0);
        StagedFile::FailCommitsForTesting(0);
        InjectFlushFaultForTesting(0);
    }

    static void Write(const std::string& path, const std::string& bytes) { TestDir::WriteBytes(path, bytes); }
    static std::string Read(const std::string& path) { return TestDir::ReadBytes(path); }
    // Everything below `root`: relative paths in sorted order, folders with '/'.
    static std::string Tree(const std::string& root) {
        std::vector<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(root)) {
            const std::string name = e.path().lexically_relative(root).string();
            names.push_back(e.is_directory() ? name + "/" : name);
        }
        std::sort(names.begin(), names.end());
        std::string all;
        for (const auto& n : names) all += n + "\n";
        return all;
    }

    static constexpr const char* kCopiedTree =
        "12ab/\n12ab/01/\n12ab/01/01.pla\n1999/\n2001/\n2001/03.hol\n2001/03/\n2001/03/15.dia\n2001/03/15.pla\n"
        "2001/03/16.txt\n";
    static constexpr std::size_t kCopiedFiles = 5;

    TestDir m_dir;
    std::string m_src = m_dir / "data";
    std::string m_dst = m_dir / "backup";
};

// A copy that could not be put in place is a failure, never a file copied; a flush before the
// renames that fails puts none of them in place.
TEST_F(CopyTreeTest, AFailedRenameOrFirstFlushReplacesNothing) {
    for (const char* fault : {"rename", "flush"}) {
        SCOPED_TRACE(fault);
        fs::remove_all(m_dst);
        Write(m_dst + "/2001/03/15.pla", "old plans");
        if (std::string(fault) == "rename")
            StagedFile::FailCommitsForTesting(EIO);
        else
            InjectFlushFaultForTesting(EIO);
        const CopyReport report = CopyTree(m_src, m_dst, 0);
        StagedFile::FailCommitsForTesting(0);
        EXPECT_EQ(report.nCopied, 0u);
        EXPECT_EQ(report.nFailed, kCopiedFiles);
        ASSERT_FALSE(report.failures.empty());
        EXPECT_EQ(report.failures[0].code, EIO);
        EXPECT_EQ(report.failures[0].step, std::string(fault) == "rename" ? "rename" : "syncfs");
        EXPECT_EQ(Read(m_dst + "/2001/03/15.pla"), "old plans");
        // Only the folders the copy made, no staged file left.
        EXPECT_EQ(Tree(m_dst), "12ab/\n12ab/01/\n1999/\n2001/\n2001/03/\n2001/03/15.pla\n");
    }
}

// A file where the destination's year folder should be fails once, for the year, not once for
// each file below it.
TEST_F(CopyTreeTest, AFileInPlaceOfTheYearFolderIsOneFailure) {
    Write(m_dst + "/2001", "a file");
    const CopyReport report = CopyTree(m_src, m_dst, 0);
    EXPECT_EQ(report.nCopied, 1u);  // 12ab/01/01.pla
    EXPECT_EQ(report.nFailed, 4u);  // 2001/03.hol and the three day files
    ASSERT_EQ(report.failures.size(), 1u) << ReportReasons(report);
    EXPECT_EQ(Read(m_dst + "/2001"), "a file");
}

TEST_F(CopyTreeTest, OnlyTheDataTreeIsCopied) {
    for (const std::string& dst : {m_dst, m_dir / "root/"}) {  // a drive's root ends with '/'
        SCOPED_TRACE(dst);
        fs::create_directories(dst);
        const CopyReport report = CopyTree(m_src, dst, 0);
        EXPECT_EQ(Tree(dst), kCopiedTree);
        EXPECT_EQ(report.nCopied, kCopiedFiles);
        EXPECT_EQ(report.nSkipped + report.nFailed + report.failures.size(), 0u) << ReportReasons(report);
        EXPECT_EQ(Read(dst + "/2001/03/15.dia"), "diary of the 15th");
        EXPECT_EQ(Read(dst + "/2001/03.hol"), "04\r\n11\r\n");
    }
}

TEST_F(CopyTreeTest, TheRootAsDestinationGetsTheYearsAtItsTop) {
    // The root of a file system of the test's own: a child that changed its root to the test's
    // folder copies into "/".
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        if (chroot(m_dir.Path().c_str()) != 0 || chdir("/") != 0) _exit(255);
        _exit(static_cast<int>(CopyTree("/data", "/", 0).nCopied));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 255) GTEST_SKIP() << "no chroot without root";
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(kCopiedFiles));
    EXPECT_EQ(Read(m_dir / "2001/03/15.pla"), "plans of the 15th");
    EXPECT_EQ(Read(m_dir / "12ab/01/01.pla"), "year 12");
}

TEST_F(CopyTreeTest, TheMergeReplacesWholeFilesAndDeletesNothing) {
    Write(m_dst + "/2001/03/15.dia", "older diary");
    Write(m_dst + "/2001/03/16.dia", "only in the backup");
    Write(m_dst + "/notes.txt", "the backup's own");
    chmod((m_dst + "/2001/03/15.dia").c_str(), 0600);
    struct stat source;
    ASSERT_EQ(stat((m_src + "/2001/03/15.dia").c_str(), &source), 0);
    // A reader that has the old file open keeps reading the old file: it is replaced, not
    // rewritten in place.
    FILE* reader = std::fopen((m_dst + "/2001/03/15.dia").c_str(), "rb");
    ASSERT_TRUE(reader);

    const CopyReport report = CopyTree(m_src, m_dst, 0);
    EXPECT_EQ(report.nCopied, kCopiedFiles);
    EXPECT_EQ(Read(m_dst + "/2001/03/15.dia"), "diary of the 15th");
    EXPECT_EQ(Read(m_dst + "/2001/03/16.dia"), "only in the backup");
    EXPECT_EQ(Read(m_dst + "/notes.txt"), "the backup's own");
    char old[32] = {};
    EXPECT_EQ(std::fread(old, 1, sizeof old - 1, reader), 11u);
    std::fclose(reader);
    EXPECT_STREQ(old, "older diary");

    struct stat copied;
    ASSERT_EQ(stat((m_dst + "/2001/03/15.dia").c_str(), &copied), 0);
    EXPECT_EQ(copied.st_mode & 0777, 0600u);  // the replaced file's mode
    EXPECT_EQ(copied.st_mtim.tv_sec, source.st_mtim.tv_sec);
    EXPECT_EQ(copied.st_mtim.tv_nsec, source.st_mtim.tv_nsec);
}

// Links in the destination are never followed, links in the source only inside the source
// tree: whatever the two folders hold, nothing outside the destination is written and nothing
// outside the source is read. Each refusal is in the report with its reason.
TEST_F(CopyTreeTest, LinksNeverLeadTheCopyOutOfItsTwoFolders) {
    const std::string outside = m_dir / "outside";
    struct Case {
        const char* name;
        std::function<void()> prepare;
        int code;          // of the one refusal
        const char* step;
        const char* path;  // below the test's folder
        std::size_t copied;
    };
    const Case cases[] = {
        {"a page of the destination linked to a file outside",
         [&] {
             Write(outside + "/bashrc", "the user's own");
             fs::create_directories(m_dst + "/2001/03");
             fs::create_symlink(outside + "/bashrc", m_dst + "/2001/03/15.pla");
         },
         EACCES, "follow link", "backup/2001/03/15.pla", kCopiedFiles - 1},
        {"a dangling link in the destination",
         [&] {
             fs::create_directories(m_dst + "/2001/03");
             fs::create_symlink(outside + "/new", m_dst + "/2001/03/15.pla");
         },
         EACCES, "follow link", "backup/2001/03/15.pla", kCopiedFiles - 1},
        {"a month folder of the destination linked outside",
         [&] {
             fs::create_directories(outside);
             fs::create_directories(m_dst + "/2001");
             fs::create_directory_symlink(outside, m_dst + "/2001/03");
         },
         EACCES, "follow link", "backup/2001/03", kCopiedFiles - 3},
        {"a year folder of the destination linked outside",
         [&] {
             fs::create_directories(outside);
             fs::create_directory_symlink(outside, m_dst + "/2001");
         },
         EACCES, "follow link", "backup/2001", kCopiedFiles - 4},
        {"a page of the source linked to a key outside",
         [&] {
             Write(outside + "/id_rsa", "secret");
             fs::create_symlink(outside + "/id_rsa", m_src + "/2001/03/18.pla");
         },
         EACCES, "follow link", "data/2001/03/18.pla", kCopiedFiles},
        {"a month folder of the source linked outside",
         [&] {
             Write(outside + "/01.pla", "secret");
             fs::create_directory_symlink(outside, m_src + "/2001/04");
         },
         EACCES, "follow link", "data/2001/04", kCopiedFiles},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(outside);
        c.prepare();
        const std::string before = Tree(m_dir / "outside");
        const CopyReport report = CopyTree(m_src, m_dst, 0);
        EXPECT_EQ(report.nCopied, c.copied);
        ASSERT_EQ(report.failures.size(), 1u) << ReportReasons(report);
        EXPECT_EQ(report.failures[0].code, c.code);
        EXPECT_EQ(report.failures[0].step, c.step);
        EXPECT_EQ(report.failures[0].path, m_dir / c.path);
        EXPECT_EQ(Tree(m_dir / "outside"), before);
        if (fs::exists(outside + "/bashrc")) {
            EXPECT_EQ(Read(outside + "/bashrc"), "the user's own");
        }
        EXPECT_FALSE(fs::exists(m_dst + "/2001/03/18.pla"));
        EXPECT_FALSE(fs::exists(m_dst + "/2001/04/01.pla"));
        fs::remove_all(m_dst);
        fs::remove_all(outside);
        fs::remove(m_src + "/2001/03/18.pla");
        fs::remove(m_src + "/2001/04");
        fs::create_directories(m_dst);
    }
}

TEST_F(CopyTreeTest, ALinkInsideTheSourceTreeIsFollowed) {
    fs::create_symlink("15.pla", m_src + "/2001/03/18.pla");
    fs::create_symlink(m_src + "/notes.txt", m_src + "/2001/03/19.pla");
    fs::create_directory_symlink("03", m_src + "/2001/04");
    const CopyReport report = CopyTree(m_src, m_dst, 0);
    EXPECT_TRUE(report.failures.empty()) << ReportReasons(report);
    EXPECT_EQ(report.nCopied, kCopiedFiles + 2 + 5);
    EXPECT_EQ(Read(m_dst + "/2001/03/18.pla"), "plans of the 15th");
    EXPECT_EQ(Read(m_dst + "/2001/03/19.pla"), "not copied");
    EXPECT_EQ(Read(m_dst + "/2001/04/15.dia"), "diary of the 15th");
    EXPECT_FALSE(fs::is_symlink(m_dst + "/2001/04"));
}

// A folder swapped for a link while the copy runs, in the source or in the destination.
TEST_F(CopyTreeTest, AFolderSwappedForALinkDuringTheCopyLeadsNowhere) {
    const std::string outside = m_dir / "outside";
    for (const char* name : {"15.dia", "15.pla", "16.txt"}) Write(outside + "/" + name, "secret");
    for (const bool inSource : {true, false}) {
        SCOPED_TRACE(inSource ? "source" : "destination");
        const std::string folder = (inSource ? m_src : m_dst) + "/2001/03";
        bool swapped = false;
        const CopyReport report = CopyTree(m_src, m_dst, 0, [&](std::size_t, std::size_t) {
            // Once the month folder is made in the destination, before its files.
            if (!swapped && fs::exists(m_dst + "/2001/03")) {
                fs::rename(folder, folder + ".old");
                fs::create_directory_symlink(outside, folder);
                swapped = true;
            }
            return true;
        });
        EXPECT_TRUE(swapped);
        EXPECT_FALSE(report.failures.empty());
        for (const IoStatus& failure : report.failures) {
            EXPECT_EQ(failure.code, EACCES) << failure.Message();
            EXPECT_EQ(failure.step, "follow link");
        }
        EXPECT_EQ(Tree(outside), "15.dia\n15.pla\n16.txt\n");
        EXPECT_EQ(Read(outside + "/15.pla"), "secret");
        EXPECT_EQ(Read(m_dst + "/2001/03.old/15.pla"), "");
        fs::remove(folder);
        fs::rename(folder + ".old", folder);
        fs::remove_all(m_dst);
        fs::create_directories(m_dst);
    }
}

// A copy never has a wider mode than its source: not the old destination's, not the umask's.
TEST_F(CopyTreeTest, ACopyIsNeverOpenerThanItsSource) {
    chmod((m_src + "/2001/03/15.dia").c_str(), 0600);
    chmod((m_src + "/2001/03/15.pla").c_str(), 0640);
    Write(m_dst + "/2001/03/15.dia", "older diary");
    chmod((m_dst + "/2001/03/15.dia").c_str(), 0666);
    const CopyReport report = CopyTree(m_src, m_dst, 0);
    EXPECT_EQ(report.nCopied, kCopiedFiles) << ReportReasons(report);
    const auto mode = [](const std::string& path) {
        struct stat st;
        return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 01000000u;
    };
    EXPECT_EQ(mode(m_dst + "/2001/03/15.dia"), 0600u);
    EXPECT_EQ(mode(m_dst + "/2001/03/15.pla") & ~0640u, 0u);
}

// The data folder as its own destination, whole or in part, under another path: nothing is
// written and every file stays as it was.
TEST_F(CopyTreeTest, ASourceThatIsItsOwnDestinationStaysAsItWas) {
    struct Case {
        const char* name;
        std::function<std::string()> prepare;  // returns the destination
        std::size_t copied;
        std::size_t skipped;
    };
    const Case cases[] = {
        {"the data folder through a link",
         [&] {
             fs::create_directory_symlink(m_src, m_dir / "link");
             return m_dir / "link/";
         },
         0, kCopiedFiles},
        {"a year folder linked into the backup",
         [&] {
             fs::create_directories(m_dst);
             fs::create_directory_symlink(m_src + "/2001", m_dst + "/2001");
             return m_dst;
         },
         1, 4},
        {"a page linked hard into the backup",
         [&] {
             fs::create_directories(m_dst + "/2001/03");
             fs::create_hard_link(m_src + "/2001/03/15.pla", m_dst + "/2001/03/15.pla");
             return m_dst;
         },
         4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = Tree(m_src);
        const std::string dst = c.prepare();
        const CopyReport report = CopyTree(m_src, dst, 0);
        EXPECT_EQ(report.nCopied, c.copied);
        EXPECT_EQ(report.nSkipped, c.skipped);
        EXPECT_TRUE(report.failures.empty()) << ReportReasons(report);
        EXPECT_EQ(Tree(m_src), before);  // no temporary file left either
        EXPECT_EQ(Read(m_src + "/2001/03/15.pla"), "plans of the 15th");
        EXPECT_EQ(fs::hard_link_count(m_src + "/2001/03/15.pla"), c.skipped == 1 ? 2u : 1u);
        fs::remove_all(m_dst);
        fs::remove(m_dir / "link");
    }
}

TEST_F(CopyTreeTest, AReadOnlyDestinationKeepsItsFiles) {
    Write(m_dst + "/2001/03/15.dia", "older diary");
    Write(m_dst + "/2001/03.hol", "older marks");
    chmod((m_dst + "/2001/03").c_str(), 0555);
    chmod((m_dst + "/2001/03.hol").c_str(), 0444);
    const auto copy = [&] {
        const CopyReport report = CopyTree(m_src, m_dst, 0);
        // The three files of the read-only folder cannot be made, the read-only file is not
        // replaced: each for want of permission.
        const auto count = [&](const char* step) {
            return std::count_if(report.failures.begin(), report.failures.end(),
                                 [&](const IoStatus& s) { return s.code == EACCES && s.step == step; });
        };
        return report.nFailed == 4 && report.nCopied == 1 && count("create") == 3 && count("open") == 1 ? 0 : 1;
    };
    int result = 0;
    if (geteuid() != 0) {
        result = copy();
    } else {
        // Permissions do not stop root: the copy runs in a child that gave root up.
        chmod(m_dir.Path().c_str(), 0777);
        fs::permissions(m_dst, fs::perms::all, fs::perm_options::add);
        fs::permissions(m_dst + "/2001", fs::perms::all, fs::perm_options::add);
        chmod((m_dst + "/2001/03/15.dia").c_str(), 0666);  // the folder, not the file, stops the child
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) _exit(setgid(65534) == 0 && setuid(65534) == 0 ? copy() : 255);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        result = WEXITSTATUS(status);
        ASSERT_NE(result, 255) << "could not give up root";
    }
    chmod((m_dst + "/2001/03").c_str(), 0755);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Tree(m_dst + "/2001/03"), "15.dia\n");
    EXPECT_EQ(Read(m_dst + "/2001/03/15.dia"), "older diary");
    EXPECT_EQ(Read(m_dst + "/2001/03.hol"), "older marks");
    EXPECT_EQ(Read(m_dst + "/12ab/01/01.pla"), "year 12");
}

TEST_F(CopyTreeTest, ASourceFileThatVanishesIsReportedAndTheRestCopied) {
    const std::string gone = "2001/03/15.dia";
    std::vector<std::size_t> calls;
    const CopyReport report = CopyTree(m_src, m_dst, 0, [&](std::size_t nDone, std::size_t nTotal) {
        EXPECT_EQ(nTotal, kCopiedFiles);
        calls.push_back(nDone);
        // Before the first file's turn, which may be this one's.
        if (nDone == 0) fs::remove(m_src + "/" + gone);
        return true;
    });
    // Before each file, then once more when all are read.
    EXPECT_EQ(calls, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(report.nCopied, kCopiedFiles - 1);
    EXPECT_EQ(report.nFailed, 1u);
    ASSERT_EQ(report.failures.size(), 1u);
    EXPECT_EQ(report.failures[0].code, ENOENT);
    EXPECT_EQ(report.failures[0].path, m_src + "/" + gone);
    EXPECT_FALSE(fs::exists(m_dst + "/" + gone));
}

TEST_F(CopyTreeTest, ACancelKeepsWhatWasCopiedAndLeavesTheRestOld) {
    Write(m_dst + "/2001/03/15.dia", "older diary");
    Write(m_dst + "/2001/03/15.pla", "older plans");
    const CopyReport report = CopyTree(m_src, m_dst, 0, [](std::size_t nDone, std::size_t) { return nDone < 2; });
    EXPECT_TRUE(report.bCancelled);
    EXPECT_EQ(report.nCopied, 2u);
    EXPECT_EQ(report.nNotReached, kCopiedFiles - 2);
    // Each file old or new, and no temporary file.
    const std::string tree = Tree(m_dst);
    EXPECT_EQ(tree.find("/."), std::string::npos) << tree;
    EXPECT_TRUE(Read(m_dst + "/2001/03/15.dia") == "older diary" ||
                Read(m_dst + "/2001/03/15.dia") == "diary of the 15th");
    EXPECT_TRUE(Read(m_dst + "/2001/03/15.pla") == "older plans" ||
                Read(m_dst + "/2001/03/15.pla") == "plans of the 15th");
}

// A destination that fills up during the copy: the files that fit are copied, each other one
// fails for want of space and its destination stays as it was.
class FullDestinationTest : public CopyTreeTest {
protected:
    void SetUp() override {
        CopyTreeTest::SetUp();
        for (int day = 1; day <= 28; ++day)
            Write(m_src + "/2001/02/" + (day < 10 ? "0" : "") + std::to_string(day) + ".dia", std::string(8192, 'x'));
        // A real small file system where the test may mount one (root, in a mount namespace of
        // its own); otherwise writes fail as on a full disk after the first few files.
        if (geteuid() == 0 && unshare(CLONE_NEWNS) == 0 &&
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
            mount("vv-small", m_dst.c_str(), "tmpfs", 0, "size=64k") == 0) {
            m_bMounted = true;
        } else {
            StagedFile::FailWritesForTesting(ENOSPC, 4);
        }
        Write(m_dst + "/2001/02/28.dia", "older diary");
    }
    void TearDown() override {
        if (m_bMounted) umount2(m_dst.c_str(), MNT_DETACH);
        CopyTreeTest::TearDown();
    }
    bool m_bMounted = false;
};

TEST_F(FullDestinationTest, FilesThatDoNotFitFailAndStayOld) {
    const CopyReport report = CopyTree(m_src, m_dst, 0);
    const std::size_t total = kCopiedFiles + 28;
    EXPECT_GT(report.nCopied, 0u);
    EXPECT_GT(report.nFailed, 0u);
    EXPECT_EQ(report.nCopied + report.nFailed, total);
    ASSERT_FALSE(report.failures.empty());
    for (const IoStatus& failure : report.failures) EXPECT_EQ(failure.code, ENOSPC) << failure.Message();
    const std::string tree = Tree(m_dst);
    EXPECT_EQ(tree.find("/."), std::string::npos) << tree;
    const std::string last = Read(m_dst + "/2001/02/28.dia");
    EXPECT_TRUE(last == "older diary" || last == std::string(8192, 'x'));
    if (!m_bMounted) {
        EXPECT_EQ(report.nCopied, 4u);
    }
}

}  // namespace

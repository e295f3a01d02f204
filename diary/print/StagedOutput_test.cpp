/*
 * Checks on real files that a staged file reaches its destination only through Commit, and that
 * giving up leaves the folder as it was. The fixture works in a test directory and lists its
 * names, which shows a leftover temporary file as well as a missing destination. The refusals are
 * told apart by their errno codes.
 */
#include "diary/print/StagedOutput.h"

#include "testing/TestDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class StagedOutputTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.ok()); }

    // Sorted, because a directory is listed in no fixed order; names that begin with a dot, as the
    // temporary file's does, are included.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(m_dir.Path())) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    // A short write counts as a failure too.
    static bool Write(StagedOutput& out, const std::string& bytes) {
        return write(out.fd(), bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }

    TestDir m_dir;
};

TEST_F(StagedOutputTest, TheDestinationChangesOnlyAtTheCommit) {
    const std::string pdf = m_dir / "out.pdf";
    TestDir::WriteBytes(pdf, "old");
    // 0640 is not what the common umask 022 would give a new file (0644), so the check at the end
    // shows that the mode was taken over from the old file.
    ASSERT_EQ(chmod(pdf.c_str(), 0640), 0);
    StagedOutput out;
    ASSERT_TRUE(out.Open(pdf).ok());
    ASSERT_TRUE(Write(out, "new content"));
    EXPECT_EQ(TestDir::ReadBytes(pdf), "old");
    EXPECT_EQ(Names().size(), 2u);  // the file and its temporary copy
    ASSERT_TRUE(out.Commit().ok());
    EXPECT_EQ(TestDir::ReadBytes(pdf), "new content");
    EXPECT_EQ(Names(), std::vector<std::string>{"out.pdf"});
    struct stat st;
    ASSERT_EQ(stat(pdf.c_str(), &st), 0);
    // The mask drops the file type bits from st_mode and leaves the permissions.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(StagedOutputTest, DiscardedOrDestroyedLeavesNothing) {
    const std::string pdf = m_dir / "out.pdf";
    {
        StagedOutput out;
        ASSERT_TRUE(out.Open(pdf).ok());
        ASSERT_TRUE(Write(out, "half"));
    }
    // The block's end destroyed the output uncommitted, and there was no destination before, so
    // the folder must be empty.
    EXPECT_TRUE(Names().empty());
    TestDir::WriteBytes(pdf, "old");
    StagedOutput out;
    ASSERT_TRUE(out.Open(pdf).ok());
    out.Discard();
    EXPECT_EQ(Names(), std::vector<std::string>{"out.pdf"});
    EXPECT_EQ(TestDir::ReadBytes(pdf), "old");
}

TEST_F(StagedOutputTest, ALinkIsWrittenThrough) {
    TestDir::WriteBytes(m_dir / "real.pdf", "old");
    // The link's target is relative, so it is resolved from the link's own folder.
    ASSERT_EQ(symlink("real.pdf", (m_dir / "link.pdf").c_str()), 0);
    StagedOutput out;
    ASSERT_TRUE(out.Open(m_dir / "link.pdf").ok());
    ASSERT_TRUE(Write(out, "new"));
    ASSERT_TRUE(out.Commit().ok());
    EXPECT_EQ(TestDir::ReadBytes(m_dir / "real.pdf"), "new");
    EXPECT_TRUE(std::filesystem::is_symlink(m_dir / "link.pdf"));
}

TEST_F(StagedOutputTest, RefusesWhatItMayNotReplace) {
    ASSERT_EQ(mkdir((m_dir / "folder.pdf").c_str(), 0755), 0);
    StagedOutput out;
    EXPECT_EQ(out.Open(m_dir / "folder.pdf").code, EISDIR);
    EXPECT_EQ(out.Open(m_dir / "missing/out.pdf").code, ENOENT);
    ASSERT_EQ(symlink("nowhere.pdf", (m_dir / "dangling.pdf").c_str()), 0);
    EXPECT_EQ(out.Open(m_dir / "dangling.pdf").code, ENOENT);
    // After the three refusals no descriptor may be left open.
    EXPECT_EQ(out.fd(), -1);

    // A file the user may not write, and a folder the user may not write in.
    const std::string locked = m_dir / "locked.pdf";
    TestDir::WriteBytes(locked, "theirs");
    ASSERT_EQ(chmod(locked.c_str(), 0444), 0);
    ASSERT_EQ(mkdir((m_dir / "closed").c_str(), 0555), 0);
    ASSERT_TRUE(TestDir::GiveToNonRoot(locked));
    ASSERT_TRUE(TestDir::GiveToNonRoot(m_dir / "closed"));
    // Root passes permission checks, so these opens must run as another user to be refused; the
    // returned 1 or 2 tells which of them was not.
    const int rc = m_dir.RunAsNonRoot([&] {
        StagedOutput mine;
        if (mine.Open(locked).code != EACCES) return 1;
        if (mine.Open(m_dir / "closed/out.pdf").code != EACCES) return 2;
        return 0;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(TestDir::ReadBytes(locked), "theirs");
}

}  // namespace

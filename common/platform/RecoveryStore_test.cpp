#include "common/platform/RecoveryStore.h"

#include "testing/TestDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class RecoveryStoreTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.ok());
        m_dir.SetXdgEnvironment();
    }
    std::vector<RecoveryEntry> List(const std::string& folder) {
        std::vector<RecoveryEntry> entries;
        const IoStatus status = ListRecovery(folder, &entries);
        EXPECT_TRUE(status.ok()) << status.Message();
        return entries;
    }

    TestDir m_dir;
};

TEST_F(RecoveryStoreTest, CopiesComeBackForTheirDataFolderOnly) {
    EXPECT_TRUE(List("/home/u/Diary").empty());  // no state folder yet
    // Any bytes: a folder name with a newline and a space, page text with NUL and CR LF.
    const std::string odd = "/home/u/My\nDiary ";
    const std::string text("\x93\xfa\x8b\x4c\r\n\0end", 9);
    ASSERT_TRUE(WriteRecovery("/home/u/Diary", "2001/03/15.pla", "first").ok());
    ASSERT_TRUE(WriteRecovery("/home/u/Diary", "2001/03/15.pla", "second").ok());  // replaces the first
    ASSERT_TRUE(WriteRecovery("/home/u/Diary", "2001/03.hol", "04\r\n").ok());
    ASSERT_TRUE(WriteRecovery(odd, "2001/03/15.dia", text).ok());

    const auto mine = List("/home/u/Diary");
    ASSERT_EQ(mine.size(), 2u);
    EXPECT_EQ(mine[0].relPath, "2001/03.hol");
    EXPECT_EQ(mine[0].bytes, "04\r\n");
    EXPECT_EQ(mine[1].relPath, "2001/03/15.pla");
    EXPECT_EQ(mine[1].bytes, "second");
    EXPECT_EQ(mine[1].folder, "/home/u/Diary");
    const auto other = List(odd);
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(other[0].bytes, text);
    EXPECT_TRUE(List("/home/u/Diar").empty());

    ASSERT_TRUE(RemoveRecovery(mine[1]).ok());
    ASSERT_EQ(List("/home/u/Diary").size(), 1u);
    EXPECT_TRUE(RemoveRecovery(mine[1]).ok());  // gone already
}

TEST_F(RecoveryStoreTest, TheStateFolderIsPrivateAndForeignFilesAreLeftOut) {
    ASSERT_TRUE(WriteRecovery("/d/Diary", "2001/03/15.pla", "text").ok());
    const std::string folder = RecoveryFolder();
    EXPECT_EQ(folder, m_dir / "state/Videvuva");
    struct stat st;
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A truncated copy and a file of someone else's naming are not copies.
    const auto entries = List("/d/Diary");
    ASSERT_EQ(entries.size(), 1u);
    const std::string whole = TestDir::ReadBytes(entries[0].file);
    TestDir::WriteBytes(entries[0].file, whole.substr(0, whole.size() - 3));
    TestDir::WriteBytes(folder + "/notes.txt", "mine");
    EXPECT_TRUE(List("/d/Diary").empty());
    EXPECT_EQ(TestDir::ReadBytes(folder + "/notes.txt"), "mine");
}

TEST_F(RecoveryStoreTest, ARelativeStateHomeIsIgnored) {
    m_dir.SetEnv("XDG_STATE_HOME", "relative");
    m_dir.SetEnv("HOME", m_dir.Path());
    EXPECT_EQ(RecoveryFolder(), m_dir / ".local/state/Videvuva");
}

}  // namespace

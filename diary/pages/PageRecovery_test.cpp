/*
 * Checks how recovery copies are matched to diary files, compared with them and written back. The
 * first test feeds paths straight to the path parser and its titles. The others use a fixture that
 * works in a temporary folder: they put copies into the recovery store, list them again, and
 * compare or save the listed entries against real files there.
 */
#include "diary/pages/PageRecovery.h"

#include "testing/TestDir.h"
#include "diary/pages/PaneKind.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace {

TEST(PageRecovery, OnlyTheDiarysOwnFilesAreTargets) {
    struct Case {
        const char* path;
        bool valid;
        std::string title;
    };
    // The accepted rows show that a title drops leading zeros (year 0999 becomes 999, month 03
    // becomes 3). The rejected ones each break one part of the path: month 13, day 32, a foreign
    // extension, a component too many, a folder that is no year or month, or a month without its
    // zero.
    const Case cases[] = {
        {"2001/03/15.pla", true, "2001年3月15日の予定"},
        {"0999/12/31.dia", true, "999年12月31日の日記"},
        {"2001/03.hol", true, "2001年3月の休日"},
        {"2001/13/15.pla", false, ""},
        {"2001/03/32.pla", false, ""},
        {"2001/03/15.txt", false, ""},
        {"2001/03/15.pla/x", false, ""},
        {"../../etc/15.pla", false, ""},
        {"2001/../15.pla", false, ""},
        {"/tmp/03/15.dia", false, ""},
        {"2001/3/15.pla", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const RecoveryTarget t = RecoveryTargetOf(c.path);
        EXPECT_EQ(t.valid, c.valid);
        if (c.valid) {
            EXPECT_EQ(RecoveryTitle(t), c.title);
        }
    }
}

class PageRecoveryFiles : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.ok());
        m_dir.SetXdgEnvironment();
        // SaveRecoveredText writes below the working directory, so the process has to stand in the
        // test folder; a failed ASSERT here keeps the test body from running elsewhere.
        ASSERT_EQ(chdir(m_dir.Path().c_str()), 0);
    }
    std::vector<RecoveryEntry> Kept() {
        std::vector<RecoveryEntry> kept;
        EXPECT_TRUE(ListRecovery(m_dir.Path(), &kept).ok());
        return kept;
    }
    TestDir m_dir;
};

TEST_F(PageRecoveryFiles, SavingPutsTheTextIntoItsFileAndDropsTheCopy) {
    const std::string folder = m_dir.Path();
    ASSERT_TRUE(WriteRecovery(folder, "2001/03/15.pla", "kept text").ok());
    ASSERT_TRUE(WriteRecovery(folder, "2002/04.hol", "04\r\n").ok());
    ASSERT_TRUE(WriteRecovery(folder, "../outside.pla", "never").ok());
    std::vector<RecoveryEntry> kept = Kept();
    // The indexes below rely on the listing being in path order, where '.' sorts before '2'.
    ASSERT_EQ(kept.size(), 3u);  // "../outside.pla", "2001/03/15.pla", "2002/04.hol"

    EXPECT_FALSE(FileChangedSinceRecovery(kept[1]));  // no file yet: nothing is lost
    TestDir::WriteBytes(m_dir / "2001/03/15.pla", "written later");
    EXPECT_TRUE(FileChangedSinceRecovery(kept[1]));
    for (const RecoveryEntry& e : {kept[1], kept[2]}) {
        const IoStatus status = SaveRecoveredText(e);
        EXPECT_TRUE(status.ok()) << status.Message();
    }
    EXPECT_EQ(TestDir::ReadBytes(m_dir / "2001/03/15.pla"), "kept text");
    EXPECT_EQ(TestDir::ReadBytes(m_dir / "2002/04.hol"), "04\r\n");
    // A file that is there but cannot be read differs, and says why.
    RecoveryEntry year = kept[2];
    // Saving the holidays above created the folder "2002", so this path now names a directory: it
    // exists, but reading it fails with EISDIR.
    year.relPath = "2002";
    IoStatus why;
    EXPECT_TRUE(FileChangedSinceRecovery(year, &why));
    EXPECT_EQ(why.code, EISDIR);
    EXPECT_EQ(SaveRecoveredText(kept[0]).code, EINVAL);
    EXPECT_EQ(TestDir::ReadBytes(m_dir / "../outside.pla"), "");
    // The two saved copies are gone, while the one refused with EINVAL is still kept.
    kept = Kept();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].relPath, "../outside.pla");
}

// Saving a copy asks only when its file was written after the copy was made: the file as the
// page had it loaded (other text than the copy's, naturally) is no reason to ask.
TEST_F(PageRecoveryFiles, OnlyAFileWrittenAfterTheCopyCountsAsChanged) {
    const std::string page = "2001/03/15.dia";
    TestDir::WriteBytes(m_dir / page, "as loaded");
    FileStamp loaded;
    // The stamp is taken before the copy is written, so the copy's base describes the file exactly
    // as it is on disk.
    ASSERT_TRUE(GetFileStamp(page, &loaded).ok());
    ASSERT_TRUE(WriteRecovery(m_dir.Path(), page, "as loaded, then typed", RecoveryBase::Of(loaded)).ok());
    const RecoveryEntry entry = Kept().at(0);
    EXPECT_FALSE(FileChangedSinceRecovery(entry));

    struct Case {
        const char* name;
        std::function<void()> change;
        bool changed;
    };
    // The cases run in order on one file and are all compared with the same entry, so each starts
    // from what the previous one left.
    const Case cases[] = {
        // Same length, same modification time put back: the file is still another one.
        {"rewritten alike", [&] {
             TestDir::WriteBytes(m_dir / "other", "as LOADED");
             ASSERT_EQ(rename((m_dir / "other").c_str(), page.c_str()), 0);
             const timespec times[2] = {{0, UTIME_OMIT}, {loaded.mtimeNs / 1000000000, loaded.mtimeNs % 1000000000}};
             ASSERT_EQ(utimensat(AT_FDCWD, page.c_str(), times, 0), 0);
         }, true},
        {"holding the copy's text", [&] { TestDir::WriteBytes(m_dir / page, "as loaded, then typed"); }, false},
        {"removed", [&] { ASSERT_EQ(unlink(page.c_str()), 0); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        EXPECT_EQ(FileChangedSinceRecovery(entry), c.changed);
    }
}

}  // namespace

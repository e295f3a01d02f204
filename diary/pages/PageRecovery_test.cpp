#include "diary/pages/PageRecovery.h"

#include "testing/TestDir.h"
#include "diary/pages/PaneKind.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

TEST(PageRecovery, OnlyTheDiarysOwnFilesAreTargets) {
    struct Case {
        const char* path;
        bool valid;
        std::string title;
    };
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

TEST(PageRecovery, SavingPutsTheTextIntoItsFileAndDropsTheCopy) {
    TestDir dir;
    ASSERT_TRUE(dir.ok());
    dir.SetXdgEnvironment();
    ASSERT_EQ(chdir((dir / "").c_str()), 0);
    ASSERT_TRUE(WriteRecovery("/d/Diary", "2001/03/15.pla", "kept text").ok());
    ASSERT_TRUE(WriteRecovery("/d/Diary", "2002/04.hol", "04\r\n").ok());
    ASSERT_TRUE(WriteRecovery("/d/Diary", "../outside.pla", "never").ok());
    std::vector<RecoveryEntry> kept;
    ASSERT_TRUE(ListRecovery("/d/Diary", &kept).ok());
    ASSERT_EQ(kept.size(), 3u);  // "../outside.pla", "2001/03/15.pla", "2002/04.hol"

    EXPECT_TRUE(FileDiffersFromRecovery(kept[1]) == false);  // no file yet: nothing is lost
    TestDir::WriteBytes(dir / "2001/03/15.pla", "written later");
    EXPECT_TRUE(FileDiffersFromRecovery(kept[1]));
    for (const RecoveryEntry& e : {kept[1], kept[2]}) {
        const IoStatus status = SaveRecoveredText(e);
        EXPECT_TRUE(status.ok()) << status.Message();
    }
    EXPECT_EQ(TestDir::ReadBytes(dir / "2001/03/15.pla"), "kept text");
    EXPECT_EQ(TestDir::ReadBytes(dir / "2002/04.hol"), "04\r\n");
    EXPECT_FALSE(FileDiffersFromRecovery(kept[1]));
    // A file that is there but cannot be read differs, and says why.
    RecoveryEntry folder = kept[2];
    folder.relPath = "2002";
    IoStatus why;
    EXPECT_TRUE(FileDiffersFromRecovery(folder, &why));
    EXPECT_EQ(why.code, EISDIR);
    EXPECT_EQ(SaveRecoveredText(kept[0]).code, EINVAL);
    EXPECT_EQ(TestDir::ReadBytes(dir / "../outside.pla"), "");
    ASSERT_TRUE(ListRecovery("/d/Diary", &kept).ok());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].relPath, "../outside.pla");
}

}  // namespace

/*
 * The first tests check names alone: which names count as conflict copies, and that sync tools'
 * own files never pass for dates. The ConflictCopiesTest cases then build a small tree with
 * relative paths, call TakeConflictCopies, and compare the result counts, the bytes written and
 * the tree left behind. Relative paths work because the current directory serves as the data
 * folder, which is also passed in absolute form.
 */
#include "diary/pages/ConflictCopies.h"

#include "common/platform/RecoveryStore.h"
#include "diary/pages/DataTreeNames.h"
#include "diary/pages/PageRecovery.h"
#include "diary/pages/SyncToolNames.h"
#include "testing/PageTestSupport.h"

namespace fs = std::filesystem;

namespace {

TEST(SyncToolNames, ConflictCopiesOfTheThreeTools) {
    struct Case {
        const char* name;
        const char* original;  // nullptr: no conflict copy
    };
    // The accepted names lose the marker and keep the extension. The refused ones each miss one
    // condition, such as the upper-case identifier, the name before the marker, or the word
    // "conflicted".
    const Case cases[] = {
        {"24.sync-conflict-20261220-151251-UHNOKFY.pla", "24.pla"},
        {"03.sync-conflict-20261220-151251-UHNOKFY.hol", "03.hol"},
        {"24 (conflicted copy 2026-12-20 151251).dia", "24.dia"},
        {"24 (Hana's conflicted copy 2026-12-20).pla", "24.pla"},
        {"24 (Hana のコンフリクトコピー 2026-12-20).pla", nullptr},
        {"24.sync-conflict-2026122-151251-UHNOKFY.pla", nullptr},  // seven digits of date
        {"24.sync-conflict-20261220-151251-uhnokfy.pla", nullptr},
        {".sync-conflict-20261220-151251-UHNOKFY.pla", nullptr},
        {"24 (copy 2026-12-20).pla", nullptr},
        {"24.pla", nullptr},
    };
    for (const Case& c : cases) {
        std::string original;
        EXPECT_EQ(ConflictCopyOriginal(c.name, &original), c.original != nullptr) << c.name;
        if (c.original) {
            EXPECT_EQ(original, c.original) << c.name;
        }
    }
}

// The sync tools' own files are none of the data tree's names: no page, no day of the index,
// nothing that import or export copies.
TEST(SyncToolNames, AListingHoldsAConflictCopyOnlyAsAFile) {
    const auto entry = [](const char* name, bool isFile) {
        DirEntry e;
        e.name = name;
        e.isFile = isFile;
        e.isFolder = !isFile;
        return e;
    };
    EXPECT_FALSE(HoldsConflictCopy({}));
    EXPECT_FALSE(HoldsConflictCopy({entry("24.pla", true), entry("25.dia", true), entry(".stfolder", false)}));
    EXPECT_TRUE(
        HoldsConflictCopy({entry("24.pla", true), entry("24.sync-conflict-20261220-151251-UHNOKFY.pla", true)}));
    EXPECT_TRUE(HoldsConflictCopy({entry("12 (conflicted copy 2026-12-20 151251).hol", true)}));
    // The name alone would match here; only isFile being false turns the answer around.
    EXPECT_FALSE(HoldsConflictCopy({entry("24.sync-conflict-20261220-151251-UHNOKFY.pla", false)}));
}

// Each name is tried at all three levels, both as a file and as a folder, because the rules differ
// by level and kind.
TEST(SyncToolNames, ToolFilesAreNeverPages) {
    for (const char* name : {".stfolder", ".stversions", ".stignore", ".syncthing.24.pla.tmp", "~syncthing~24.pla.tmp",
                             ".~lock.24.pla#"}) {
        EXPECT_TRUE(IsSyncToolFile(name)) << name;
        for (int level = 0; level < 3; ++level) {
            for (bool folder : {false, true}) {
                const DirEntry entry{name, folder, !folder};
                EXPECT_FALSE(DataTreeNames::IsDateFolder(level, entry)) << name;
                EXPECT_FALSE(DataTreeNames::IsDateFile(level, entry)) << name;
                // IsDateName may shorten the string it is given, so it gets a copy and never the
                // loop's name.
                std::string copy = name;
                // IsWantedEntry alone accepts any folder at levels 0 and 1, so only both answers
                // together say what the index would take.
                EXPECT_FALSE(DataTreeNames::IsWantedEntry(level, entry) && DataTreeNames::IsDateName(level, &copy))
                    << name;
            }
        }
    }
    EXPECT_FALSE(IsSyncToolFile("24.pla"));
    EXPECT_FALSE(IsSyncToolFile("stfolder"));
}

using ConflictCopiesTest = DataFolderTest;

// Covers two copies of one day from different tools, a copy of another day that must stay, and a
// month's holiday copy one folder higher.
TEST_F(ConflictCopiesTest, CopiesAreTakenInAndMovedIntoTheRecoveryStore) {
    fs::create_directories("2026/12");
    WriteBytes("2026/12/24.pla", "a\r\npage\r\n");
    WriteBytes("2026/12/24.sync-conflict-20261220-151251-UHNOKFY.pla", "a\r\ncopy\r\n");
    WriteBytes("2026/12/24 (conflicted copy 2026-12-20 151300).pla", "a\r\nsecond\r\n");
    WriteBytes("2026/12/25.sync-conflict-20261220-151251-UHNOKFY.pla", "other day\r\n");
    WriteBytes("2026/12.hol", "06\r\n13\r\n");
    WriteBytes("2026/12.sync-conflict-20261220-151251-UHNOKFY.hol", "06\r\n24\r\n");
    const std::string folder = fs::current_path().string();

    int taken = 0;
    bool copiesLeft = false;
    ASSERT_TRUE(TakeConflictCopies(folder, "2026/12/24.pla", &taken, &copiesLeft).ok());
    EXPECT_EQ(taken, 2);
    EXPECT_TRUE(copiesLeft);  // the 25th's
    // Copies are taken in byte order of their names. A space sorts before a dot, so "24
    // (conflicted ..." is merged before "24.sync-conflict-...", and "second" lands ahead of "copy"
    // although the time in its name is later.
    EXPECT_EQ(ReadBytes("2026/12/24.pla"), "a\r\npage\r\nsecond\r\ncopy\r\n");
    ASSERT_TRUE(TakeConflictCopies(folder, "2026/12.hol", &taken, &copiesLeft).ok());
    // The count starts again at 0 in each call, so this is 1 and not 3.
    EXPECT_EQ(taken, 1);
    // Only the holiday file's own folder, "2026", is listed; the 25th's copy lies in "2026/12" and
    // does not count here.
    EXPECT_FALSE(copiesLeft);
    EXPECT_EQ(ReadBytes("2026/12.hol"), "06\r\n13\r\n24\r\n");
    EXPECT_EQ(Tree(), "2026/\n2026/12.hol\n2026/12/\n2026/12/24.pla\n2026/12/25.sync-conflict-20261220-151251-UHNOKFY.pla\n");

    std::vector<RecoveryEntry> kept;
    ASSERT_TRUE(ListRecovery(folder, &kept).ok());
    // Two copies of the 24th and one of the holidays. The 25th's was never taken.
    ASSERT_EQ(kept.size(), 3u);
    for (const RecoveryEntry& e : kept) {
        // Entries keep the conflict copy's name, and the date must still be readable from it.
        const RecoveryTarget target = RecoveryTargetOf(e.relPath);
        EXPECT_TRUE(target.valid) << e.relPath;
        EXPECT_EQ(target.month, 12) << e.relPath;
    }
    std::string text;
    const auto copy = std::find_if(kept.begin(), kept.end(), [](const RecoveryEntry& e) {
        return e.relPath == "2026/12/24.sync-conflict-20261220-151251-UHNOKFY.pla";
    });
    ASSERT_NE(copy, kept.end());
    ASSERT_TRUE(ReadRecoveryText(*copy, &text).ok());
    EXPECT_EQ(text, "a\r\ncopy\r\n");
    EXPECT_EQ(RecoveryTargetOf(copy->relPath).day, 24);
}

TEST_F(ConflictCopiesTest, ACopyOfAPageThatIsGoneBecomesThePage) {
    fs::create_directories("2026/12");
    WriteBytes("2026/12/24 (Hana's conflicted copy 2026-12-20).dia", "copy\n");
    int taken = 0;
    // Starts as the opposite of the expected answer, so that the check proves the call set it.
    bool copiesLeft = true;
    ASSERT_TRUE(TakeConflictCopies(fs::current_path().string(), "2026/12/24.dia", &taken, &copiesLeft).ok());
    EXPECT_EQ(taken, 1);
    EXPECT_FALSE(copiesLeft);
    EXPECT_EQ(ReadBytes("2026/12/24.dia"), "copy\n");
    EXPECT_EQ(Tree(), "2026/\n2026/12/\n2026/12/24.dia\n");
}

// A page that cannot be written keeps the copy where it is.
TEST_F(ConflictCopiesTest, ACopyStaysWhenTheMergeCannotBeWritten) {
    // A folder occupies the page's own path, so the call fails before it reaches the recovery
    // store or the unlink.
    fs::create_directories("2026/12/24.pla");
    WriteBytes("2026/12/24.sync-conflict-20261220-151251-UHNOKFY.pla", "copy\r\n");
    int taken = 0;
    bool copiesLeft = false;
    EXPECT_FALSE(TakeConflictCopies(fs::current_path().string(), "2026/12/24.pla", &taken, &copiesLeft).ok());
    EXPECT_EQ(taken, 0);
    EXPECT_TRUE(copiesLeft);
    EXPECT_TRUE(fs::exists("2026/12/24.sync-conflict-20261220-151251-UHNOKFY.pla"));
}

}  // namespace

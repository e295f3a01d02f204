#include "diary/pages/DataTreeWatch.h"

#include "diary/pages/PageFile.h"
#include "testing/PageTestSupport.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace {

class DataTreeWatchTest : public DataFolderTest {
protected:
    void TearDown() override {
        DataTreeWatch::SetWatchLimitForTesting(0);
        g_bIndexUnwatched = 0;
        DataFolderTest::TearDown();
    }
    static bool Has(const std::vector<DataTreeWatch::Change>& changes, const std::string& folder,
                    const std::string& name) {
        return std::any_of(changes.begin(), changes.end(),
                           [&](const DataTreeWatch::Change& c) { return c.folder == folder && c.name == name; });
    }
};

// A month folder that appears with its files already in it (a sync tool makes both at once)
// is watched and reported itself: what came before its watch is not missed.
TEST_F(DataTreeWatchTest, FoldersThatAppearAreWatchedAndReported) {
    DataTreeWatch watch;
    ASSERT_TRUE(watch.Start().ok());
    EXPECT_EQ(watch.WatchCount(), 1u);
    g_bIndexStale = 0;
    fs::create_directories("2001/02");
    WriteBytes("2001/02/05.pla", "x");
    const auto changes = watch.ReadChanges();
    EXPECT_TRUE(watch.IsWatched("2001"));
    EXPECT_TRUE(watch.IsWatched("2001/02"));
    EXPECT_TRUE(Has(changes, "2001/02", "") || Has(changes, "2001/02", "05.pla"));
    EXPECT_EQ(g_bIndexStale, 1);
    EXPECT_TRUE(watch.ReadChanges().empty());
}

TEST_F(DataTreeWatchTest, PagesReplacedElsewhereAreReportedAndMarkTheIndex) {
    fs::create_directories("2001/02");
    fs::create_directories("notes/2001");
    DataTreeWatch watch;
    ASSERT_TRUE(watch.Start().ok());
    EXPECT_EQ(watch.WatchCount(), 3u);  // ".", "2001", "2001/02": nothing outside the tree
    EXPECT_FALSE(watch.IsWatched("notes"));

    // A sync tool's temporary file is no page: the index stays as it is.
    g_bIndexStale = 0;
    WriteBytes("2001/02/.syncthing.05.pla.tmp", "x");
    auto changes = watch.ReadChanges();
    EXPECT_TRUE(Has(changes, "2001/02", ".syncthing.05.pla.tmp"));
    EXPECT_EQ(g_bIndexStale, 0);

    fs::rename("2001/02/.syncthing.05.pla.tmp", "2001/02/05.pla");
    changes = watch.ReadChanges();
    EXPECT_TRUE(Has(changes, "2001/02", "05.pla"));
    EXPECT_EQ(g_bIndexStale, 1);

    // Written in place, and deleted.
    g_bIndexStale = 0;
    WriteBytes("2001/02/05.pla", "yy");
    EXPECT_TRUE(Has(watch.ReadChanges(), "2001/02", "05.pla"));
    fs::remove("2001/02/05.pla");
    EXPECT_TRUE(Has(watch.ReadChanges(), "2001/02", "05.pla"));
    EXPECT_EQ(g_bIndexStale, 1);

    // A month folder removed loses its watch; made again, it is watched again.
    fs::remove_all("2001/02");
    watch.ReadChanges();
    EXPECT_FALSE(watch.IsWatched("2001/02"));
    fs::create_directories("2001/02");
    watch.ReadChanges();
    EXPECT_TRUE(watch.IsWatched("2001/02"));
}

// A folder noted as holding no conflict copies stays noted only until a change is read in it
// or its watch ends; one that is not watched cannot be noted (nothing would tell of a copy).
TEST_F(DataTreeWatchTest, AFolderWithoutCopiesIsForgottenAtItsNextChange) {
    fs::create_directories("2001/02");
    fs::create_directories("notes");
    DataTreeWatch watch;
    ASSERT_TRUE(watch.Start().ok());
    watch.NoteWithoutConflictCopies("2001/02");
    watch.NoteWithoutConflictCopies("2001");
    watch.NoteWithoutConflictCopies("notes");
    EXPECT_TRUE(watch.IsWithoutConflictCopies("2001/02"));
    EXPECT_FALSE(watch.IsWithoutConflictCopies("notes"));
    EXPECT_TRUE(watch.ReadChanges().empty());
    EXPECT_TRUE(watch.IsWithoutConflictCopies("2001/02"));

    WriteBytes("2001/02/05.sync-conflict-20261220-151251-UHNOKFY.pla", "x");
    watch.ReadChanges();
    EXPECT_FALSE(watch.IsWithoutConflictCopies("2001/02"));
    EXPECT_TRUE(watch.IsWithoutConflictCopies("2001"));

    watch.NoteWithoutConflictCopies("2001/02");
    fs::remove_all("2001/02");
    watch.ReadChanges();
    EXPECT_FALSE(watch.IsWatched("2001/02"));
    EXPECT_FALSE(watch.IsWithoutConflictCopies("2001/02"));
    EXPECT_FALSE(watch.IsWithoutConflictCopies("2001"));  // its month folder went
}

// Past the limit the shown days' folders still follow their files, and the index counts as
// stale at every search.
TEST_F(DataTreeWatchTest, PastTheLimitTheShownFoldersAreWatchedFirst) {
    for (const char* month : {"2001/01", "2001/02", "2001/03", "2001/04"}) fs::create_directories(month);
    DataTreeWatch::SetWatchLimitForTesting(4);
    DataTreeWatch watch;
    ASSERT_TRUE(watch.Start().ok());
    EXPECT_TRUE(watch.LimitReached());
    EXPECT_EQ(g_bIndexUnwatched, 1);
    EXPECT_FALSE(watch.IsWatched("2001/04"));
    watch.WatchShown({"2001/04", "2002/01"});
    EXPECT_TRUE(watch.IsWatched("2001/04"));
    EXPECT_EQ(watch.WatchCount(), 4u);
    WriteBytes("2001/04/05.pla", "x");
    EXPECT_TRUE(Has(watch.ReadChanges(), "2001/04", "05.pla"));
    // The day with no folder yet is watched through the data folder.
    fs::create_directories("2002/01");
    watch.ReadChanges();
    EXPECT_TRUE(watch.IsWatched("2002"));
}

}  // namespace

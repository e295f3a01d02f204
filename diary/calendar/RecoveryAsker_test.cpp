#include "diary/calendar/RecoveryAsker.h"

#include "common/platform/RecoveryStore.h"
#include "testing/TestDir.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

struct CountingUser : SaveAsker {
    SaveChoice AskAfterFailedSave(const FailedWrite&) override {
        ++asked;
        return SaveChoice::Cancel;
    }
    int asked = 0;
};

FailedWrite PageWrite() {
    FailedWrite w;
    w.label = "予定";
    w.day.Set(2001, 3, 15);
    w.path = "2001/03/15.pla";
    w.bytes = "typed";
    w.status = IoStatus::Failure(ENOSPC, "write", w.path);
    w.bCanStay = true;
    return w;
}

TEST(RecoveryAsker, AsksUntilTheEndThenKeepsCopiesWithoutAsking) {
    TestDir dir;
    ASSERT_TRUE(dir.ok());
    dir.SetXdgEnvironment();
    CountingUser user;
    RecoveryAsker asker(user);
    int answers = 0;
    asker.SetAfterAnswer([&] { ++answers; });

    EXPECT_EQ(asker.AskAfterFailedSave(PageWrite()), SaveChoice::Cancel);
    EXPECT_EQ(user.asked, 1);
    EXPECT_EQ(answers, 1);

    asker.EndWithoutAsking("/home/u/Diary");
    EXPECT_EQ(asker.AskAfterFailedSave(PageWrite()), SaveChoice::Discard);
    EXPECT_EQ(user.asked, 1);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(asker.RecoveredCount(), 1);
    std::vector<RecoveryEntry> kept;
    ASSERT_TRUE(ListRecovery("/home/u/Diary", &kept).ok());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].relPath, "2001/03/15.pla");
    EXPECT_EQ(kept[0].bytes, "typed");

    // Where no copy can be kept either, the user is still asked.
    TestDir::WriteBytes(dir / "blocked", "a file");
    dir.SetEnv("XDG_STATE_HOME", dir / "blocked");
    EXPECT_EQ(asker.AskAfterFailedSave(PageWrite()), SaveChoice::Cancel);
    EXPECT_EQ(user.asked, 2);
    EXPECT_EQ(asker.RecoveredCount(), 1);
}

}  // namespace

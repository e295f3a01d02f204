#include "diary/calendar/RecoveryAsker.h"

#include "common/platform/RecoveryStore.h"
#include "testing/TestDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

namespace {

// The user: answers `answer`, after `during` (what happens while the box is open), and notes
// what the store held when asked.
struct FakeUser : SaveAsker {
    SaveChoice AskAfterFailedSave(const FailedWrite&) override {
        ++asked;
        std::vector<RecoveryEntry> kept;
        keptWhenAsked = ListRecovery("/home/u/Diary", &kept).ok() ? kept.size() : 99;
        if (during) during();
        return answer;
    }
    SaveChoice answer = SaveChoice::Cancel;
    std::function<void()> during;
    int asked = 0;
    std::size_t keptWhenAsked = 0;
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

class RecoveryAskerTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.ok());
        m_dir.SetXdgEnvironment();
        SetRecoveryFallbackForTesting(m_dir / "fallback");
        m_asker.SetDataFolder("/home/u/Diary");
        m_asker.SetAfterAnswer([this] { ++m_answers; });
    }
    void TearDown() override { SetRecoveryFallbackForTesting({}); }
    std::string Kept() {
        std::vector<RecoveryEntry> kept;
        EXPECT_TRUE(ListRecovery("/home/u/Diary", &kept).ok());
        if (kept.size() != 1) return "(" + std::to_string(kept.size()) + " copies)";
        std::string text;
        EXPECT_TRUE(ReadRecoveryText(kept[0], &text).ok());
        return text;
    }

    TestDir m_dir;
    FakeUser m_user;
    RecoveryAsker m_asker{m_user};
    int m_answers = 0;
};

// The copy is there before the box opens; it stays while the text stays in the window (the
// user stayed), and goes when the text is written or the user drops it.
TEST_F(RecoveryAskerTest, TheCopyIsWrittenBeforeTheUserIsAsked) {
    EXPECT_EQ(m_asker.AskAfterFailedSave(PageWrite()), SaveChoice::Cancel);
    EXPECT_EQ(m_user.asked, 1);
    EXPECT_EQ(m_user.keptWhenAsked, 1u);
    EXPECT_EQ(m_answers, 1);
    EXPECT_EQ(Kept(), "typed");

    m_user.answer = SaveChoice::Retry;
    EXPECT_EQ(m_asker.AskAfterFailedSave(PageWrite()), SaveChoice::Retry);
    EXPECT_EQ(Kept(), "typed");
    m_asker.WrittenAfterAsking(PageWrite());
    EXPECT_EQ(Kept(), "(0 copies)");

    m_user.answer = SaveChoice::Discard;
    EXPECT_EQ(m_asker.AskAfterFailedSave(PageWrite()), SaveChoice::Discard);
    EXPECT_EQ(m_user.keptWhenAsked, 1u);
    EXPECT_EQ(Kept(), "(0 copies)");
    EXPECT_EQ(m_asker.RecoveredCount(), 0);
}

TEST_F(RecoveryAskerTest, AtTheEndCopiesAreKeptWithoutAsking) {
    m_asker.EndWithoutAsking();
    EXPECT_EQ(m_asker.AskAfterFailedSave(PageWrite()), SaveChoice::Discard);
    EXPECT_EQ(m_user.asked, 0);
    EXPECT_EQ(m_answers, 0);
    EXPECT_EQ(m_asker.RecoveredCount(), 1);
    EXPECT_EQ(Kept(), "typed");
}

// An end while the box is open: whatever the box was answered with (it was closed), the text
// is dropped from the window and its copy kept.
TEST_F(RecoveryAskerTest, AnEndWhileTheBoxIsOpenKeepsTheCopy) {
    m_user.answer = SaveChoice::Retry;
    m_user.during = [this] {
        EXPECT_TRUE(m_asker.IsAskingWithCopy());
        m_asker.EndWithoutAsking();
    };
    EXPECT_EQ(m_asker.AskAfterFailedSave(PageWrite()), SaveChoice::Discard);
    EXPECT_FALSE(m_asker.IsAsking());
    EXPECT_EQ(m_answers, 1);
    EXPECT_EQ(Kept(), "typed");
}

// Where no copy can be kept, the user is asked even at the end, and an end then waits.
TEST_F(RecoveryAskerTest, WithoutACopyTheUserIsStillAsked) {
    TestDir::WriteBytes(m_dir / "blocked", "a file");
    m_dir.SetEnv("XDG_STATE_HOME", m_dir / "blocked");
    m_dir.SetEnv("HOME", m_dir / "blocked");
    TestDir::WriteBytes(m_dir / "fallback", "a file");
    m_user.during = [this] { EXPECT_FALSE(m_asker.IsAskingWithCopy()); };
    m_asker.EndWithoutAsking();
    EXPECT_EQ(m_asker.AskAfterFailedSave(PageWrite()), SaveChoice::Cancel);
    EXPECT_EQ(m_user.asked, 1);
    EXPECT_EQ(m_asker.RecoveredCount(), 0);
}

}  // namespace

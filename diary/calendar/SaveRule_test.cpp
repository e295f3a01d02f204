#include "diary/calendar/SaveRule.h"
#include "testing/TestDay.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <deque>
#include <string>
#include <vector>

namespace {

// Answers from a script and keeps what it was asked.
struct Asker : SaveAsker {
    SaveChoice AskAfterFailedSave(const FailedWrite& write) override {
        asked.push_back(write);
        const SaveChoice answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void WrittenAfterAsking(const FailedWrite&) override { ++writtenAfterAsking; }
    std::deque<SaveChoice> answers;
    std::vector<FailedWrite> asked;
    int writtenAfterAsking = 0;
};

// Every answer to a write that fails once, where the user may stay and where not.
TEST(SaveOrAsk, EachAnswerWhereStayingIsAndIsNotOffered) {
    struct Case {
        const char* name;
        SaveChoice answer;
        bool canStay;
        bool done;
        int tries;
        bool discarded;
        int writtenAfterAsking;
    };
    const Case cases[] = {
        {"retry, stay offered", SaveChoice::Retry, true, true, 2, false, 1},
        {"retry, no stay", SaveChoice::Retry, false, true, 2, false, 1},
        {"discard, stay offered", SaveChoice::Discard, true, true, 1, true, 0},
        {"discard, no stay", SaveChoice::Discard, false, true, 1, true, 0},
        {"cancel, stay offered: the caller stays", SaveChoice::Cancel, true, false, 1, false, 0},
        {"cancel, no stay: tried again", SaveChoice::Cancel, false, true, 2, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Asker asker;
        asker.answers = {c.answer};
        int tries = 0;
        bool discarded = false;
        FailedWrite what;
        what.bCanStay = c.canStay;
        const bool done = SaveOrAsk(
            [&] { return ++tries == 1 ? IoStatus::Failure(ENOSPC, "write", "2001/03/15.pla") : IoStatus::Success(); },
            [&] { discarded = true; }, [] { return std::string("text"); }, what, asker);
        EXPECT_EQ(done, c.done);
        EXPECT_EQ(tries, c.tries);
        EXPECT_EQ(discarded, c.discarded);
        ASSERT_EQ(asker.asked.size(), 1u);
        EXPECT_EQ(asker.asked[0].status.code, ENOSPC);
        EXPECT_EQ(asker.asked[0].bytes, "text");
        EXPECT_EQ(asker.writtenAfterAsking, c.writtenAfterAsking);
    }
    // A write that succeeds asks nothing.
    Asker asker;
    int tries = 0;
    EXPECT_TRUE(SaveOrAsk([&] { ++tries; return IoStatus::Success(); }, [] {}, {}, FailedWrite{}, asker));
    EXPECT_EQ(tries, 1);
    EXPECT_TRUE(asker.asked.empty());
}

// A Cancel that was not offered (a holiday write cannot be called off) is not a loss: the
// write is tried again.
TEST(SaveOrAsk, CancelWhereItWasNotOfferedTriesAgain) {
    Asker asker;
    asker.answers = {SaveChoice::Cancel, SaveChoice::Retry};
    int tries = 0;
    bool discarded = false;
    FailedWrite what;
    what.what = FailedWrite::What::Holidays;
    what.bCanStay = false;
    const bool done = SaveOrAsk(
        [&] { return ++tries < 3 ? IoStatus::Failure(EACCES, "rename", "2001/03.hol") : IoStatus::Success(); },
        [&] { discarded = true; }, [] { return std::string("04\r\n"); }, what, asker);
    EXPECT_TRUE(done);
    EXPECT_EQ(tries, 3);
    EXPECT_FALSE(discarded);
    ASSERT_EQ(asker.asked.size(), 2u);
    EXPECT_EQ(asker.asked[0].status.code, EACCES);
    EXPECT_EQ(asker.asked[0].bytes, "04\r\n");
}

// The page box and the holiday box are laid out alike: what, the file, the reason with its
// step, and what each button does; Cancel is named only where it is offered.
TEST(FailedWriteMessage, NamesTheDayOrTheMonthTheFileTheReasonAndTheButtons) {
    FailedWrite page;
    page.label = "予定";
    page.day = Day(2001, 2, 5);
    page.path = "2001/02/05.pla";
    page.status = IoStatus::Failure(ENOTDIR, "mkdir", "2001");
    page.bCanStay = true;
    EXPECT_EQ(FailedWriteMessage(page),
              "2001年2月5日の予定を保存できませんでした。\n"
              "ファイル: 2001/02/05.pla\n"
              "理由: フォルダーを作成できませんでした（フォルダーのあるべき場所にファイルがあります）\n\n"
              "原因を取り除いて［再試行］を押すと、もう一度保存します。\n"
              "［破棄］を押すと、このページの変更を捨てます（ファイルは前の内容のままです）。\n"
              "［キャンセル］を押すと、保存せずにこの日のページに戻ります。");

    FailedWrite holidays;
    holidays.what = FailedWrite::What::Holidays;
    holidays.day = Day(2001, 3, 1);
    holidays.path = "2001/03.hol";
    holidays.status = IoStatus::Failure(ENOSPC, "write", "2001/.03.hol.XXXXXX");
    EXPECT_EQ(FailedWriteMessage(holidays),
              "2001年3月の休日を保存できませんでした。\n"
              "ファイル: 2001/03.hol\n"
              "理由: ファイルに書き込めませんでした（ディスクの空きがありません）\n\n"
              "原因を取り除いて［再試行］を押すと、もう一度保存します。\n"
              "［破棄］を押すと、この休日の変更を捨てます（ファイルは前の内容のままです）。");
}

}  // namespace

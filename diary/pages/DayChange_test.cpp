/*
 * Drives DayChange with two fake page views and a scripted asker that all append to one log, so
 * that a test can compare the order of saves, questions, discards and clears across both views
 * with a list. The fake rows fail on demand, and the asker answers from a queue and keeps a copy
 * of every failed write it was shown. The tests cover a save without failure, the showing of new
 * days, the place of the caret, and the answers to a failed save.
 */
#include "diary/pages/DayChange.h"
#include "testing/TestDay.h"

#include "diary/pages/PaneKind.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <deque>
#include <string>
#include <vector>

namespace {

// What happened, in order, across both fake views and the asker: "P1 save", "D2 discard",
// "ask D1", "P clear", "P show".
using Log = std::vector<std::string>;

// A page view of three rows; a row listed in `failing` fails to save as often as it is listed.
class FakeRows : public PageRows {
public:
    FakeRows(int kind, Log& log) : m_nKind(kind), m_log(log) {}

    int Kind() const override { return m_nKind; }
    IoStatus SaveRow(int nRow) override {
        m_log.push_back(Name(nRow) + " save");
        // One entry is used up per failed try, so {2, 2} lets row 2 fail twice and succeed at the
        // third save.
        for (auto it = failing.begin(); it != failing.end(); ++it) {
            if (*it == nRow) {
                failing.erase(it);
                // ENOSPC is the code the failure test looks for in the writes that reach the
                // asker.
                return IoStatus::Failure(ENOSPC, "write", "2001/03/15." + std::string(PaneExtension(m_nKind)));
            }
        }
        return IoStatus::Success();
    }
    std::string UnsavedBytes(int nRow) const override { return "text of " + Name(nRow); }
    void DiscardRow(int nRow) override { m_log.push_back(Name(nRow) + " discard"); }
    // Rows 0 to 2 show 14 to 16 March, so a day number less 14 gives the row back.
    CalDate RowDay(int nRow) const override { return Day(2001, 3, 14 + nRow); }
    void ClearRows() override { m_log.push_back(Prefix() + " clear"); }
    void ShowDays(int nCurRow, const CalDate* pDays, const CalDate& today) override {
        // Only the middle day goes into the log, enough to tell which days were passed on.
        m_log.push_back(Prefix() + " show " + std::to_string(nCurRow) + " " + std::to_string(pDays[1].DayNumber()) +
                        " today " + std::to_string(today.DayNumber()));
    }
    void RepaintCaptions(const CalDate*, const CalDate& today) override {
        m_log.push_back(Prefix() + " captions today " + std::to_string(today.DayNumber()));
    }
    void FocusCurrentPage(int nStart, int nEnd) override {
        m_log.push_back(Prefix() + " focus " + std::to_string(nStart) + " " + std::to_string(nEnd));
    }

    std::vector<int> failing;

private:
    std::string Prefix() const { return m_nKind == KindPlans ? "P" : "D"; }
    std::string Name(int nRow) const { return Prefix() + std::to_string(nRow); }

    int m_nKind;
    Log& m_log;
};

// Answers the failures from a script and keeps what it was shown.
class ScriptedAsker : public SaveAsker {
public:
    explicit ScriptedAsker(Log& log) : m_log(log) {}

    SaveChoice AskAfterFailedSave(const FailedWrite& write) override {
        m_log.push_back("ask " + write.label + " " + std::to_string(write.day.DayNumber()));
        asked.push_back(write);
        // With the script used up the answer is Cancel, so a failure that a case did not foresee
        // ends the save.
        if (answers.empty()) return SaveChoice::Cancel;
        const SaveChoice answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::deque<SaveChoice> answers;
    std::vector<FailedWrite> asked;

private:
    Log& m_log;
};

struct DayChangeTest : testing::Test {
    // The log comes first because members are built in the order of declaration, and the fakes and
    // the asker keep a reference to it.
    Log log;
    FakeRows plans{KindPlans, log};
    FakeRows diary{KindDiary, log};
    ScriptedAsker asker{log};
    DayChange road{asker};

    void SetUp() override { road.SetViews(&plans, &diary); }
};

TEST_F(DayChangeTest, BothViewsAreWrittenBeforeEitherIsEmptied) {
    EXPECT_TRUE(road.SavePages(true));
    // All six saves come before the first clear, plans before diary.
    EXPECT_EQ(log, (Log{"P0 save", "P1 save", "P2 save", "D0 save", "D1 save", "D2 save", "P clear", "D clear"}));
    EXPECT_TRUE(asker.asked.empty());
}

TEST_F(DayChangeTest, ShowingLoadsBothViewsAndFocusGoesToThePlans) {
    CalDate days[3] = {Day(2001, 3, 19), Day(2001, 3, 20), Day(2001, 3, 21)};
    road.ShowDays(1, days, Day(2001, 3, 15));
    // A default target leads to the start of the plans.
    road.FocusCurrentPage({});
    road.RepaintCaptions(days, Day(2001, 3, 16));
    EXPECT_EQ(log, (Log{"P show 1 20 today 15", "D show 1 20 today 15", "P focus 0 0", "P captions today 16",
                        "D captions today 16"}));
}

// A search hit names the page and bytes; the focus goes there alone, without the plans first.
TEST_F(DayChangeTest, TheCaretGoesToTheTargetsPageOnly) {
    struct Case {
        CaretTarget caret;
        const char* focus;
    };
    const Case cases[] = {
        {{0, 0, 0}, "P focus 0 0"},
        {{0, 3, 7}, "P focus 3 7"},
        {{1, 6, 12}, "D focus 6 12"},
        {{2, 6, 12}, "P focus 0 0"},  // no such kind: the start of the plans
        {{-1, 1, 2}, "P focus 0 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focus);
        // The fixture lives through all the cases, so each has to start from an empty log.
        log.clear();
        road.FocusCurrentPage(c.caret);
        EXPECT_EQ(log, (Log{c.focus}));
    }
}

// One rule for a failed page: what the user answers and what then happens to the change of day.
TEST_F(DayChangeTest, AFailedPageIsPutToTheUser) {
    struct Case {
        const char* name;
        // Rows that fail, one entry for each failure; the answers below are used in the order of
        // the questions.
        std::vector<int> plansFailing;
        std::vector<int> diaryFailing;
        std::vector<SaveChoice> answers;
        // What SavePages returns: false once the user cancels, and the expected log then holds no
        // clear.
        bool saved;
        Log log;
    };
    const Case cases[] = {
        {"Cancel on the diary stops everything, the plans stay written and shown",
         {},
         {1},
         {SaveChoice::Cancel},
         false,
         {"P0 save", "P1 save", "P2 save", "D0 save", "D1 save", "ask 日記 15"}},
        {"Retry writes it and goes on",
         {1},
         {},
         {SaveChoice::Retry},
         true,
         {"P0 save", "P1 save", "ask 予定 15", "P1 save", "P2 save", "D0 save", "D1 save", "D2 save", "P clear",
          "D clear"}},
        {"a second failure asks again",
         {2, 2},
         {},
         {SaveChoice::Retry, SaveChoice::Cancel},
         false,
         {"P0 save", "P1 save", "P2 save", "ask 予定 16", "P2 save", "ask 予定 16"}},
        {"Discard drops that change and goes on",
         {0},
         {2},
         {SaveChoice::Discard, SaveChoice::Discard},
         true,
         {"P0 save", "ask 予定 14", "P0 discard", "P1 save", "P2 save", "D0 save", "D1 save", "D2 save", "ask 日記 16",
          "D2 discard", "P clear", "D clear"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        plans.failing = c.plansFailing;
        diary.failing = c.diaryFailing;
        asker.answers.assign(c.answers.begin(), c.answers.end());
        asker.asked.clear();
        EXPECT_EQ(road.SavePages(true), c.saved);
        EXPECT_EQ(log, c.log);
        for (const FailedWrite& w : asker.asked) {
            EXPECT_TRUE(w.bCanStay);
            EXPECT_EQ(w.what, FailedWrite::What::Page);
            // SaveRows leaves the status and the unsaved bytes unset; SaveOrAsk has to fill them
            // in before it asks.
            EXPECT_EQ(w.status.code, ENOSPC);
            // For a diary page of the 16th this is "text of D2", as 16 less 14 is row 2.
            EXPECT_EQ(w.bytes, std::string("text of ") + (w.label == "予定" ? "P" : "D") +
                                   std::to_string(w.day.DayNumber() - 14));
            EXPECT_EQ(w.path, "2001/03/" + std::to_string(w.day.DayNumber()) + (w.label == "予定" ? ".pla" : ".dia"));
        }
    }
}

}  // namespace

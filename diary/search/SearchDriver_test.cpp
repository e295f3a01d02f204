/*
 * Checks both ends of a search without an index or page files. The first test builds requests from
 * table rows and compares their fields; the second feeds hand-written keys to FoundDay. Both name
 * the running case with SCOPED_TRACE, so a failure inside the loops shows which row it belongs to.
 */
#include "diary/search/SearchDriver.h"
#include "testing/TestDay.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SearchDriver, ARequestStartsAtThePageUsedLastOrAtAnEnd) {
    const CalDate pageDates[3] = {Day(2001, 3, 14), Day(2001, 3, 15), Day(2001, 3, 16)};
    // Kind 1, row 2, selection 3 to 7: the values all differ, so two fields swapped in Request
    // would show.
    const SearchDriver::StartPage diaryRow2{1, 2, 3, 7};
    // Row 3 is the first one past the end of pageDates.
    const SearchDriver::StartPage badRow{0, 3, 1, 1};
    struct Case {
        const char* name;
        const SearchDriver::StartPage* from;
        bool restart;  // as the command asks
        bool wantRestart;
        int kind, start, end;
        const CalDate* day;  // nullptr: not looked at
    };
    const Case cases[] = {
        {"from the page's selection on its row's day", &diaryRow2, false, false, 1, 3, 7, &pageDates[2]},
        {"the command's restart kept", &diaryRow2, true, true, 1, 3, 7, &pageDates[2]},
        {"no page used yet: from an end", nullptr, false, true, 0, 0, 0, nullptr},
        {"a row that is none: from an end", &badRow, false, true, 0, 0, 0, nullptr},
    };
    // The four cases run under each mix of direction and jump, 16 requests in all, since neither
    // flag may change where a request starts.
    for (bool forward : {true, false}) {
        for (bool jump : {true, false}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.name) + (forward ? " forward" : " backward") + (jump ? " jump" : ""));
                const SearchRequest req = SearchDriver::Request(forward, c.restart, jump, c.from, pageDates);
                EXPECT_EQ(req.bForward, forward);
                EXPECT_EQ(req.bJumpOnly, jump);
                EXPECT_EQ(req.bRestart, c.wantRestart);
                EXPECT_EQ(req.nKind, c.kind);
                EXPECT_EQ(req.nStart, c.start);
                EXPECT_EQ(req.nEnd, c.end);
                EXPECT_TRUE(req.strText.empty());
                // A request that starts from an end returns before startDay is set, so there is no
                // day to compare.
                if (c.day) {
                    EXPECT_EQ(req.startDay.year, c.day->year);
                    EXPECT_EQ(req.startDay.month, c.day->month);
                    EXPECT_EQ(req.startDay.DayNumber(), c.day->DayNumber());
                }
            }
        }
    }
}

TEST(SearchDriver, TheFoundKeyIsTheDayShown) {
    struct Case {
        const char* key;
        bool invalid;
        int year, month, day;
    };
    // 1752/09/05 lies in the gap of the British change of calendar, where 2 September was followed
    // by 14 September, the first day valid again.
    const Case cases[] = {
        {"2001/03/15", false, 2001, 3, 15}, {"0001/01/01", false, 1, 1, 1},   {"1752/09/14", false, 1752, 9, 14},
        {"9999/12/31", false, 9999, 12, 31}, {"2001/02/30", true, 0, 0, 0},   {"1752/09/05", true, 0, 0, 0},
        {"0000/01/05", true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        SearchRequest hit;
        hit.strKey = c.key;
        const CalDate day = SearchDriver::FoundDay(hit);
        EXPECT_EQ(day.invalid != 0, c.invalid);
        // The zeros in the rows of invalid keys only fill the table.
        if (!c.invalid) {
            EXPECT_EQ(day.year, c.year);
            EXPECT_EQ(day.month, c.month);
            EXPECT_EQ(day.DayNumber(), c.day);
        }
    }
}

}  // namespace

/*
 * Checks how a range is cut into frames, where a month's days stand in its grid, and the dates and
 * texts used for a print request. Frames runs a planner to its end and turns what it hands out
 * into strings, so that a table of cases can state whole plans. The edge dates come from the
 * calendar: September 1752, where the 2nd is followed by the 14th, and its first and last days, 1
 * January of the year 1 and 31 December 9999.
 */
#include "diary/print/SheetPlanner.h"
#include "testing/TestDay.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Prints DayNumber, the date's own number, not the position in the month: the third day of
// September 1752 comes out as 1752-09-14.
std::string Iso(const CalDate& d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.DayNumber());
    return buf;
}

// Each frame as "first day..last day" of its days, with the places: "2026-01-01..2026-01-03 4,5,6".
std::vector<std::string> Frames(const CalDate& from, const CalDate& to, SheetLayout layout) {
    SheetPlanner planner(from, to, layout);
    std::vector<std::string> out;
    SheetFrame frame;
    while (planner.Next(&frame)) {
        // front and back need a frame with at least one day, which Next promises whenever it
        // returns true.
        std::string s = Iso(frame.days.front()) + ".." + Iso(frame.days.back());
        std::string places;
        for (int slot : frame.places) places += (places.empty() ? " " : ",") + std::to_string(slot);
        out.push_back(s + places);
        // A place belongs to the day at the same index, so the two lists must be equally long.
        EXPECT_EQ(frame.days.size(), frame.places.size());
    }
    return out;
}

struct PlanCase {
    const char* what;
    CalDate from, to;
    SheetLayout layout;
    std::vector<std::string> frames;
};

TEST(SheetPlanner, WhichDaysGoOnWhichSheet) {
    // The 1752 week is full with seven days: 30 and 31 August, then 1, 2, 14, 15 and 16 September.
    // Month places count positions from 1, so 30 September 1752 has place 19.
    const PlanCase cases[] = {
        {"one day a sheet", Day(2026, 1, 30), Day(2026, 2, 1), SheetLayout::Day,
         {"2026-01-30..2026-01-30 0", "2026-01-31..2026-01-31 0", "2026-02-01..2026-02-01 0"}},
        // 1 January 2026 is a Thursday: the first week holds only Thursday to Saturday.
        {"weeks from Sunday, cut to the range", Day(2026, 1, 1), Day(2026, 1, 12), SheetLayout::Week,
         {"2026-01-01..2026-01-03 4,5,6", "2026-01-04..2026-01-10 0,1,2,3,4,5,6", "2026-01-11..2026-01-12 0,1"}},
        {"a week across the turn of a year", Day(2025, 12, 28), Day(2026, 1, 3), SheetLayout::Week,
         {"2025-12-28..2026-01-03 0,1,2,3,4,5,6"}},
        // Wednesday 2 September 1752 is followed by Thursday the 14th.
        {"the week of the calendar change", Day(1752, 8, 30), Day(1752, 9, 16), SheetLayout::Week,
         {"1752-08-30..1752-09-16 0,1,2,3,4,5,6"}},
        {"months, positions as places", Day(2026, 1, 30), Day(2026, 2, 2), SheetLayout::Month,
         {"2026-01-30..2026-01-31 30,31", "2026-02-01..2026-02-02 1,2"}},
        {"September 1752 has 19 positions", Day(1752, 9, 1), Day(1752, 9, 30), SheetLayout::Month,
         {"1752-09-01..1752-09-30 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19"}},
        {"one day", Day(2026, 3, 4), Day(2026, 3, 4), SheetLayout::Week, {"2026-03-04..2026-03-04 3"}},
        {"the range backwards has nothing", Day(2026, 3, 5), Day(2026, 3, 4), SheetLayout::Day, {}},
        {"the last days of the calendar", Day(9999, 12, 30), Day(9999, 12, 31), SheetLayout::Week,
         {"9999-12-30..9999-12-31 4,5"}},
        // 1 January of the year 1 is a Saturday: its week has no days before it.
        {"the first days of the calendar", Day(1, 1, 1), Day(1, 1, 2), SheetLayout::Week,
         {"0001-01-01..0001-01-01 6", "0001-01-02..0001-01-02 0"}},
    };
    for (const PlanCase& c : cases) {
        EXPECT_EQ(Frames(c.from, c.to, c.layout), c.frames) << c.what;
    }
}

TEST(SheetPlanner, InvalidEndsGiveNothing) {
    CalDate bad;
    // 30 February does not exist, so Set must mark the date invalid; the test rests on that and
    // stops here if it fails.
    bad.Set(2026, 2, 30);
    ASSERT_TRUE(bad.invalid);
    SheetFrame frame;
    // One bad end is enough to end the walk before the first frame, whichever end it is.
    EXPECT_FALSE(SheetPlanner(bad, Day(2026, 3, 1), SheetLayout::Day).Next(&frame));
    EXPECT_FALSE(SheetPlanner(Day(2026, 3, 1), bad, SheetLayout::Day).Next(&frame));
}

TEST(SheetPlanner, CountsTheFramesOfLongRanges) {
    // 2026 starts on a Thursday and ends on a Thursday: 53 weeks touch it.
    EXPECT_EQ(SheetPlanner(Day(2026, 1, 1), Day(2026, 12, 31), SheetLayout::Week).CountFrames(), 53);
    // A day sheet holds one day, so the count is the length of the year, and 2026 is not a leap
    // year.
    EXPECT_EQ(SheetPlanner(Day(2026, 1, 1), Day(2026, 12, 31), SheetLayout::Day).CountFrames(), 365);
    // 1995 to 2024 are 30 years of 12 months, which makes 360 sheets.
    EXPECT_EQ(SheetPlanner(Day(1995, 1, 1), Day(2024, 12, 31), SheetLayout::Month).CountFrames(), 360);
    // 1752 lost eleven days.
    EXPECT_EQ(SheetPlanner(Day(1752, 1, 1), Day(1752, 12, 31), SheetLayout::Day).CountFrames(), 355);
    // Counting leaves the planner where it was.
    SheetPlanner planner(Day(2026, 1, 1), Day(2026, 1, 31), SheetLayout::Week);
    // 1 to 3, 4 to 10, 11 to 17, 18 to 24 and 25 to 31 January make five weeks.
    EXPECT_EQ(planner.CountFrames(), 5);
    SheetFrame frame;
    // Had the count used up the planner itself, this call would return false.
    ASSERT_TRUE(planner.Next(&frame));
    EXPECT_EQ(frame.days.front().DayNumber(), 1);
}

TEST(SheetPlanner, MonthGridCells) {
    // February 2026 begins on a Sunday and fills four rows exactly; August 2026 begins on a
    // Saturday and needs six.
    EXPECT_EQ(MonthRows(Day(2026, 2, 1)), 4);
    EXPECT_EQ(MonthRows(Day(2026, 8, 1)), 6);
    // January 2026 starts on a Thursday (4): its last cell is 4 + 31 − 1 = 34, and 34 / 7 + 1 = 5.
    EXPECT_EQ(MonthRows(Day(2026, 1, 1)), 5);
    EXPECT_EQ(MonthCellIndex(Day(2026, 8, 1), 1), 6);
    EXPECT_EQ(MonthCellIndex(Day(2026, 8, 1), 31), 36);
    // September 1752: 1 is a Tuesday, position 19 (the 30th) a Saturday.
    EXPECT_EQ(MonthCellIndex(Day(1752, 9, 1), 19) % 7, 6);
    // The month's length here is its 19 positions, so the last cell is 2 + 19 − 1 = 20 and three
    // rows are enough.
    EXPECT_EQ(MonthRows(Day(1752, 9, 1)), 3);
}

TEST(PrintRequest, TheWeekAndTheMonthOfADay) {
    struct Case {
        CalDate day;
        bool week;
        CalDate from, to;
    };
    // Weeks are cut where the calendar ends: 1 January of the year 1 is a Saturday and makes a
    // week alone, and the last week stops at Friday, 31 December 9999.
    const Case cases[] = {
        {Day(2026, 1, 1), true, Day(2025, 12, 28), Day(2026, 1, 3)},
        {Day(2026, 1, 4), true, Day(2026, 1, 4), Day(2026, 1, 10)},
        {Day(2026, 1, 10), true, Day(2026, 1, 4), Day(2026, 1, 10)},
        {Day(1752, 9, 14), true, Day(1752, 8, 30), Day(1752, 9, 16)},
        {Day(1, 1, 3), true, Day(1, 1, 2), Day(1, 1, 8)},
        {Day(1, 1, 1), true, Day(1, 1, 1), Day(1, 1, 1)},
        {Day(9999, 12, 30), true, Day(9999, 12, 26), Day(9999, 12, 31)},
        {Day(2026, 2, 14), false, Day(2026, 2, 1), Day(2026, 2, 28)},
        {Day(1752, 9, 2), false, Day(1752, 9, 1), Day(1752, 9, 30)},
    };
    for (const Case& c : cases) {
        CalDate from, to;
        (c.week ? WeekOf : MonthOf)(c.day, &from, &to);
        // Days are compared by their keys, and the key of the day asked about is printed to tell
        // which case failed.
        EXPECT_EQ(DayKey(from), DayKey(c.from)) << DayKey(c.day);
        EXPECT_EQ(DayKey(to), DayKey(c.to)) << DayKey(c.day);
    }
}

TEST(PrintRequest, Texts) {
    EXPECT_EQ(SheetDayText(Day(2026, 1, 5)), "2026年1月5日（月）");
    EXPECT_EQ(SheetDayText(Day(1752, 9, 14)), "1752年9月14日（木）");
    EXPECT_EQ(RangeText(Day(999, 1, 1), Day(2026, 12, 31)), "999年1月1日〜2026年12月31日");
    // Keys must keep the order of the days across the gap, as the planner compares them to find
    // the range's end.
    EXPECT_LT(DayKey(Day(1752, 9, 2)), DayKey(Day(1752, 9, 14)));
    EXPECT_EQ(NextDay(Day(1752, 9, 2)).DayNumber(), 14);
    // The day after the last one is invalid, which is what stops the planner's loop there.
    EXPECT_TRUE(NextDay(Day(9999, 12, 31)).invalid);
}

}  // namespace

/*
 * Checks the month grid's numbers without a window: cell rectangles, labels, hit testing and
 * marks. Most tests take a layout from LayoutOf, built with fixed cell sizes, and ExpectAt
 * compares positions as columns and rows, where row 0 is the title, row 1 the weekday header and
 * row 2 the first week.
 */
#include "diary/calendar/MonthLayout.h"

#include "testing/CalendarTestSupport.h"
#include "diary/calendar/HolidayStore.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

// Stays outside the unnamed namespace: GoogleTest finds PrintTo by argument-dependent lookup in
// the namespace of CellRect, and failures would otherwise not print the four edges.
void PrintTo(const CellRect& r, std::ostream* os) {
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

// The same sizes that RowHeight(12) and ColWidth(6) give.
constexpr int kH = 16;  // row height
constexpr int kW = 18;  // column width

MonthLayout LayoutOf(int year, int month) {
    CalDate date;
    date.Set(year, month, 1);
    MonthLayout layout;
    layout.Init(kH, kW);
    layout.Rebuild(date);
    return layout;
}

// Column and row of the cell of a position.
void ExpectAt(const MonthLayout& layout, int position, int column, int row) {
    const CellRect& r = layout.cell(position - 1).cellRect;
    EXPECT_EQ(column * kW, r.left) << "position " << position;
    EXPECT_EQ(row * kH, r.top) << "position " << position;
}

TEST(MonthLayout, MetricsFromTheFont) {
    EXPECT_EQ(17, MonthLayout::RowHeight(13));  // 13 * 4 / 3, truncated
    EXPECT_EQ(16, MonthLayout::RowHeight(12));
    EXPECT_EQ(18, MonthLayout::ColWidth(6));
    const MonthLayout layout = LayoutOf(2001, 3);
    EXPECT_EQ(7 * kW, layout.width());
    EXPECT_EQ(8 * kH, layout.height());
}

TEST(MonthLayout, CellAreasOfSetRect) {
    DayCell cell;
    cell.SetRect(36, 48, 18, 16);
    // The right edge is 36 + 18 = 54, but the bottom is 48 + 16 - 1 = 63, one less than the full
    // height.
    EXPECT_EQ((CellRect{36, 48, 54, 63}), cell.cellRect);
    EXPECT_EQ((CellRect{38, 49, 54, 63}), cell.textRect);
    EXPECT_EQ((CellRect{37, 49, 53, 62}), cell.innerRect);
}

TEST(MonthLayout, TitleAndHeaders) {
    const MonthLayout layout = LayoutOf(2001, 3);
    EXPECT_EQ("2001年 3月", layout.title().text);
    EXPECT_EQ(0, layout.title().useColour);
    EXPECT_EQ((CellRect{0, 0, 7 * kW, kH - 1}), layout.title().cellRect);
    EXPECT_EQ("日", layout.sunHead().text);
    EXPECT_EQ(kColourRed, layout.sunHead().colour);
    EXPECT_EQ(1, layout.sunHead().useColour);
    EXPECT_EQ((CellRect{0, kH, kW, 2 * kH - 1}), layout.sunHead().cellRect);
    EXPECT_EQ("月 火 水 木 金 土", layout.weekHead().text);
    EXPECT_EQ(kColourBlue, layout.weekHead().colour);
    EXPECT_EQ(1, layout.weekHead().useColour);
    EXPECT_EQ((CellRect{kW, kH, 7 * kW, 2 * kH - 1}), layout.weekHead().cellRect);
    // The title pads the year to four places and the month to two, so year 1 gets three leading
    // spaces.
    EXPECT_EQ("   1年 1月", LayoutOf(1, 1).title().text);
}

TEST(MonthLayout, December2001FillsSixWeekRows) {
    // The 1st is a Saturday, the latest start possible: position 31 is cell 6 + 30 = 36 from the
    // first Sunday, hence column 1 of the sixth week row.
    const MonthLayout layout = LayoutOf(2001, 12);
    EXPECT_EQ(31, layout.dayCount());
    ExpectAt(layout, 1, 6, 2);
    ExpectAt(layout, 2, 0, 3);
    ExpectAt(layout, 31, 1, 7);
}

TEST(MonthLayout, February2009FillsRowsTwoToFive) {
    // The opposite extreme: 28 days starting on a Sunday fill four whole rows, and position 28 is
    // cell 27, column 6, row 3 + 2.
    const MonthLayout layout = LayoutOf(2009, 2);
    EXPECT_EQ(28, layout.dayCount());
    ExpectAt(layout, 1, 0, 2);
    ExpectAt(layout, 28, 6, 5);
}

TEST(MonthLayout, September1752LabelsAndTheNextMonthRelabels) {
    CalDate date;
    date.Set(1752, 9, 1);
    MonthLayout layout;
    layout.Init(kH, kW);
    layout.Rebuild(date);
    EXPECT_TRUE(layout.sep1752Labels());
    // 30 days less the eleven skipped ones, 3 to 13.
    ASSERT_EQ(19, layout.dayCount());
    std::string labels;
    for (int i = 0; i < layout.dayCount(); ++i) labels += layout.cell(i).text + " ";
    EXPECT_EQ("1 2 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 ", labels);
    ExpectAt(layout, 1, 2, 2);  // Tuesday
    // Positions run on without a gap although the labels jump: 2 + 3 - 1 = 4.
    ExpectAt(layout, 3, 4, 2);  // the 14th, Thursday, same row

    // The same layout object is rebuilt on purpose; a new one would have the labels 1 to 31 from
    // Init and would not show that Rebuild restores them.
    date.Set(1752, 10, 1);
    layout.Rebuild(date);
    EXPECT_FALSE(layout.sep1752Labels());
    ASSERT_EQ(31, layout.dayCount());
    for (int i = 0; i < 31; ++i) EXPECT_EQ(std::to_string(i + 1), layout.cell(i).text);
}

TEST(MonthLayout, HitTestExcludesRightAndBottomEdges) {
    const MonthLayout layout = LayoutOf(2001, 3);  // 1 March is a Thursday
    const CellRect r = layout.cell(0).cellRect;    // column 4, row 2
    EXPECT_EQ(1, layout.HitTest(r.left, r.top));
    EXPECT_EQ(1, layout.HitTest(r.right - 1, r.bottom - 1));
    EXPECT_EQ(2, layout.HitTest(r.right, r.top));    // the next column's cell
    // The bottom edge is already one short of the row height and is itself excluded, so a
    // one-pixel gap separates the rows, while columns touch.
    EXPECT_EQ(0, layout.HitTest(r.left, r.bottom));  // the row's last pixel line is no cell
    EXPECT_EQ(0, layout.HitTest(5, 5));              // title
    EXPECT_EQ(0, layout.HitTest(kW + 5, kH + 5));    // header
    EXPECT_EQ(0, layout.HitTest(5, 2 * kH + 5));     // empty cell before the 1st
    // Cells beyond the month are not hit, even where an earlier month had a day.
    const CellRect last = layout.cell(30).cellRect;
    CalDate february;
    february.Set(2001, 2, 1);
    // The copy keeps March's rectangles for positions 29 to 31, since Rebuild moves just the 28
    // cells of February. The 0 below therefore comes from the day count limiting HitTest, not from
    // a cleared rectangle.
    MonthLayout shorter = layout;
    shorter.Rebuild(february);
    EXPECT_EQ(28, shorter.dayCount());
    EXPECT_EQ(0, shorter.HitTest(last.left + 1, last.top + 1));
}

TEST(MonthLayout, MarksFollowTheHolidays) {
    const CalendarTestFolder folder;
    ASSERT_TRUE(folder.ok());
    MonthLayout layout = LayoutOf(2001, 3);
    MonthHolidays holidays;
    CalDate march;
    march.Set(2001, 3, 1);
    holidays.LoadHolidays(march);  // no file in the test's folder: the Sundays
    ASSERT_FALSE(holidays.dirty());
    layout.SetMarks(holidays);
    for (int p = 1; p <= 31; ++p) {
        const DayCell& cell = layout.cell(p - 1);
        // Rebuild gives the day cells the red colour whether marked or not; useColour alone tells
        // a marked day.
        EXPECT_EQ(kColourRed, cell.colour);
        EXPECT_EQ((p % 7 == 4) ? 1 : 0, cell.useColour) << "position " << p;  // 4, 11, 18, 25
    }
    // One plain day goes on and one Sunday goes off, so SetMarks has to clear flags as well as set
    // them.
    holidays.ToggleColour(3);
    holidays.ToggleColour(4);
    layout.SetMarks(holidays);
    EXPECT_EQ(1, layout.cell(2).useColour);
    EXPECT_EQ(0, layout.cell(3).useColour);
}

}  // namespace

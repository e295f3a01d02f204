/*
 * Runs the calendar model against a recording fake instead of a window and checks what it changes,
 * paints, asks and writes to disk. The fixture sets up a test folder, initialises one model and
 * hands it the same fake as sink, page views and save asker. Each test moves the model by dates,
 * clicks or commands, then compares the program-wide dates, the cells, the fake's records and the
 * bytes of the holiday files. Two parameterised suites do this from tables, one for showing a date
 * and one for moves. The expected values take today to be Thursday 2001-03-15, and files are named
 * by relative paths such as 2001/03.hol.
 */
#include "diary/calendar/CalendarModel.h"

#include "common/platform/FileSystem.h"
#include "testing/CalendarTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// These sizes go to Init and are also the unit of the hand-computed clicks: row 0 of a grid is the
// title, row 1 the header, and the weeks start at y = 2 * kH.
constexpr int kH = 16;
constexpr int kW = 18;

// Records what the calendar asks of the window: the grids' painting, the page views, and the
// user when a holiday file cannot be written.
class FakeSink : public CalendarSink, public CalendarPages, public SaveAsker {
public:
    // The days are held by value, so an earlier record keeps its dates when a later move changes
    // the array that pDays points to.
    struct Shown {
        int curRow;
        CalDate days[3];
    };

    // A false answer stands for the user choosing to stay on a page that could not be saved; the
    // model must then leave the selection and the grids as they were.
    bool SavePages(bool bClear) override {
        saveFlags.push_back(bClear);
        return savePagesAnswer;
    }
    void ShowDays(int nCurRow, const CalDate* pDays, const CalDate& today) override {
        shown.push_back({nCurRow, {pDays[0], pDays[1], pDays[2]}});
        shownToday = today;
    }
    void FocusCurrentPage(const CaretTarget& caret) override {
        ++focusCalls;
        lastCaret = caret;
    }
    // The dates passed here are ignored; tests count the calls to see that a changed holiday flag
    // repaints the captions once and an unchanged one not at all.
    void RepaintCaptions(const CalDate*, const CalDate&) override { ++captionRepaints; }
    void GridChanged(int grid) override { gridsChanged.push_back(grid); }
    void CellChanged(int grid, int position) override { cellsChanged.push_back({grid, position}); }
    // Finds the grid from the month of the failed write, or leaves -1 when no grid shows it. With
    // no callback set the answer is Discard; otherwise the callback runs first, so it can clear
    // the obstacle on disk before its true is turned into Retry.
    SaveChoice AskAfterFailedSave(const FailedWrite& write) override {
        int grid = -1;
        for (int i = 0; i < 3; ++i) {
            if (g_gridDates[i].SameMonth(write.day)) grid = i;
        }
        failures.push_back({grid, write.path, write.status});
        return onHolidayFailure && onHolidayFailure() ? SaveChoice::Retry : SaveChoice::Discard;
    }

    struct Failure {
        int grid;
        std::string path;
        IoStatus status;
    };

    bool savePagesAnswer = true;
    std::vector<bool> saveFlags;
    std::vector<Shown> shown;
    CalDate shownToday;
    int focusCalls = 0;
    CaretTarget lastCaret;
    int captionRepaints = 0;
    std::vector<int> gridsChanged;
    std::vector<std::pair<int, int>> cellsChanged;
    std::vector<Failure> failures;
    // Plays the user's part when a holiday file fails: true asks for a retry, false discards the
    // change.
    std::function<bool()> onHolidayFailure;
};

CalDate Date(int y, int m, int d) {
    CalDate date;
    date.Set(y, m, d);
    return date;
}

// Prints the day's number, not its index, so 14 September 1752 reads as 14 although it is the
// third day of that month. Days that do not exist get a suffix, which lets the tables expect an
// invalid row as plain text.
std::string Text(const CalDate& d) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d%s", d.year, d.month, d.DayNumber(),
                  d.invalid ? " (invalid)" : "");
    return buffer;
}

// Each month is followed by a blank, the last one too, so expected strings must end with a space.
std::string GridMonths() {
    std::string text;
    for (const CalDate& d : g_gridDates) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%04d-%02d ", d.year, d.month);
        text += buffer;
    }
    return text;
}

// A failed read comes back as its message in angle brackets, so a comparison with expected file
// contents fails and shows the reason instead of looking like an empty file.
std::string ReadText(const std::string& path) {
    std::string bytes;
    const IoStatus status = ReadWholeFile(path, &bytes);
    return status.ok() ? bytes : "<" + status.Message() + ">";
}

// Member order matters: the model holds references to the sink, so the sink must be declared
// before it and outlive it. The folder comes first, so it is there before the model is built and
// goes away last.
class CalendarModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its folder.
        ASSERT_TRUE(m_folder.ok());
        m_model.Init(kH, kW);
    }

    // Clicks the middle of the day numbered `day` in grid `grid`.
    bool ClickDay(int grid, int day, bool ctrl = false) {
        // Turns the day number into a position, because the two differ in September 1752: day 14
        // is position 3. Positions count from 1 and cells from 0, so that day is cell(2).
        const int p = DayIndexFromNumber(day, g_gridDates[grid].isSep1752);
        const CellRect& r = m_model.layout(grid).cell(p - 1).cellRect;
        return m_model.Click(grid, (r.left + r.right) / 2, (r.top + r.bottom) / 2, ctrl);
    }

    void ExpectRows(int curRow, const char* d0, const char* d1, const char* d2) {
        // Checks the latest hand-over to the page views. A failed assertion here leaves only this
        // helper, not the test that called it.
        ASSERT_FALSE(m_sink.shown.empty());
        const FakeSink::Shown& s = m_sink.shown.back();
        EXPECT_EQ(curRow, s.curRow);
        EXPECT_EQ(d0, Text(s.days[0]));
        EXPECT_EQ(d1, Text(s.days[1]));
        EXPECT_EQ(d2, Text(s.days[2]));
    }

    CalendarTestFolder m_folder;
    FakeSink m_sink;
    CalendarModel m_model{m_sink, m_sink, m_sink};
};

TEST_F(CalendarModelTest, ASecondModelLeavesTheProgramWideDatesAlone) {
    CalDate day;
    day.Set(2001, 5, 20);
    ASSERT_TRUE(m_model.ShowDate(nullptr));
    ASSERT_TRUE(m_model.ShowDate(&day));
    EXPECT_EQ("2001-03-15", Text(m_sink.shownToday));  // the pages are handed today
    // Building a second model must not reset the dates the first one has set, since both work on
    // the same program-wide variables.
    FakeSink other;
    const CalendarModel second{other, other, other};
    EXPECT_EQ("2001-05-20", Text(g_selDate));
    EXPECT_EQ("2001-03-15", Text(g_today));
    EXPECT_EQ("2001-04 2001-05 2001-06 ", GridMonths());
    EXPECT_EQ("2001-05-21", Text(g_pageDates[2]));
}

TEST_F(CalendarModelTest, TheCaretTargetGoesThroughTheChangeOfDayOnce) {
    CalDate day;
    day.Set(2001, 5, 20);
    ASSERT_TRUE(m_model.ShowDate(&day, CaretTarget{1, 4, 9}));
    // The focus call is counted as well as its caret, so a target delivered twice would show up
    // here.
    EXPECT_EQ(1, m_sink.focusCalls);
    EXPECT_EQ(1, m_sink.lastCaret.nKind);
    EXPECT_EQ(4, m_sink.lastCaret.nStart);
    EXPECT_EQ(9, m_sink.lastCaret.nEnd);
    // Any other change of day: the start of the plans.
    ASSERT_TRUE(m_model.Move(false, MoveDay));
    EXPECT_EQ(2, m_sink.focusCalls);
    EXPECT_EQ(0, m_sink.lastCaret.nKind);
    EXPECT_EQ(0, m_sink.lastCaret.nStart);
    EXPECT_EQ(0, m_sink.lastCaret.nEnd);
}

TEST_F(CalendarModelTest, StartUpOnToday) {
    ASSERT_TRUE(m_model.ShowDate(nullptr));
    EXPECT_EQ("2001-02 2001-03 2001-04 ", GridMonths());
    EXPECT_EQ("2001-03-15", Text(g_today));
    EXPECT_EQ("2001-03-15", Text(g_selDate));
    EXPECT_EQ(1, m_model.curGrid());
    // Cell positions count from 1, so {1, 15} is the 15th in the middle grid; layout cells count
    // from 0, and the same day there is cell(14).
    EXPECT_EQ((CellRef{1, 15}), m_model.selCell());
    EXPECT_EQ((CellRef{1, 15}), m_model.todayCell());
    ASSERT_EQ(1u, m_sink.shown.size());
    ExpectRows(1, "2001-03-14", "2001-03-15", "2001-03-16");
    EXPECT_EQ(1, m_sink.focusCalls);
    EXPECT_EQ("2001年 3月", m_model.layout(1).title().text);
    // Page rows carry their holiday flags: no holiday file, so none of these Wednesdays to
    // Fridays is one.
    EXPECT_EQ(0, g_pageDates[0].holiday + g_pageDates[1].holiday + g_pageDates[2].holiday);
}

TEST_F(CalendarModelTest, TodayStaysMarkedWhenAnotherDateIsShown) {
    ASSERT_TRUE(m_model.ShowDate(nullptr));
    const CalDate april = Date(2001, 4, 10);
    ASSERT_TRUE(m_model.ShowDate(&april));
    EXPECT_EQ("2001-03 2001-04 2001-05 ", GridMonths());
    // With April in the middle, March moves to the top grid and today's cell goes with it. Once
    // 2005 is shown no grid holds March 2001, and the cell falls back to the empty CellRef, grid
    // -1 and position 0.
    EXPECT_EQ((CellRef{0, 15}), m_model.todayCell());
    EXPECT_EQ((CellRef{1, 10}), m_model.selCell());
    const CalDate later = Date(2005, 1, 1);
    ASSERT_TRUE(m_model.ShowDate(&later));
    EXPECT_EQ((CellRef{}), m_model.todayCell());
    ASSERT_TRUE(m_model.GoToday());
    EXPECT_EQ("2001-02 2001-03 2001-04 ", GridMonths());
    EXPECT_EQ((CellRef{1, 15}), m_model.todayCell());
}

// Showing a day of the months already shown (a search hit) repaints the cells whose marks
// moved, not the grids; a day of another month, or other holiday marks, every grid.
TEST_F(CalendarModelTest, ADayOfTheMonthsShownRepaintsOnlyTheMovedMarks) {
    ASSERT_TRUE(m_model.ShowDate(nullptr));
    const CalDate later = Date(2001, 3, 20);
    // The first layout has painted the grids already; without clearing the records, its calls
    // would be mistaken for those of the second ShowDate.
    m_sink.gridsChanged.clear();
    m_sink.cellsChanged.clear();
    ASSERT_TRUE(m_model.ShowDate(&later));
    EXPECT_TRUE(m_sink.gridsChanged.empty());
    const auto changed = [&](int grid, int day) {
        return std::find(m_sink.cellsChanged.begin(), m_sink.cellsChanged.end(), std::pair{grid, day}) !=
               m_sink.cellsChanged.end();
    };
    EXPECT_TRUE(changed(1, 15));  // the old selection, today's cell
    EXPECT_TRUE(changed(1, 20));
    // Both expected cells were found above; this loop proves that no other cell was repainted. A
    // cell may be reported more than once, since the old selection and today's mark are both on
    // the 15th.
    for (const auto& [grid, position] : m_sink.cellsChanged) {
        EXPECT_EQ(1, grid);
        EXPECT_TRUE(position == 15 || position == 20) << position;
    }
    EXPECT_EQ((CellRef{1, 20}), m_model.selCell());
    EXPECT_EQ((CellRef{1, 15}), m_model.todayCell());

    // Marks changed on disk are read at the change, and their grid is repainted whole.
    std::filesystem::create_directories("2001");
    // 1 April 2001 is a Sunday and would be marked without a file, so the Monday is the day that
    // proves the file was read.
    ASSERT_TRUE(ReplaceFileAtomically("2001/04.hol", "01\r\n02\r\n").ok());
    m_sink.gridsChanged.clear();
    ASSERT_TRUE(m_model.ShowDate(&later));
    // Only the April grid has different marks now. The selected day is the same as before, so
    // February and March need no full repaint.
    EXPECT_EQ(std::vector<int>{2}, m_sink.gridsChanged);
    EXPECT_EQ(1, m_model.layout(2).cell(1).useColour);  // Monday 2 April

    const CalDate april = Date(2001, 4, 10);
    m_sink.gridsChanged.clear();
    // 10 April is already on screen in the bottom grid, but ShowDate puts its month in the middle,
    // so the three grids each get another month.
    ASSERT_TRUE(m_model.ShowDate(&april));
    EXPECT_EQ((std::vector<int>{0, 1, 2}), m_sink.gridsChanged);
}

// One date to show and the state expected afterwards; `rows` is in the form Text gives, and curRow
// is the page row that holds the shown day.
struct ShowCase {
    const char* name;
    bool threeYear;
    int y, m, d;
    const char* grids;
    int curGrid;
    const char* rows[3];
    int curRow;
};

// GoogleTest finds this overload by argument type and prints the case's name on failure instead of
// the bytes of the struct.
void PrintTo(const ShowCase& c, std::ostream* os) {
    *os << c.name;
}

// In the normal display the month takes the middle grid unless a neighbour would fall outside the
// range: 0001-01 goes to the top, 9999-12 to the bottom. The rows are then the day before, the day
// and the day after, with the current row 1. In the three-year display the year takes the bottom
// grid once two years precede it, so year 2 goes to the middle and year 1 to the top. The rows are
// then the same day in each grid's year, and the current row equals the grid.
const ShowCase kShowCases[] = {
    {"normal display puts the month in the middle",
     false,
     2001,
     3,
     15,
     "2001-02 2001-03 2001-04 ",
     1,
     {"2001-03-14", "2001-03-15", "2001-03-16"},
     1},
    // Only January of year 1 goes to the top grid, not every January nor all of year 1.
    {"January of another year stays in the middle",
     false,
     2001,
     1,
     15,
     "2000-12 2001-01 2001-02 ",
     1,
     {"2001-01-14", "2001-01-15", "2001-01-16"},
     1},
    {"another month of year 1 stays in the middle",
     false,
     1,
     2,
     15,
     "0001-01 0001-02 0001-03 ",
     1,
     {"0001-02-14", "0001-02-15", "0001-02-16"},
     1},
    {"January of year 1 goes to the top grid",
     false,
     1,
     1,
     10,
     "0001-01 0001-02 0001-03 ",
     0,
     {"0001-01-09", "0001-01-10", "0001-01-11"},
     1},
    {"1 January 0001 has no day before it",
     false,
     1,
     1,
     1,
     "0001-01 0001-02 0001-03 ",
     0,
     {"0000-12-31 (invalid)", "0001-01-01", "0001-01-02"},
     1},
    {"December 9999 goes to the bottom grid",
     false,
     9999,
     12,
     31,
     "9999-10 9999-11 9999-12 ",
     2,
     {"9999-12-30", "9999-12-31", "10000-01-01 (invalid)"},
     1},
    {"September 1752 rows skip the missing days",
     false,
     1752,
     9,
     2,
     "1752-08 1752-09 1752-10 ",
     1,
     {"1752-09-01", "1752-09-02", "1752-09-14"},
     1},
    {"three-year display puts the year at the bottom",
     true,
     2001,
     3,
     15,
     "1999-03 2000-03 2001-03 ",
     2,
     {"1999-03-15", "2000-03-15", "2001-03-15"},
     2},
    {"three-year display of year 2 uses the middle grid",
     true,
     2,
     6,
     5,
     "0001-06 0002-06 0003-06 ",
     1,
     {"0001-06-05", "0002-06-05", "0003-06-05"},
     1},
    {"three-year display of year 1 uses the top grid",
     true,
     1,
     1,
     1,
     "0001-01 0002-01 0003-01 ",
     0,
     {"0001-01-01", "0002-01-01", "0003-01-01"},
     0},
    {"three-year display of 29 February hides the common years",
     true,
     2000,
     2,
     29,
     "1998-02 1999-02 2000-02 ",
     2,
     {"1998-02-29 (invalid)", "1999-02-29 (invalid)", "2000-02-29"},
     2},
    {"three-year display of a day September 1752 lacks",
     true,
     1753,
     9,
     5,
     "1751-09 1752-09 1753-09 ",
     2,
     {"1751-09-05", "1752-09-01 (invalid)", "1753-09-05"},
     2},
};

class ShowDateCase : public CalendarModelTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(ShowDateCase, LaysOutTheGridsAndRows) {
    const ShowCase& c = GetParam();
    if (c.threeYear) {
        // The mode is set before the date, so that the layout checked below is the one ShowDate
        // makes in that mode.
        ASSERT_TRUE(m_model.SetThreeYearMode(true));
    }
    const CalDate date = Date(c.y, c.m, c.d);
    // Catches a table row with a date that does not exist, before its failure could be taken for
    // one of the model.
    ASSERT_FALSE(date.invalid);
    ASSERT_TRUE(m_model.ShowDate(&date));
    EXPECT_EQ(c.grids, GridMonths());
    EXPECT_EQ(c.curGrid, m_model.curGrid());
    EXPECT_EQ((CellRef{c.curGrid, date.dayIndex}), m_model.selCell());
    EXPECT_TRUE(g_selDate.SameDay(date));
    ExpectRows(c.curRow, c.rows[0], c.rows[1], c.rows[2]);
}

INSTANTIATE_TEST_SUITE_P(Dates, ShowDateCase, ::testing::ValuesIn(kShowCases));

TEST_F(CalendarModelTest, ThreeYearDisplayOnTodayAndBack) {
    ASSERT_TRUE(m_model.ShowDate(nullptr));
    ASSERT_TRUE(m_model.SetThreeYearMode(true));
    EXPECT_TRUE(m_model.IsThreeYearMode());
    // Switching the mode keeps the selected day: its year moves to the bottom grid, so today's
    // cell becomes {2, 15}. Switching back puts March in the middle again.
    EXPECT_EQ("1999-03 2000-03 2001-03 ", GridMonths());
    ExpectRows(2, "1999-03-15", "2000-03-15", "2001-03-15");
    EXPECT_EQ((CellRef{2, 15}), m_model.todayCell());
    ASSERT_TRUE(m_model.SetThreeYearMode(false));
    EXPECT_EQ("2001-02 2001-03 2001-04 ", GridMonths());
    ExpectRows(1, "2001-03-14", "2001-03-15", "2001-03-16");
}

TEST_F(CalendarModelTest, ClickOn29FebruaryInTheThreeYearDisplay) {
    ASSERT_TRUE(m_model.SetThreeYearMode(true));
    const CalDate february = Date(2001, 2, 15);
    ASSERT_TRUE(m_model.ShowDate(&february));
    ASSERT_EQ("1999-02 2000-02 2001-02 ", GridMonths());
    const int focusBefore = m_sink.focusCalls;
    // A click selects within the grids as they stand, so 2000 stays in the middle with row 1
    // current. ShowDate with the same day would put 2000 in the bottom grid, as the case table
    // expects.
    ASSERT_TRUE(ClickDay(1, 29));
    EXPECT_EQ("2000-02-29", Text(g_selDate));
    EXPECT_EQ(1, m_model.curGrid());
    EXPECT_EQ((CellRef{1, 29}), m_model.selCell());
    ExpectRows(1, "1999-02-29 (invalid)", "2000-02-29", "2001-02-29 (invalid)");
    EXPECT_EQ(focusBefore + 1, m_sink.focusCalls);
}

TEST_F(CalendarModelTest, ClicksOutsideTheDaysDoNothing) {
    ASSERT_TRUE(m_model.ShowDate(nullptr));
    const std::size_t shown = m_sink.shown.size();
    // March 2001 begins on a Thursday, so the first column of its first week is blank. Its 31 days
    // end exactly with the fifth week, in row 6, which leaves row 7 empty. The click before the
    // 1st holds Ctrl, so a blank cell must not toggle a mark either.
    EXPECT_FALSE(m_model.Click(1, 5, 5, false));            // title
    EXPECT_FALSE(m_model.Click(1, kW + 3, kH + 3, false));  // header
    EXPECT_FALSE(m_model.Click(1, 3, 2 * kH + 3, true));    // before 1 March
    EXPECT_FALSE(m_model.Click(1, 3, 7 * kH + 3, false));   // after 31 March
    EXPECT_EQ(shown, m_sink.shown.size());
    EXPECT_EQ("2001-03-15", Text(g_selDate));
}

// ShowDate mostly puts the month in the middle grid, so a case that has to start in another grid
// adds a click there. A curGrid of -1 expects the selected month to be off screen.
struct MoveCase {
    const char* name;
    bool threeYear;
    int y, m, d;    // shown first
    int clickGrid;  // then clicked, when >= 0
    int clickDay;
    bool backward;
    MoveKind kind;
    bool result;
    const char* selected;
    const char* grids;
    int curGrid;
};

void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.name;
}

// Day and week moves carry the selection along and shift the grids when its new month is not
// shown: a week after 28 April is 5 May, and April to June cannot be reached without moving all
// three. Week steps over a month's start use the length of the month before: 3 March 2001 goes to
// 24 February, 3 March 2000 to the 25th. In the three-year display a step is refused if the shift
// would take the top grid before 0001-01. Month and year moves leave the selected day alone, so
// its cell changes grid or disappears.
const MoveCase kMoveCases[] = {
    {"day forward from 30 April in the bottom grid shifts the grids", false, 2001, 3, 15, 2, 30, false, MoveDay, true,
     "2001-05-01", "2001-03 2001-04 2001-05 ", 2},
    {"day forward from 31 March in the middle grid selects in the bottom grid", false, 2001, 3, 31, -1, 0, false,
     MoveDay, true, "2001-04-01", "2001-02 2001-03 2001-04 ", 2},
    {"day back within the month", false, 2001, 3, 15, -1, 0, true, MoveDay, true, "2001-03-14",
     "2001-02 2001-03 2001-04 ", 1},
    {"day back from 1 February in the top grid shifts the grids", false, 2001, 3, 15, 0, 1, true, MoveDay, true,
     "2001-01-31", "2001-01 2001-02 2001-03 ", 0},
    {"week back from 3 March selects 24 February", false, 2001, 3, 3, -1, 0, true, MoveWeek, true, "2001-02-24",
     "2001-02 2001-03 2001-04 ", 0},
    {"week back from 3 February in the top grid shifts the grids", false, 2001, 3, 15, 0, 3, true, MoveWeek, true,
     "2001-01-27", "2001-01 2001-02 2001-03 ", 0},
    {"week forward from 28 April in the bottom grid", false, 2001, 3, 15, 2, 28, false, MoveWeek, true, "2001-05-05",
     "2001-03 2001-04 2001-05 ", 2},
    {"day forward over the September 1752 gap", false, 1752, 9, 2, -1, 0, false, MoveDay, true, "1752-09-14",
     "1752-08 1752-09 1752-10 ", 1},
    {"three-year: day back from 1 March 2001 shifts all grids", true, 2001, 3, 1, -1, 0, true, MoveDay, true,
     "2001-02-28", "1999-02 2000-02 2001-02 ", 2},
    {"three-year: week forward from 28 February 2001", true, 2001, 2, 28, -1, 0, false, MoveWeek, true, "2001-03-07",
     "1999-03 2000-03 2001-03 ", 2},
    {"three-year: week back from 3 March 2000 in the middle grid", true, 2001, 3, 3, 1, 3, true, MoveWeek, true,
     "2000-02-25", "1999-02 2000-02 2001-02 ", 1},
    {"three-year: day forward from 29 February 2000", true, 2001, 2, 15, 1, 29, false, MoveDay, true, "2000-03-01",
     "1999-03 2000-03 2001-03 ", 1},
    {"day back from 1 January 0001 is refused", false, 1, 1, 1, -1, 0, true, MoveDay, false, "0001-01-01",
     "0001-01 0001-02 0001-03 ", 0},
    {"week back from 7 January 0001 is refused", false, 1, 1, 7, -1, 0, true, MoveWeek, false, "0001-01-07",
     "0001-01 0001-02 0001-03 ", 0},
    {"day forward from 31 December 9999 is refused", false, 9999, 12, 31, -1, 0, false, MoveDay, false, "9999-12-31",
     "9999-10 9999-11 9999-12 ", 2},
    {"week forward from 25 December 9999 is refused", false, 9999, 12, 25, -1, 0, false, MoveWeek, false, "9999-12-25",
     "9999-10 9999-11 9999-12 ", 2},
    {"week forward from 24 December 9999 reaches the 31st", false, 9999, 12, 24, -1, 0, false, MoveWeek, true,
     "9999-12-31", "9999-10 9999-11 9999-12 ", 2},
    {"three-year: day back is refused when the top grid is on 1 January 0001", true, 3, 1, 1, -1, 0, true, MoveDay,
     false, "0003-01-01", "0001-01 0002-01 0003-01 ", 2},
    {"three-year: day forward from 31 December 9999 is refused", true, 9999, 12, 31, -1, 0, false, MoveDay, false,
     "9999-12-31", "9997-12 9998-12 9999-12 ", 2},
    {"month forward keeps the selected day in the top grid", false, 2001, 3, 15, -1, 0, false, MoveMonth, true,
     "2001-03-15", "2001-03 2001-04 2001-05 ", 0},
    {"month forward in December 9999 moves nothing but answers 1", false, 9999, 12, 15, -1, 0, false, MoveMonth, true,
     "9999-12-15", "9999-10 9999-11 9999-12 ", 2},
    {"month back in January 0001 moves nothing but answers 1", false, 1, 1, 15, -1, 0, true, MoveMonth, true,
     "0001-01-15", "0001-01 0001-02 0001-03 ", 0},
    {"year back leaves no grid on the selected month", false, 2001, 3, 15, -1, 0, true, MoveYear, true, "2001-03-15",
     "2000-02 2000-03 2000-04 ", -1},
    {"three-year: year forward moves the selection up a grid", true, 2001, 3, 15, -1, 0, false, MoveYear, true,
     "2001-03-15", "2000-03 2001-03 2002-03 ", 1},
    {"three-year: year forward from 9999 moves nothing", true, 9999, 3, 15, -1, 0, false, MoveYear, true, "9999-03-15",
     "9997-03 9998-03 9999-03 ", 2},
    {"an unknown kind does nothing", false, 2001, 3, 15, -1, 0, false, static_cast<MoveKind>(4), false, "2001-03-15",
     "2001-02 2001-03 2001-04 ", 1},
};

class MoveCaseTest : public CalendarModelTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveCaseTest, Moves) {
    const MoveCase& c = GetParam();
    if (c.threeYear) {
        ASSERT_TRUE(m_model.SetThreeYearMode(true));
    }
    const CalDate date = Date(c.y, c.m, c.d);
    ASSERT_TRUE(m_model.ShowDate(&date));
    if (c.clickGrid >= 0) {
        ASSERT_TRUE(ClickDay(c.clickGrid, c.clickDay));
    }
    // Taken after the set-up, because showing and clicking a date hand days to the page views too.
    const std::size_t shownBefore = m_sink.shown.size();
    const CalDate rowsBefore = g_pageDates[1];

    EXPECT_EQ(c.result, m_model.Move(c.backward, c.kind));
    EXPECT_EQ(c.selected, Text(g_selDate));
    EXPECT_EQ(c.grids, GridMonths());
    EXPECT_EQ(c.curGrid, m_model.curGrid());
    if (c.curGrid >= 0) {
        // Compares with dayIndex, not the day number: after the step over the 1752 gap the 14th is
        // at position 3.
        EXPECT_EQ((CellRef{c.curGrid, g_selDate.dayIndex}), m_model.selCell());
        EXPECT_TRUE(g_gridDates[c.curGrid].SameDay(g_selDate));
    } else {
        EXPECT_EQ((CellRef{}), m_model.selCell());
    }
    // Month and year moves return true even when nothing moved, so the result alone does not tell
    // whether the day changed; the kind has to be looked at as well.
    const bool dayChanged = (c.kind == MoveDay || c.kind == MoveWeek) && c.result;
    // A changed day is handed to the page views exactly once, even when the grids had to shift for
    // it.
    EXPECT_EQ(shownBefore + (dayChanged ? 1 : 0), m_sink.shown.size());
    if (!dayChanged) {
        EXPECT_TRUE(g_pageDates[1].SameDay(rowsBefore));
    }
}

INSTANTIATE_TEST_SUITE_P(Moves, MoveCaseTest, ::testing::ValuesIn(kMoveCases));

TEST_F(CalendarModelTest, TwoMonthShiftsLeaveNoSelectionUntilAClick) {
    ASSERT_TRUE(m_model.ShowDate(nullptr));
    const std::size_t shown = m_sink.shown.size();
    // The first shift takes March from the middle to the top grid, the second takes it off the
    // screen; today is in March as well and vanishes with it.
    EXPECT_TRUE(m_model.Move(false, MoveMonth));
    EXPECT_TRUE(m_model.Move(false, MoveMonth));
    EXPECT_EQ("2001-04 2001-05 2001-06 ", GridMonths());
    EXPECT_EQ(-1, m_model.curGrid());
    EXPECT_EQ((CellRef{}), m_model.selCell());
    EXPECT_EQ((CellRef{}), m_model.todayCell());
    EXPECT_EQ(shown, m_sink.shown.size());  // the page views keep the old days
    ExpectRows(1, "2001-03-14", "2001-03-15", "2001-03-16");

    // The dates asked for would be valid, but with no grid on the selected month there is nothing
    // to step from, so these moves are refused and the holiday command writes no file.
    EXPECT_FALSE(m_model.Move(false, MoveDay));
    EXPECT_FALSE(m_model.Move(true, MoveWeek));
    m_model.ToggleHoliday();
    EXPECT_EQ("2001-03-15", Text(g_selDate));
    EXPECT_EQ(shown, m_sink.shown.size());
    EXPECT_TRUE(m_sink.failures.empty());
    std::string bytes;
    EXPECT_FALSE(ReadWholeFile("2001/03.hol", &bytes).ok());

    // A click gives the model a current grid again, after which day moves work as before.
    ASSERT_TRUE(ClickDay(1, 20));
    EXPECT_EQ("2001-05-20", Text(g_selDate));
    EXPECT_EQ(1, m_model.curGrid());
    EXPECT_TRUE(m_model.Move(false, MoveDay));
    EXPECT_EQ("2001-05-21", Text(g_selDate));
}

TEST_F(CalendarModelTest, StayingOnAPageThatCouldNotBeSavedChangesNothing) {
    ASSERT_TRUE(m_model.ShowDate(nullptr));
    // The selection sits on the last day of the bottom grid on purpose: a day forward from here
    // needs a shift of the grids, so a refusal that came too late would show in GridMonths.
    ASSERT_TRUE(ClickDay(2, 30));
    ASSERT_EQ("2001-04-30", Text(g_selDate));
    const std::size_t shown = m_sink.shown.size();
    m_sink.savePagesAnswer = false;

    EXPECT_TRUE(ClickDay(1, 20));  // a day was hit, but not selected
    EXPECT_FALSE(m_model.Move(false, MoveDay));
    EXPECT_FALSE(m_model.Move(true, MoveWeek));
    const CalDate other = Date(2010, 7, 7);
    EXPECT_FALSE(m_model.ShowDate(&other));
    EXPECT_FALSE(m_model.GoToday());
    EXPECT_FALSE(m_model.SetThreeYearMode(true));
    EXPECT_FALSE(m_model.IsThreeYearMode());

    EXPECT_EQ("2001-04-30", Text(g_selDate));
    EXPECT_EQ("2001-02 2001-03 2001-04 ", GridMonths());
    EXPECT_EQ(2, m_model.curGrid());
    EXPECT_EQ((CellRef{2, 30}), m_model.selCell());
    EXPECT_EQ(shown, m_sink.shown.size());

    // The earlier refused moves left their own flags; clearing them shows that SaveAll asks the
    // pages once and passes its bClear on.
    m_sink.saveFlags.clear();
    EXPECT_FALSE(m_model.SaveAll(true));
    ASSERT_EQ(1u, m_sink.saveFlags.size());
    EXPECT_TRUE(m_sink.saveFlags[0]);

    m_sink.savePagesAnswer = true;
    // The move refused above now succeeds from the same place, which shows that the refusals left
    // no half-made change behind.
    EXPECT_TRUE(m_model.Move(false, MoveDay));
    EXPECT_EQ("2001-05-01", Text(g_selDate));
}

TEST_F(CalendarModelTest, CtrlClickAndTheHolidayCommandWriteTheFileAtOnce) {
    const CalDate date = Date(2001, 3, 16);
    ASSERT_TRUE(m_model.ShowDate(&date));
    ExpectRows(1, "2001-03-15", "2001-03-16", "2001-03-17");
    EXPECT_EQ(0, g_pageDates[2].holiday);
    const std::size_t shown = m_sink.shown.size();

    // A Saturday of a month without a file: the file lists the Sundays and that Saturday.
    ASSERT_TRUE(ClickDay(1, 17, true));
    // The file holds one two-digit day per line in ascending order. Once it exists it decides the
    // marks by itself, so the first write has to include the Sundays shown until then.
    EXPECT_EQ("04\r\n11\r\n17\r\n18\r\n25\r\n", ReadText("2001/03.hol"));
    // The 17th is also the day of page row 2, so its flag has to follow the grid's mark although
    // the day is not selected.
    EXPECT_EQ(1, g_pageDates[2].holiday);
    EXPECT_EQ(1, m_sink.captionRepaints);
    EXPECT_EQ(1, m_model.layout(1).cell(16).useColour);
    EXPECT_FALSE(m_model.holidays(1).dirty());
    EXPECT_EQ(shown, m_sink.shown.size());  // not selected
    EXPECT_EQ("2001-03-16", Text(g_selDate));
    ASSERT_FALSE(m_sink.cellsChanged.empty());
    EXPECT_EQ((std::pair<int, int>{1, 17}), m_sink.cellsChanged.back());

    // The command toggles the selected day.
    m_model.ToggleHoliday();
    EXPECT_EQ("04\r\n11\r\n16\r\n17\r\n18\r\n25\r\n", ReadText("2001/03.hol"));
    EXPECT_EQ(1, g_pageDates[1].holiday);
    EXPECT_EQ(2, m_sink.captionRepaints);

    // Turning a Sunday off; a grid of another month writes its own file.
    ASSERT_TRUE(ClickDay(1, 18, true));
    EXPECT_EQ("04\r\n11\r\n16\r\n17\r\n25\r\n", ReadText("2001/03.hol"));
    EXPECT_EQ(0, m_model.layout(1).cell(17).useColour);
    // The 7th is a Saturday, so it joins April's Sundays, the 1st, 8th, 15th, 22nd and 29th, in a
    // file of its own.
    ASSERT_TRUE(ClickDay(2, 7, true));
    EXPECT_EQ("01\r\n07\r\n08\r\n15\r\n22\r\n29\r\n", ReadText("2001/04.hol"));

    // The marks come back from the files when the grids are laid out again.
    const CalDate later = Date(2001, 7, 1);
    // July brings up June to August, which share no month with the grids before, so March's marks
    // cannot simply have stayed on screen.
    ASSERT_TRUE(m_model.ShowDate(&later));
    ASSERT_TRUE(m_model.ShowDate(&date));
    EXPECT_EQ(1, m_model.layout(1).cell(15).useColour);
    EXPECT_EQ(0, m_model.layout(1).cell(17).useColour);
    EXPECT_TRUE(m_sink.failures.empty());
}

TEST_F(CalendarModelTest, HolidayFilesWrittenElsewhereAreFollowed) {
    const CalDate date = Date(2001, 3, 16);
    ASSERT_TRUE(m_model.ShowDate(&date));
    ASSERT_EQ(0, g_pageDates[1].holiday);
    ASSERT_EQ(1, m_model.layout(1).cell(3).useColour);  // Sunday the 4th, no file yet
    ASSERT_TRUE(CreateFolder("2001").ok());
    // Listing the 16th alone makes two changes at once: that Friday gains a mark and the Sundays
    // lose theirs.
    ASSERT_TRUE(ReplaceFileAtomically("2001/03.hol", "16\r\n").ok());
    m_sink.gridsChanged.clear();
    const int repaints = m_sink.captionRepaints;

    // Another year's folder, or a month folder of this one, holds no file of these grids.
    m_model.FollowHolidayFiles({"2002", "2001/03"});
    EXPECT_TRUE(m_sink.gridsChanged.empty());
    EXPECT_EQ(repaints, m_sink.captionRepaints);
    EXPECT_EQ(1, m_model.layout(1).cell(3).useColour);

    // March reads its file again; February and April, still without files, change nothing.
    m_model.FollowHolidayFiles({"2001"});
    EXPECT_EQ(std::vector<int>{1}, m_sink.gridsChanged);
    EXPECT_EQ(1, m_model.layout(1).cell(15).useColour);
    EXPECT_EQ(0, m_model.layout(1).cell(3).useColour);
    EXPECT_EQ(1, g_pageDates[1].holiday);
    EXPECT_EQ(repaints + 1, m_sink.captionRepaints);
    EXPECT_EQ("16\r\n", ReadText("2001/03.hol"));  // only read

    // Nothing changed since: nothing is painted again. The data folder names every year.
    m_model.FollowHolidayFiles({"."});
    // The list still holds the one repaint from before, as it is not cleared between these steps;
    // the emptied file below adds the second.
    EXPECT_EQ(std::vector<int>{1}, m_sink.gridsChanged);
    EXPECT_EQ(repaints + 1, m_sink.captionRepaints);
    ASSERT_TRUE(ReplaceFileAtomically("2001/03.hol", "").ok());
    m_model.FollowHolidayFiles({"."});
    EXPECT_EQ((std::vector<int>{1, 1}), m_sink.gridsChanged);
    EXPECT_EQ(0, m_model.layout(1).cell(15).useColour);
    EXPECT_EQ(0, g_pageDates[1].holiday);
    EXPECT_TRUE(m_sink.failures.empty());
}

TEST_F(CalendarModelTest, HolidayMarksOfSeptember1752) {
    const CalDate date = Date(1752, 9, 14);
    ASSERT_TRUE(m_model.ShowDate(&date));
    // The month runs 1, 2, 14, 15 and so on, so the 17th is position 6, or cell(5), and the 24th
    // is position 13, or cell(12).
    EXPECT_EQ(1, m_model.layout(1).cell(5).useColour);   // the 17th, a Sunday
    EXPECT_EQ(1, m_model.layout(1).cell(12).useColour);  // the 24th
    m_model.ToggleHoliday();
    // The file names days by their number: the selected day is written as 14, not as its position
    // 3.
    EXPECT_EQ("14\r\n17\r\n24\r\n", ReadText("1752/09.hol"));
    EXPECT_EQ(1, g_pageDates[1].holiday);
}

TEST_F(CalendarModelTest, AFailedHolidayWriteIsRetried) {
    ASSERT_TRUE(m_model.ShowDate(nullptr));
    // A file where the year folder should be.
    ASSERT_TRUE(ReplaceFileAtomically("2001", "in the way").ok());
    // Deletes the blocking file, so that the year folder can be created; remove returns 0 on
    // success, which makes the answer a retry.
    m_sink.onHolidayFailure = [] { return std::remove("2001") == 0; };

    ASSERT_TRUE(ClickDay(1, 17, true));
    // One failure in the list means that the retry went through; the 17th in the file shows that
    // the mark survived the failed attempt.
    ASSERT_EQ(1u, m_sink.failures.size());
    EXPECT_EQ(1, m_sink.failures[0].grid);
    EXPECT_EQ("2001/03.hol", m_sink.failures[0].path);
    EXPECT_FALSE(m_sink.failures[0].status.ok());
    EXPECT_EQ("04\r\n11\r\n17\r\n18\r\n25\r\n", ReadText("2001/03.hol"));
    EXPECT_FALSE(m_model.holidays(1).dirty());
}

// A holiday file that cannot be read shows the Sundays, but is not replaced by them: the
// change is refused until the file can be read, and then joins the file's days.
TEST_F(CalendarModelTest, AnUnreadableHolidayFileIsNotReplaced) {
    // A directory under the file's name exists but cannot be read as a file, which differs from a
    // missing file, where the Sundays may be written out.
    std::filesystem::create_directories("2001/03.hol");  // there, but no file to read
    ASSERT_TRUE(m_model.ShowDate(nullptr));
    EXPECT_EQ(1, m_model.layout(1).cell(17).useColour);  // the 18th, a Sunday
    m_sink.onHolidayFailure = [] {
        // The user puts the file right and retries.
        std::filesystem::remove("2001/03.hol");
        return ReplaceFileAtomically("2001/03.hol", "05\r\n").ok();
    };
    m_sink.gridsChanged.clear();

    ASSERT_TRUE(ClickDay(1, 17, true));
    ASSERT_EQ(1u, m_sink.failures.size());
    EXPECT_EQ("2001/03.hol", m_sink.failures[0].path);
    EXPECT_EQ(EISDIR, m_sink.failures[0].status.code);
    // The 17th as the user marked it, the other days as the file has them.
    EXPECT_EQ("05\r\n17\r\n", ReadText("2001/03.hol"));
    EXPECT_EQ(1, m_model.layout(1).cell(4).useColour);
    EXPECT_EQ(1, m_model.layout(1).cell(16).useColour);
    EXPECT_EQ(0, m_model.layout(1).cell(17).useColour);
    ASSERT_FALSE(m_sink.gridsChanged.empty());
    EXPECT_EQ(1, m_sink.gridsChanged.back());
}

TEST_F(CalendarModelTest, ADiscardedHolidayChangeIsReadBackFromTheFile) {
    const CalDate date = Date(2001, 3, 16);
    ASSERT_TRUE(m_model.ShowDate(&date));
    ASSERT_TRUE(ReplaceFileAtomically("2001", "in the way").ok());
    m_sink.gridsChanged.clear();

    // No callback is set in this test, so the fake answers Discard. There is still no holiday file
    // to read the marks back from, and March returns to its Sundays.
    ASSERT_TRUE(ClickDay(1, 17, true));
    ASSERT_EQ(1u, m_sink.failures.size());
    EXPECT_EQ("in the way", ReadText("2001"));
    EXPECT_FALSE(m_model.holidays(1).dirty());
    EXPECT_FALSE(m_model.holidays(1).IsMarked(17));
    EXPECT_TRUE(m_model.holidays(1).IsMarked(18));  // the Sunday rule again
    EXPECT_EQ(0, m_model.layout(1).cell(16).useColour);
    // Page row 2 shows the 17th, so the discard has to take back its flag along with the grid's
    // mark.
    EXPECT_EQ(0, g_pageDates[2].holiday);
    ASSERT_FALSE(m_sink.gridsChanged.empty());
    EXPECT_EQ(1, m_sink.gridsChanged.back());

    // Nothing is left pending: the next move writes nothing and asks nothing.
    EXPECT_TRUE(m_model.Move(false, MoveDay));
    EXPECT_EQ(1u, m_sink.failures.size());
}

TEST_F(CalendarModelTest, SaveAllWritesPendingMarksThenThePages) {
    ASSERT_TRUE(m_model.ShowDate(nullptr));
    // Let a mark stay pending: the write fails and the user retries once it can succeed.
    ASSERT_TRUE(ReplaceFileAtomically("2001", "in the way").ok());
    int asked = 0;
    m_sink.onHolidayFailure = [&asked] {
        // The first answer is a discard, so the failed write is settled during the click itself
        // and the count must still be 1 after SaveAll.
        ++asked;
        if (asked == 1) return false;
        return std::remove("2001") == 0;
    };
    ASSERT_TRUE(ClickDay(1, 17, true));
    ASSERT_EQ(1, asked);
    // Leaves only the flags recorded by SaveAll, which must save the pages once even with no
    // holiday mark to write.
    m_sink.saveFlags.clear();
    EXPECT_TRUE(m_model.SaveAll(true));
    EXPECT_EQ(std::vector<bool>{true}, m_sink.saveFlags);
    EXPECT_EQ(1, asked);  // nothing was pending after the discard
}

}  // namespace

#pragma once

#include "diary/calendar/CalDate.h"
#include "diary/calendar/CalendarPages.h"
#include "diary/calendar/CalendarSink.h"
#include "diary/calendar/HolidayStore.h"
#include "diary/calendar/MonthLayout.h"
#include "diary/calendar/SaveRule.h"

#include <string>
#include <vector>

// The program-wide dates. The calendar model alone changes them; everyone else reads them
// through these const views. Zero (invalid) until the first ShowDate.
extern const CalDate& g_selDate;          // the selected day
extern const CalDate& g_today;            // today, as taken at start-up and at every go-to-today
extern const CalDate (&g_gridDates)[3];  // the months of grids 0 (top) .. 2; dayIndex = the grid's day
extern const CalDate (&g_pageDates)[3];  // the days of page rows 0 .. 2, with their holiday flags

// A day cell of one of the three grids, or none.
struct CellRef {
    int grid = -1;
    int position = 0;

    bool operator==(const CellRef&) const = default;
};

// The calendar's rules, without a window: three month grids showing consecutive months (or,
// in the three-year display, one month of three consecutive years), the selection, every
// move through days, weeks, months and years inside 0001-01-01 .. 9999-12-31, and the
// holiday marks of the grids. The grids are painted through the sink; the page views are
// reached through `pages`, and a holiday file that cannot be written is put to `asker`.
class CalendarModel {
public:
    static constexpr int kGrids = 3;

    CalendarModel(CalendarSink& sink, CalendarPages& pages, SaveAsker& asker);

    // Once, with the grid font's row height and column width.
    void Init(int rowHeight, int colWidth);

    // --- Operations of the calendar view. Those that change the selected day first have the
    // page views save, and return false, changing nothing, when the user chose to stay.

    // Lays the grids out around `pDate` (null: today) and selects it; the caret goes to `caret`.
    bool ShowDate(const CalDate* pDate, const CaretTarget& caret = {});
    bool GoToday() { return ShowDate(nullptr); }
    bool SetThreeYearMode(bool on);
    // Day and week moves: 0 when refused (range, no selected grid, or the user stayed).
    // Month and year moves: 1 whether or not anything moved. Other kinds: 0.
    bool Move(bool backward, MoveKind kind);
    // The selected day's holiday mark, when its month is on screen.
    void ToggleHoliday();
    // Holiday files changed outside (a sync tool, another copy of the program): the grids whose
    // year folder, which holds their files, is among `folders` ("." for the data folder, "yyyy",
    // "yyyy/mm") read their marks again; the captions are repainted when a mark or a page row's
    // holiday flag changed.
    void FollowHolidayFiles(const std::vector<std::string>& folders);
    // Pending holiday marks, then both page views' pages. false: the user chose to stay.
    bool SaveAll(bool bClear);
    // A left click at (x, y) in grid `grid`: a day selects it, with Ctrl toggles its holiday
    // mark. Returns whether a day was hit.
    bool Click(int grid, int x, int y, bool ctrl);

    // --- The steps these are made of.
    bool MoveByDay(bool backward) { return MoveBy(backward, 1); }
    bool MoveByWeek(bool backward) { return MoveBy(backward, 7); }
    void ShiftMonths(bool backward) { ShiftGrids(0, backward ? -1 : 1); }
    void ShiftYears(bool backward) { ShiftGrids(backward ? -1 : 1, 0); }
    void MarkGrids(bool on);
    void RefreshHolidayFlags();
    void OnDayUnselect();
    void OnDaySelected(int grid, int dayNumber, const CaretTarget& caret = {});
    void OnHolidayChanged();

    // --- What a month grid does with its own month.
    void Refresh(int grid);
    void Rebuild(int grid);
    // a > 0: that position, a < 0 counted from the month's end, 0: the grid's day again.
    void SelectDay(int grid, int a, const CaretTarget& caret = {});
    // a = 0: the selected day.
    void ToggleGridHoliday(int grid, int a);
    void ShowSelection(int grid, bool on);
    bool StepWithinMonth(int grid, bool backward, int n);
    // Writes the grid's changed marks; on failure the user chooses retry or discard (which
    // reads the marks back from the file).
    void SaveHolidays(int grid);

    // --- State, for the widgets and the tests.
    bool IsThreeYearMode() const { return m_bThreeYear; }
    int curGrid() const { return m_nCurGrid; }  // -1 when no grid shows the selected month
    CellRef todayCell() const { return m_todayCell; }
    CellRef selCell() const { return m_selCell; }
    bool IsToday(int grid, int position) const { return m_todayCell == CellRef{grid, position}; }
    bool IsSelected(int grid, int position) const { return m_selCell == CellRef{grid, position}; }
    const MonthLayout& layout(int grid) const { return m_layouts[grid]; }
    const MonthHolidays& holidays(int grid) const { return m_holidays[grid]; }

private:
    bool MoveBy(bool backward, int n);
    void ShiftGrids(int years, int months);
    void LayOut(const CalDate* pDate, const CaretTarget& caret = {});

    CalendarSink& m_sink;
    CalendarPages& m_pages;
    SaveAsker& m_asker;
    bool m_bThreeYear = false;
    int m_nCurGrid = -1;
    CellRef m_todayCell;
    CellRef m_selCell;
    // The marked cells before the grids were last laid out anew: a grid that shows the same
    // month with the same marks afterwards repaints only these and the new ones.
    CellRef m_laidOutToday;
    CellRef m_laidOutSel;
    MonthLayout m_layouts[kGrids];
    MonthHolidays m_holidays[kGrids];
    HolidayFileCache m_holidayFiles;
};

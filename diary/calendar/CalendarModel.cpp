/*
 * Keeps three month grids, the selected day and three page rows of a diary calendar in step. A new
 * date or a shift of months first clears the grid marks, then changes the grid dates, then sets
 * the marks again and rebuilds each grid. Choosing a day updates the selection, derives the page
 * dates from it, refreshes their holiday flags and hands them to the pages. The dates live at file
 * scope, so two models in one program would share them, while layouts and holiday marks belong to
 * the model.
 */
#include "diary/calendar/CalendarModel.h"

#include <algorithm>
#include <string_view>

namespace {

// Written here alone; the rest of the program reads them through the const views below.
CalDate s_selDate;
// Changes only when LayOut is called without a date.
CalDate s_today;
// Normally the months before, at and after the anchor; in three-year mode the same month of three
// successive years, the latest in grid 2.
CalDate s_gridDates[3];
// Normally the day before the selected one, that day and the day after; in three-year mode the
// same day number in each grid's month.
CalDate s_pageDates[3];

}  // namespace

const CalDate& g_selDate = s_selDate;
const CalDate& g_today = s_today;
const CalDate (&g_gridDates)[3] = s_gridDates;
const CalDate (&g_pageDates)[3] = s_pageDates;

CalendarModel::CalendarModel(CalendarSink& sink, CalendarPages& pages, SaveAsker& asker)
    : m_sink(sink), m_pages(pages), m_asker(asker) {}

void CalendarModel::Init(int rowHeight, int colWidth) {
    for (MonthLayout& layout : m_layouts) layout.Init(rowHeight, colWidth);
}

// The pages are saved before any date changes; if that fails, the calendar stays as it was.
bool CalendarModel::ShowDate(const CalDate* pDate, const CaretTarget& caret) {
    if (!m_pages.SavePages(false)) return false;
    LayOut(pDate, caret);
    return true;
}

void CalendarModel::LayOut(const CalDate* pDate, const CaretTarget& caret) {
    MarkGrids(false);
    CalDate& anchor = s_gridDates[m_bThreeYear ? 2 : 1];
    anchor.SetToday(pDate);
    // Taken before the anchor is moved off the edge of the range, so the selection keeps the day
    // that was asked for.
    s_selDate = anchor;
    if (!pDate) s_today = anchor;
    // The grids stay inside the years 1 .. 9999; the selected day then lies in another grid.
    if (m_bThreeYear) {
        // Year 1 moves to 3, giving grids for the years 1, 2 and 3 with the selected day in grid
        // 0.
        if (anchor.year < 3) anchor.Shift(3 - anchor.year, 0, 0, nullptr);
        s_gridDates[0].Shift(-2, 0, 0, &anchor);
        s_gridDates[1].Shift(-1, 0, 0, &anchor);
    } else {
        if (anchor.year == 1 && anchor.month == 1)
            anchor.Shift(0, 1, 0, nullptr);
        else if (anchor.year == 9999 && anchor.month == 12)
            anchor.Shift(0, -1, 0, nullptr);
        s_gridDates[0].Shift(0, -1, 0, &anchor);
        s_gridDates[2].Shift(0, 1, 0, &anchor);
    }
    MarkGrids(true);
    if (m_nCurGrid >= 0) SelectDay(m_nCurGrid, 0, caret);
}

bool CalendarModel::SetThreeYearMode(bool on) {
    if (!m_pages.SavePages(false)) return false;
    m_bThreeYear = on;
    // Passing a date, not null, keeps the selection across the change of mode and leaves s_today
    // alone.
    const CalDate selected = s_selDate;
    LayOut(&selected);
    return true;
}

// Called in pairs around a change of the grid dates: off keeps the old marked cells for Rebuild
// and clears the current grid, on looks for the selection again. If no grid shows the selected
// month, m_nCurGrid stays -1.
void CalendarModel::MarkGrids(bool on) {
    if (!on) {
        m_laidOutSel = m_selCell;
        m_laidOutToday = m_todayCell;
        m_selCell = {};
        m_todayCell = {};
        m_nCurGrid = -1;
        return;
    }
    for (int i = 0; i < kGrids; ++i) {
        if (s_gridDates[i].SameMonth(s_selDate)) {
            // A shift by months or years leaves a grid on position 1; this gives back the selected
            // day.
            s_gridDates[i] = s_selDate;
            m_nCurGrid = i;
        }
        Refresh(i);
    }
}

bool CalendarModel::Move(bool backward, MoveKind kind) {
    for (int i = 0; i < kGrids; ++i) SaveHolidays(i);
    // The outermost grid in the direction of travel is the first to reach the end of the range, so
    // its answer holds for all three.
    const CalDate& edge = s_gridDates[backward ? 0 : 2];
    switch (kind) {
    case MoveDay:
    case MoveWeek: {
        const CalDate& test = m_bThreeYear ? edge : s_selDate;
        if (!test.CanMove(kind, backward)) return false;
        return kind == MoveDay ? MoveByDay(backward) : MoveByWeek(backward);
    }
    case MoveMonth:
        // At the end of the range nothing moves, yet the result is true; the day and week moves
        // return false there.
        if (edge.CanMove(kind, backward)) ShiftMonths(backward);
        return true;
    case MoveYear:
        if (edge.CanMove(kind, backward)) ShiftYears(backward);
        return true;
    default: return false;
    }
}

bool CalendarModel::MoveBy(bool backward, int n) {
    if (m_nCurGrid < 0) return false;
    if (!m_pages.SavePages(false)) return false;
    const int b = m_nCurGrid;
    if (StepWithinMonth(b, backward, n)) return true;
    // A position for SetDayIndex in the neighbouring month, where negative numbers count from its
    // end. A week on from 25 January is 1; a week back from 2 March 2001 is -6, which is 23
    // February.
    const int t = n == 1 ? (backward ? -1 : 1) : s_gridDates[b].IndexBeyondMonth(backward, 7);
    if (!m_bThreeYear) {
        if (backward && b > 0) {
            SelectDay(b - 1, t);
            return true;
        }
        if (!backward && b < 2) {
            SelectDay(b + 1, t);
            return true;
        }
    }
    ShiftMonths(backward);
    // Outside three-year mode this is reached only from an outer grid, and the month just brought
    // in takes that same place.
    SelectDay(m_bThreeYear ? b : (backward ? 0 : 2), t);
    return true;
}

void CalendarModel::ShiftGrids(int years, int months) {
    MarkGrids(false);
    for (CalDate& date : s_gridDates) date.Shift(years, months, 0, nullptr);
    MarkGrids(true);
}

void CalendarModel::ToggleHoliday() {
    if (m_nCurGrid >= 0) ToggleGridHoliday(m_nCurGrid, 0);
}

bool CalendarModel::SaveAll(bool bClear) {
    for (int i = 0; i < kGrids; ++i) SaveHolidays(i);
    return m_pages.SavePages(bClear);
}

bool CalendarModel::Click(int grid, int x, int y, bool ctrl) {
    const int p = m_layouts[grid].HitTest(x, y);
    if (p == 0) return false;
    if (ctrl) {
        ToggleGridHoliday(grid, p);
        return true;
    }
    // When the pages cannot be saved the selection stays, but the click still counts as handled.
    if (m_pages.SavePages(false)) SelectDay(grid, p);
    return true;
}

void CalendarModel::RefreshHolidayFlags() {
    // Marks not yet written are saved first, because the flags are worked out through the holiday
    // files.
    for (int i = 0; i < kGrids; ++i) SaveHolidays(i);
    for (CalDate& date : s_pageDates) ComputeHolidayFlag(date, &m_holidayFiles);
}

void CalendarModel::OnDayUnselect() {
    if (m_nCurGrid >= 0) ShowSelection(m_nCurGrid, false);
}

void CalendarModel::OnDaySelected(int grid, int dayNumber, const CaretTarget& caret) {
    s_selDate = s_gridDates[grid];
    m_nCurGrid = grid;
    ShowSelection(grid, true);
    int curRow = 1;
    if (m_bThreeYear) {
        // A month without that day (29 February, a 31st, 3..13 September 1752) gives an
        // invalid page date, which the page views hide.
        for (int i = 0; i < kGrids; ++i) {
            // Goes by day number, not position, because the two differ in September 1752: the 14th
            // is position 3 there.
            s_gridDates[i].SetDayNumber(dayNumber);
            s_pageDates[i] = s_gridDates[i];
        }
        curRow = grid;
    } else {
        s_pageDates[1] = s_gridDates[grid];
        s_pageDates[0].Shift(0, 0, -1, &s_pageDates[1]);
        s_pageDates[2].Shift(0, 0, 1, &s_pageDates[1]);
    }
    RefreshHolidayFlags();
    m_pages.ShowDays(curRow, s_pageDates, s_today);
    m_pages.FocusCurrentPage(caret);
}

void CalendarModel::OnHolidayChanged() {
    RefreshHolidayFlags();
    m_pages.RepaintCaptions(s_pageDates, s_today);
}

void CalendarModel::FollowHolidayFiles(const std::vector<std::string>& folders) {
    // Whether the folder that holds the month's holiday file is among `folders`.
    const auto touched = [&](const CalDate& date) {
        // Year 0 lies outside the calendar; the row before 1 January 0001 has it.
        if (date.year == 0) return false;
        const std::string path = HolidayPath(date.year, date.month);
        const std::string_view folder = std::string_view(path).substr(0, path.find('/'));
        return std::any_of(folders.begin(), folders.end(),
                           [&](const std::string& f) { return f == "." || f == folder; });
    };
    // The watcher saw these folders change, perhaps twice within one tick of the clock: what
    // the kept files say may be out of date.
    m_holidayFiles.Forget();
    bool any = false;
    bool changed = false;
    for (int grid = 0; grid < kGrids; ++grid) {
        if (!touched(s_gridDates[grid])) continue;
        any = true;
        // Marks not yet written go first, so that reading the file again keeps them.
        SaveHolidays(grid);
        const uint32_t before = m_holidays[grid].marks();
        m_holidays[grid].LoadHolidays(s_gridDates[grid]);
        if (m_holidays[grid].marks() == before) continue;
        m_layouts[grid].SetMarks(m_holidays[grid]);
        m_sink.GridChanged(grid);
        changed = true;
    }
    // A page row may show a day of a month no grid shows (the day before the first grid's 1st).
    int flags[3];
    // The old flags are kept so that the captions are repainted only if one of them differs
    // afterwards.
    for (int i = 0; i < 3; ++i) {
        flags[i] = s_pageDates[i].holiday;
        any = any || touched(s_pageDates[i]);
    }
    if (!any) return;
    RefreshHolidayFlags();
    for (int i = 0; i < 3; ++i) changed = changed || flags[i] != s_pageDates[i].holiday;
    if (changed) m_pages.RepaintCaptions(s_pageDates, s_today);
}

void CalendarModel::Refresh(int grid) {
    const CalDate& date = s_gridDates[grid];
    if (date.SameMonth(s_today)) m_todayCell = {grid, s_today.dayIndex};
    if (date.SameMonth(s_selDate)) m_selCell = {grid, date.dayIndex};
    Rebuild(grid);
}

void CalendarModel::Rebuild(int grid) {
    // Has to come before the load, which replaces the marks held for this grid.
    SaveHolidays(grid);
    const MonthLayout before = m_layouts[grid];
    m_layouts[grid].Rebuild(s_gridDates[grid]);
    m_holidays[grid].LoadHolidays(s_gridDates[grid], &m_holidayFiles);
    m_layouts[grid].SetMarks(m_holidays[grid]);
    if (!(m_layouts[grid] == before)) {
        m_sink.GridChanged(grid);
        return;
    }
    // The same month with the same marks (a search hit in the months shown).
    for (const CellRef& cell : {m_laidOutSel, m_laidOutToday, m_selCell, m_todayCell}) {
        // Only the cells that were or are now marked need repainting; position 0 means there is no
        // such cell.
        if (cell.grid == grid && cell.position > 0) m_sink.CellChanged(grid, cell.position);
    }
}

void CalendarModel::SelectDay(int grid, int a, const CaretTarget& caret) {
    // Must run while the grid still holds the old position, or the cell that loses the selection
    // would not be repainted.
    OnDayUnselect();
    s_gridDates[grid].SetDayIndex(a);
    OnDaySelected(grid, s_gridDates[grid].DayNumber(), caret);
}

void CalendarModel::ToggleGridHoliday(int grid, int a) {
    // 0 stands for the selected day.
    if (a == 0) a = s_selDate.dayIndex;
    m_holidays[grid].ToggleColour(a);
    m_layouts[grid].SetMarks(m_holidays[grid]);
    m_sink.CellChanged(grid, a);
    OnHolidayChanged();
}

void CalendarModel::ShowSelection(int grid, bool on) {
    const int p = s_gridDates[grid].dayIndex;
    // Set before the sink is told, so that a sink painting at once sees the new state.
    m_selCell = on ? CellRef{grid, p} : CellRef{};
    m_sink.CellChanged(grid, p);
}

bool CalendarModel::StepWithinMonth(int grid, bool backward, int n) {
    const int t = s_gridDates[grid].IndexWithinMonth(backward, n);
    if (t == 0) return false;
    SelectDay(grid, t);
    return true;
}

void CalendarModel::SaveHolidays(int grid) {
    MonthHolidays& holidays = m_holidays[grid];
    FailedWrite what;
    what.what = FailedWrite::What::Holidays;
    // The month comes from the marks themselves, not from s_gridDates: Rebuild calls this when the
    // grid may already show another month.
    what.day.Set(holidays.year(), holidays.month(), 1);
    what.path = holidays.path();
    const auto discard = [&] {
        holidays.LoadHolidays(what.day);
        m_layouts[grid].SetMarks(holidays);
        m_sink.GridChanged(grid);
    };
    // False for the first attempt, so an ordinary save repaints nothing.
    bool retry = false;
    const auto save = [&] {
        const IoStatus status = holidays.SaveHolidays();
        // A retry may have taken the other days from a file that could not be read before.
        if (status.ok() && retry) {
            m_layouts[grid].SetMarks(holidays);
            m_sink.GridChanged(grid);
        }
        retry = true;
        return status;
    };
    const auto pending = [&] { return holidays.FileText(); };
    // Nothing here can be called off any more: Retry or Discard.
    (void)SaveOrAsk(save, discard, pending, what, m_asker);
}

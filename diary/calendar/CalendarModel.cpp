#include "diary/calendar/CalendarModel.h"

CalDate g_selDate;
CalDate g_today;
CalDate g_gridDates[3];
CalDate g_pageDates[3];

CalendarModel::CalendarModel(CalendarSink& sink, CalendarPages& pages, SaveAsker& asker)
    : m_sink(sink), m_pages(pages), m_asker(asker) {
    g_selDate = {};
    g_today = {};
    for (int i = 0; i < kGrids; ++i) {
        g_gridDates[i] = {};
        g_pageDates[i] = {};
    }
}

void CalendarModel::Init(int rowHeight, int colWidth) {
    for (MonthLayout& layout : m_layouts) layout.Init(rowHeight, colWidth);
}

bool CalendarModel::ShowDate(const CalDate* pDate) {
    if (!m_pages.SavePages(false)) return false;
    LayOut(pDate);
    return true;
}

void CalendarModel::LayOut(const CalDate* pDate) {
    MarkGrids(false);
    CalDate& anchor = g_gridDates[m_bThreeYear ? 2 : 1];
    anchor.SetToday(pDate);
    g_selDate = anchor;
    if (!pDate) g_today = anchor;
    // The grids stay inside the years 1 .. 9999; the selected day then lies in another grid.
    if (m_bThreeYear) {
        if (anchor.year < 3) anchor.Shift(3 - anchor.year, 0, 0, nullptr);
        g_gridDates[0].Shift(-2, 0, 0, &anchor);
        g_gridDates[1].Shift(-1, 0, 0, &anchor);
    } else {
        if (anchor.year == 1 && anchor.month == 1)
            anchor.Shift(0, 1, 0, nullptr);
        else if (anchor.year == 9999 && anchor.month == 12)
            anchor.Shift(0, -1, 0, nullptr);
        g_gridDates[0].Shift(0, -1, 0, &anchor);
        g_gridDates[2].Shift(0, 1, 0, &anchor);
    }
    MarkGrids(true);
    if (m_nCurGrid >= 0) SelectDay(m_nCurGrid, 0);
}

bool CalendarModel::SetThreeYearMode(bool on) {
    if (!m_pages.SavePages(false)) return false;
    m_bThreeYear = on;
    const CalDate selected = g_selDate;
    LayOut(&selected);
    return true;
}

void CalendarModel::MarkGrids(bool on) {
    if (!on) {
        m_selCell = {};
        m_todayCell = {};
        m_nCurGrid = -1;
        return;
    }
    for (int i = 0; i < kGrids; ++i) {
        if (g_gridDates[i].SameMonth(g_selDate)) {
            g_gridDates[i] = g_selDate;
            m_nCurGrid = i;
        }
        Refresh(i);
    }
}

bool CalendarModel::Move(bool backward, int kind) {
    for (int i = 0; i < kGrids; ++i) SaveHolidays(i);
    const CalDate& edge = g_gridDates[backward ? 0 : 2];
    switch (kind) {
    case MoveDay:
    case MoveWeek: {
        const CalDate& test = m_bThreeYear ? edge : g_selDate;
        if (!test.CanMove(kind, backward)) return false;
        return kind == MoveDay ? MoveByDay(backward) : MoveByWeek(backward);
    }
    case MoveMonth:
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
    const int t = n == 1 ? (backward ? -1 : 1) : g_gridDates[b].IndexBeyondMonth(backward, 7);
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
    SelectDay(m_bThreeYear ? b : (backward ? 0 : 2), t);
    return true;
}

void CalendarModel::ShiftGrids(int years, int months) {
    MarkGrids(false);
    for (CalDate& date : g_gridDates) date.Shift(years, months, 0, nullptr);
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
    if (m_pages.SavePages(false)) SelectDay(grid, p);
    return true;
}

void CalendarModel::RefreshHolidayFlags() {
    for (int i = 0; i < kGrids; ++i) SaveHolidays(i);
    for (CalDate& date : g_pageDates) ComputeHolidayFlag(date);
}

void CalendarModel::OnDayUnselect() {
    if (m_nCurGrid >= 0) ShowSelection(m_nCurGrid, false);
}

void CalendarModel::OnDaySelected(int grid, int dayNumber) {
    g_selDate = g_gridDates[grid];
    m_nCurGrid = grid;
    ShowSelection(grid, true);
    int curRow = 1;
    if (m_bThreeYear) {
        // A month without that day (29 February, a 31st, 3..13 September 1752) gives an
        // invalid page date, which the page views hide.
        for (int i = 0; i < kGrids; ++i) {
            g_gridDates[i].SetDayNumber(dayNumber);
            g_pageDates[i] = g_gridDates[i];
        }
        curRow = grid;
    } else {
        g_pageDates[1] = g_gridDates[grid];
        g_pageDates[0].Shift(0, 0, -1, &g_pageDates[1]);
        g_pageDates[2].Shift(0, 0, 1, &g_pageDates[1]);
    }
    RefreshHolidayFlags();
    m_pages.ShowDays(curRow, g_pageDates);
    m_pages.FocusCurrentPage();
}

void CalendarModel::OnHolidayChanged() {
    RefreshHolidayFlags();
    m_pages.RepaintCaptions(g_pageDates);
}

void CalendarModel::Refresh(int grid) {
    const CalDate& date = g_gridDates[grid];
    if (date.SameMonth(g_today)) m_todayCell = {grid, g_today.dayIndex};
    if (date.SameMonth(g_selDate)) m_selCell = {grid, date.dayIndex};
    Rebuild(grid);
}

void CalendarModel::Rebuild(int grid) {
    SaveHolidays(grid);
    m_layouts[grid].Rebuild(g_gridDates[grid]);
    m_holidays[grid].LoadHolidays(g_gridDates[grid]);
    m_layouts[grid].SetMarks(m_holidays[grid]);
    m_sink.GridChanged(grid);
}

void CalendarModel::SelectDay(int grid, int a) {
    OnDayUnselect();
    g_gridDates[grid].SetDayIndex(a);
    OnDaySelected(grid, g_gridDates[grid].DayNumber());
}

void CalendarModel::ToggleGridHoliday(int grid, int a) {
    if (a == 0) a = g_selDate.dayIndex;
    m_holidays[grid].ToggleColour(a);
    m_layouts[grid].SetMarks(m_holidays[grid]);
    m_sink.CellChanged(grid, a);
    OnHolidayChanged();
}

void CalendarModel::ShowSelection(int grid, bool on) {
    const int p = g_gridDates[grid].dayIndex;
    m_selCell = on ? CellRef{grid, p} : CellRef{};
    m_sink.CellChanged(grid, p);
}

bool CalendarModel::StepWithinMonth(int grid, bool backward, int n) {
    const int t = g_gridDates[grid].IndexWithinMonth(backward, n);
    if (t == 0) return false;
    SelectDay(grid, t);
    return true;
}

void CalendarModel::SaveHolidays(int grid) {
    MonthHolidays& holidays = m_holidays[grid];
    FailedWrite what;
    what.what = FailedWrite::What::Holidays;
    what.day.Set(holidays.year(), holidays.month(), 1);
    what.path = holidays.path();
    const auto discard = [&] {
        holidays.LoadHolidays(what.day);
        m_layouts[grid].SetMarks(holidays);
        m_sink.GridChanged(grid);
    };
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

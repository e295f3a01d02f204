/*
 * Turns a CalDate into the rectangles, labels and colour flags of one month grid. Init has to run
 * first, because Rebuild multiplies by the row height and column width it stores; SetMarks and
 * HitTest then go no further than the month length Rebuild keeps.
 */
#include "diary/calendar/MonthLayout.h"

#include "diary/calendar/HolidayStore.h"

#include <cstdio>

void MonthLayout::Init(int rowHeight, int colWidth) {
    m_nRowHeight = rowHeight;
    m_nColWidth = colWidth;
    const int h = rowHeight;
    const int w = colWidth;
    m_title.SetRect(0, 0, 7 * w, h);
    m_sunHead.SetRect(0, h, w, h);
    m_sunHead.SetText("日");
    m_sunHead.SetColour(kColourRed, 1);
    m_weekHead.SetRect(w, h, 6 * w, h);
    m_weekHead.SetText("月 火 水 木 金 土");
    m_weekHead.SetColour(kColourBlue, 1);
    for (int i = 0; i < kMaxDays; ++i) {
        char label[8];
        std::snprintf(label, sizeof label, "%d", i + 1);
        m_cells[i].SetText(label);
    }
}

void MonthLayout::SetDayLabels(bool sep1752) {
    for (int i = 0; i < kMaxDays; ++i) {
        char label[8];
        // From the third cell on the label is the index plus 12: i = 2 gives 14, i = 18 gives 30.
        std::snprintf(label, sizeof label, "%d", (i >= 2 && sep1752) ? i + 12 : i + 1);
        m_cells[i].SetText(label);
    }
}

void MonthLayout::Rebuild(const CalDate& month) {
    if (month.isSep1752) {
        m_bSep1752Labels = true;
        SetDayLabels(true);
    } else if (m_bSep1752Labels) {
        m_bSep1752Labels = false;
        SetDayLabels(false);
    }
    char title[32];
    std::snprintf(title, sizeof title, "%4d年%2d月", month.year, month.month);
    m_title.SetText(title);

    // Clamped to 0..31 so that the loops over days stay inside m_cells.
    m_nMonthLength = month.monthLength < 0 ? 0 : month.monthLength > kMaxDays ? kMaxDays : month.monthLength;
    const int f = month.firstWeekday;
    for (int p = 1; p <= m_nMonthLength; ++p) {
        // Cells are counted from the first row's Sunday: f = 6 and p = 31 give k = 36, so column
        // 1, row 5 + 2 = 7.
        const int k = f + p - 1;
        m_cells[p - 1].SetRect((k % 7) * m_nColWidth, (k / 7 + 2) * m_nRowHeight, m_nColWidth, m_nRowHeight);
        m_cells[p - 1].SetColour(kColourRed, 0);
    }
}

void MonthLayout::SetMarks(const MonthHolidays& holidays) {
    for (int p = 1; p <= m_nMonthLength; ++p) m_cells[p - 1].useColour = holidays.IsMarked(p) ? 1 : 0;
}

int MonthLayout::HitTest(int x, int y) const {
    for (int i = 0; i < m_nMonthLength; ++i) {
        if (m_cells[i].cellRect.Contains(x, y)) return i + 1;
    }
    return 0;
}

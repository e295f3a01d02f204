#pragma once

#include "diary/calendar/CalDate.h"
#include "diary/calendar/DayCell.h"

class MonthHolidays;

// What one month grid draws, as plain data: the title row, the weekday header row and up to
// six week rows of seven columns, Sunday first. Row height and column width come from the
// grid font's metrics; the widget only paints these cells.
class MonthLayout {
public:
    static constexpr int kMaxDays = 31;

    // From the font: (height + external leading) * 4 / 3 and 3 * average character width.
    static int RowHeight(int heightPlusLeading) { return heightPlusLeading * 4 / 3; }
    static int ColWidth(int aveCharWidth) { return 3 * aveCharWidth; }

    // Once: geometry of the title and the headers, header texts, day labels 1 to 31.
    void Init(int rowHeight, int colWidth);
    // Labels of the day cells: 1, 2, 14 .. 30 for September 1752, else 1 .. 31.
    void SetDayLabels(bool sep1752);
    // The month's title, labels and cell positions; every day mark off.
    void Rebuild(const CalDate& month);
    // Day marks (the red text) from the month's holiday marks.
    void SetMarks(const MonthHolidays& holidays);
    // Position (1-based) of the day cell containing the point, or 0.
    int HitTest(int x, int y) const;

    int rowHeight() const { return m_nRowHeight; }
    int colWidth() const { return m_nColWidth; }
    int width() const { return 7 * m_nColWidth; }
    int height() const { return 8 * m_nRowHeight; }
    int dayCount() const { return m_nMonthLength; }  // cells drawn and hit-tested
    bool sep1752Labels() const { return m_bSep1752Labels; }

    const DayCell& title() const { return m_title; }
    const DayCell& sunHead() const { return m_sunHead; }
    const DayCell& weekHead() const { return m_weekHead; }
    const DayCell& cell(int i) const { return m_cells[i]; }  // the day at position i + 1

    bool operator==(const MonthLayout&) const = default;

private:
    int m_nRowHeight = 0;
    int m_nColWidth = 0;
    int m_nMonthLength = 0;
    bool m_bSep1752Labels = false;
    DayCell m_cells[kMaxDays];
    DayCell m_title;
    DayCell m_sunHead;
    DayCell m_weekHead;
};

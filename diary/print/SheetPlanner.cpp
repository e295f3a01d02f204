/*
 * Cuts a range of days into day, week or month frames, one for each successful call of Next.
 * Between calls m_next holds the first day not yet handed out, and its invalid flag ends the walk,
 * whether the range is used up or one of its ends was bad.
 */
#include "diary/print/SheetPlanner.h"

SheetPlanner::SheetPlanner(const CalDate& from, const CalDate& to, SheetLayout layout)
    : m_next(from), m_nLastKey(to.invalid ? 0 : DayKey(to)), m_layout(layout) {
    if (from.invalid || to.invalid) m_next.invalid = 1;
}

bool SheetPlanner::Next(SheetFrame* frame) {
    if (m_next.invalid || DayKey(m_next) > m_nLastKey) return false;
    frame->layout = m_layout;
    frame->days.clear();
    frame->places.clear();
    const CalDate start = m_next;
    switch (m_layout) {
    case SheetLayout::Day: frame->first = start; break;
    case SheetLayout::Week:
        // Back to the week's Sunday; before 1 January of the year 1 there is none.
        frame->first.Shift(0, 0, -start.Weekday(), &start);
        break;
    case SheetLayout::Month: frame->first = start; frame->first.SetDayIndex(1); break;
    }
    CalDate d = start;
    while (!d.invalid && DayKey(d) <= m_nLastKey) {
        // The breaks wait until the frame has a day: a week that starts on a Sunday would
        // otherwise stop at once and stay empty.
        if (!frame->days.empty()) {
            if (m_layout == SheetLayout::Day) break;
            if (m_layout == SheetLayout::Week && d.Weekday() == 0) break;
            if (m_layout == SheetLayout::Month && !d.SameMonth(start)) break;
        }
        frame->days.push_back(d);
        frame->places.push_back(m_layout == SheetLayout::Day ? 0 : m_layout == SheetLayout::Week ? d.Weekday() : d.dayIndex);
        d = NextDay(d);
    }
    m_next = d;
    if (DayKey(m_next) > m_nLastKey) m_next.invalid = 1;
    return true;
}

int SheetPlanner::CountFrames() const {
    SheetPlanner copy = *this;
    SheetFrame frame;
    int n = 0;
    while (copy.Next(&frame)) ++n;
    return n;
}

int MonthCellIndex(const CalDate& month, int position) {
    return month.firstWeekday + position - 1;
}

int MonthRows(const CalDate& month) {
    // August 2026 starts on a Saturday (6): its 31st is in cell 6 + 31 − 1 = 36, and 36 / 7 + 1
    // gives 6 rows.
    return (MonthCellIndex(month, month.monthLength) / 7) + 1;
}

/*
 * Day ordering, range checks, week and month bounds and captions for printing, with the calendar's
 * own rules left to CalDate.
 */
#include "diary/print/PrintRequest.h"

#include "diary/pages/PaneKind.h"

#include <cstdio>

int DayKey(const CalDate& day) {
    // Two decimal digits each for month and day keep calendar order: 2026-01-05 gives 20260105.
    return (day.year * 100 + day.month) * 100 + day.DayNumber();
}

RangeProblem CheckPrintRange(const CalDate& from, const CalDate& to) {
    if (from.invalid) return RangeProblem::InvalidFrom;
    if (to.invalid) return RangeProblem::InvalidTo;
    return DayKey(from) > DayKey(to) ? RangeProblem::Backwards : RangeProblem::None;
}

CalDate NextDay(const CalDate& day) {
    CalDate next;
    next.Shift(0, 0, 1, &day);
    return next;
}

void WeekOf(const CalDate& day, CalDate* from, CalDate* to) {
    *from = *to = day;
    // Weekday 0 is Sunday and 6 Saturday, so a Wednesday takes three steps back and three forward.
    while (from->Weekday() != 0) {
        CalDate back;
        back.Shift(0, 0, -1, from);
        // At the calendar's edge the last valid day stays, giving a shorter week.
        if (back.invalid) break;
        *from = back;
    }
    while (to->Weekday() != 6) {
        const CalDate next = NextDay(*to);
        if (next.invalid) break;
        *to = next;
    }
}

void MonthOf(const CalDate& day, CalDate* from, CalDate* to) {
    *from = day;
    from->SetDayIndex(1);
    *to = day;
    // -1 counts from the month's end, so no month length is needed here.
    to->SetDayIndex(-1);
}

std::string SheetDayText(const CalDate& day) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d年%d月%d日（%s）", day.year, day.month, day.DayNumber(),
                  WeekdayName(day.Weekday()));
    return buf;
}

std::string RangeText(const CalDate& from, const CalDate& to) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%d年%d月%d日〜%d年%d月%d日", from.year, from.month, from.DayNumber(),
                  to.year, to.month, to.DayNumber());
    return buf;
}

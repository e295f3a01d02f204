#pragma once

#include "diary/calendar/CalDate.h"
#include "diary/print/PrintRequest.h"

#include <vector>

// The days that one sheet, or one sheet with its continuations, lays out: a day; a week from
// Sunday to Saturday (the calendar's columns); a month. Only days of the range are in `days`,
// each with its slot: 0 for a day sheet, the weekday for a week, the position in the month
// for a month (its cell follows from the month's first weekday).
struct SheetFrame {
    SheetLayout layout = SheetLayout::Day;
    CalDate first;  // the frame's first day in the calendar: the day, the week's Sunday, the 1st
    std::vector<CalDate> days;
    std::vector<int> places;
};

// Walks the range frame by frame, so that a range of any length costs the memory of one frame.
class SheetPlanner {
public:
    SheetPlanner(const CalDate& from, const CalDate& to, SheetLayout layout);
    // The next frame; false once the range is done. A frame always has at least one day.
    bool Next(SheetFrame* frame);
    // How many frames the whole range has (counted on a copy; for progress).
    int CountFrames() const;

private:
    CalDate m_next;  // the first day not yet handed out
    int m_nLastKey;
    SheetLayout m_layout;
};

// Where the 1st of a month and the position `position` of it stand in a Sunday-first grid of
// seven columns: the cell index (f + p − 1), row = index / 7, column = index % 7.
int MonthCellIndex(const CalDate& month, int position);
// The rows a month needs in that grid (4 to 6).
int MonthRows(const CalDate& month);

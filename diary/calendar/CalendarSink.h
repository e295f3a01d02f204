#pragma once

#include "common/platform/IoStatus.h"
#include "diary/calendar/CalDate.h"

class MonthHolidays;

// What the calendar asks of the window around it: the two page views and the grids' painting.
class CalendarSink {
public:
    virtual ~CalendarSink() = default;

    // Both page views write their changed pages (plans first), emptying the rows with bClear.
    // Asked before every change of the selected day, so false (a page could not be written
    // and the user chose to stay) stops that change before anything moves.
    virtual bool SavePages(bool bClear) = 0;
    // Both page views show the three days, the current row being nCurRow.
    virtual void ShowDays(int nCurRow, const CalDate* pDays) = 0;
    // The caret goes to the start of the selected day's plans page.
    virtual void FocusCurrentPage() = 0;
    // The day captions repaint (holiday flags changed).
    virtual void RepaintCaptions() = 0;
    // Grid `grid` shows another month or other marks: repaint all of it.
    virtual void GridChanged(int grid) = 0;
    // One day cell of grid `grid` changed (selection frame or holiday mark).
    virtual void CellChanged(int grid, int position) = 0;
    // The holiday file of `month` could not be written. true: try again; false: drop the
    // change, and the marks are read back from the file.
    virtual bool RetryHolidaySave(int grid, const MonthHolidays& month, const IoStatus& status) = 0;
};

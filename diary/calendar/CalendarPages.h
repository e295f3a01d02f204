#pragma once

#include "diary/calendar/CalDate.h"

// Where the caret goes at the end of a change of day: the selected day's page of kind nKind
// (PaneKind), its bytes nStart .. nEnd selected. The start of the plans page unless a search
// hit names another place.
struct CaretTarget {
    int nKind = 0;
    int nStart = 0;
    int nEnd = 0;
};

// What the calendar asks of the two page views around it. The calendar knows nothing of the
// views themselves; the window wires this to them.
class CalendarPages {
public:
    virtual ~CalendarPages() = default;

    // Both page views write their changed pages (plans first), emptying the rows with bClear.
    // Asked before every change of the selected day, so false (a page could not be written
    // and the user chose to stay) stops that change before anything moves.
    virtual bool SavePages(bool bClear) = 0;
    // Both page views show the three days (g_pageDates), the current row being nCurRow, the
    // caption of `today` (g_today) marked. The pages have been saved just before.
    virtual void ShowDays(int nCurRow, const CalDate* pDays, const CalDate& today) = 0;
    // The focus and the caret go to `caret` in the selected day's page.
    virtual void FocusCurrentPage(const CaretTarget& caret) = 0;
    // The holiday flags of the shown days changed: the captions show them again.
    virtual void RepaintCaptions(const CalDate* pDays, const CalDate& today) = 0;
};

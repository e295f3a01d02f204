#pragma once

#include "common/platform/RecoveryStore.h"
#include "common/platform/IoStatus.h"
#include "diary/calendar/CalDate.h"

#include <string>

// One page view as a change of day sees it: three rows, each the page of one day.
class PageRows {
public:
    virtual ~PageRows() = default;

    virtual int Kind() const = 0;  // KindPlans or KindDiary
    // Writes row nRow's page when the user changed it; success when there is nothing to write.
    [[nodiscard]] virtual IoStatus SaveRow(int nRow) = 0;
    // What SaveRow writes for row nRow (code page 932), as a copy to keep when it cannot be.
    virtual std::string UnsavedBytes(int nRow) const = 0;
    // Drops the change of row nRow: its text goes back to the page as last loaded or saved.
    virtual void DiscardRow(int nRow) = 0;
    // Row nRow's file as its page was loaded or last saved (for a recovery copy).
    virtual RecoveryBase RowBase(int) const { return {}; }
    // The day whose file row nRow's page is written to.
    virtual CalDate RowDay(int nRow) const = 0;
    // Empties every row; they then show no day and write nothing.
    virtual void ClearRows() = 0;
    // Shows the three days, the current row being nCurRow: each shown row's page replaces its
    // text, a row of an invalid date is hidden and emptied. Nothing is saved here.
    virtual void ShowDays(int nCurRow, const CalDate* pDays, const CalDate& today) = 0;
    // The captions show the days again (their holiday flags changed).
    virtual void RepaintCaptions(const CalDate* pDays, const CalDate& today) = 0;
    // Focus to the current row's page with the bytes nStart..nEnd of its text selected.
    virtual void FocusCurrentPage(int nStart, int nEnd) = 0;
};

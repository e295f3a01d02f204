#pragma once

#include "diary/calendar/CalendarPages.h"
#include "diary/calendar/SaveRule.h"
#include "diary/pages/PageRows.h"

// The road of a change of day through the two page views: every changed page of both views
// is written first (plans, then diary, rows 0 to 2), a failed write is put to the user with
// the one rule of SaveOrAsk, and only when everything is written (or discarded) are the rows
// emptied or the new days loaded. The calendar asks for it through CalendarPages.
class DayChange : public CalendarPages {
public:
    explicit DayChange(SaveAsker& asker) : m_asker(asker) {}

    // The plans and the diary view; until they are set there is nothing to save or show.
    void SetViews(PageRows* plans, PageRows* diary);

    // False, with nothing emptied, when a page could not be written and the user chose to stay.
    bool SavePages(bool bClear) override;
    void ShowDays(int nCurRow, const CalDate* pDays, const CalDate& today) override;
    void FocusCurrentPage(const CaretTarget& caret) override;
    void RepaintCaptions(const CalDate* pDays, const CalDate& today) override;

private:
    bool SaveRows(PageRows& view);

    SaveAsker& m_asker;
    PageRows* m_views[2] = {};
};

/*
 * Passes each step of a change of day on to two page views held in an array indexed by their kind,
 * plans before diary. SavePages runs SaveRows on both views before it clears either, and SaveRows
 * hands each row to SaveOrAsk with callbacks to save it, drop its change or fetch its unsaved
 * text. A view that is null is skipped.
 */
#include "diary/pages/DayChange.h"

#include "diary/pages/PageFile.h"
#include "diary/pages/PaneKind.h"

#include <string>

void DayChange::SetViews(PageRows* plans, PageRows* diary) {
    m_views[KindPlans] = plans;
    m_views[KindDiary] = diary;
}

bool DayChange::SaveRows(PageRows& view) {
    std::string label = PaneLabel(view.Kind());
    while (!label.empty() && label.back() == ' ') label.pop_back();
    for (int row = 0; row < 3; ++row) {
        FailedWrite what;
        what.what = FailedWrite::What::Page;
        what.label = label;
        what.day = view.RowDay(row);
        what.path = PagePath(what.day, PaneExtension(view.Kind()));
        what.base = view.RowBase(row);
        what.bCanStay = true;
        // False means the user chose to stay. The rows after this one are then not tried, while
        // rows already written or discarded remain so.
        if (!SaveOrAsk([&] { return view.SaveRow(row); }, [&] { view.DiscardRow(row); },
                       [&] { return view.UnsavedBytes(row); }, what, m_asker))
            return false;
    }
    return true;
}

bool DayChange::SavePages(bool bClear) {
    // Both views are written before either is emptied: a close called off after a failed
    // diary page keeps the plans on their day too.
    for (PageRows* view : m_views) {
        if (view && !SaveRows(*view)) return false;
    }
    if (bClear) {
        for (PageRows* view : m_views) {
            if (view) view->ClearRows();
        }
    }
    return true;
}

void DayChange::ShowDays(int nCurRow, const CalDate* pDays, const CalDate& today) {
    for (PageRows* view : m_views) {
        if (view) view->ShowDays(nCurRow, pDays, today);
    }
}

void DayChange::FocusCurrentPage(const CaretTarget& caret) {
    // A kind that is none goes to the start of the plans.
    const bool known = caret.nKind == KindPlans || caret.nKind == KindDiary;
    // The check of the kind also keeps the index inside the two entries of m_views.
    if (PageRows* view = m_views[known ? caret.nKind : KindPlans])
        view->FocusCurrentPage(known ? caret.nStart : 0, known ? caret.nEnd : 0);
}

void DayChange::RepaintCaptions(const CalDate* pDays, const CalDate& today) {
    for (PageRows* view : m_views) {
        if (view) view->RepaintCaptions(pDays, today);
    }
}

#pragma once

#include "common/platform/IoStatus.h"
#include "diary/calendar/CalDate.h"

#include <QWidget>

class CDayCaption;
class CPageEdit;

// One page pane: three day rows, each a caption strip over the page edit of that day.
// Row i shows element i of the days given to ShowDays (the calendar's g_pageDates).
class CMemsView : public QWidget {
    Q_OBJECT
public:
    explicit CMemsView(QWidget* parent = nullptr);
    ~CMemsView() override;

    // The pane's kind (KindPlans, KindDiary): names the view, its rows and their globals.
    void SetKind(int nKind);
    // Saves the rows, then shows the three days: each shown row's page replaces its text, a
    // hidden row is emptied. Returns false, changing nothing, when a changed page could not
    // be written and the user chose Cancel.
    bool ShowDays(int nCurRow, const CalDate* pDays);
    // Writes the changed pages of rows 0, 1, 2. When one cannot be written, a message box
    // names the day and the reason and offers Retry, Discard (that change) or Cancel: with
    // Cancel nothing is emptied and the result is false, so that the caller stays on the day
    // (or does not close). The rows are emptied (bClear) only once all of them are saved.
    bool SavePages(bool bClear);
    void RepaintCaptions();
    // Focus to the current row's page with the bytes nStart..nEnd of its text selected. The
    // focus passes through the view only while the window is not active.
    void FocusCurrentPage(int nStart, int nEnd);

    int kind() const { return m_nKind; }
    int curRow() const { return m_nCurRow; }
    int captionHeight() const { return m_nCaptionHeight; }
    int rowHeight() const { return m_nRowHeight; }
    bool IsHidden(int nRow) const { return m_bHidden[nRow] != 0; }
    CPageEdit* edit(int nRow) const { return m_edit[nRow]; }
    CDayCaption* caption(int nRow) const { return m_caption[nRow]; }

signals:
    // Short notes for the status bar: a refused character, why a page is read-only.
    void statusMessage(const QString& text);
    // FocusCurrentPage found the focus in `page` already and left it there: whatever follows
    // a move of the focus should follow this as well.
    void focusReturned(QWidget* page);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    enum class SaveChoice { Retry, Discard, Cancel };

    void createRows();
    SaveChoice AskAfterFailedSave(int nRow, const IoStatus& status);

    int m_nKind = 0;
    int m_nCurRow = 1;
    int m_nCaptionHeight = 0;
    int m_nRowHeight = 0;
    int m_bHidden[3] = {0, 0, 0};
    CPageEdit* m_edit[3] = {};
    CDayCaption* m_caption[3] = {};
};

// The two page views by kind, and the one that last had the focus (null until then).
extern CMemsView* g_pPageView[2];
extern CMemsView* g_pLastView;

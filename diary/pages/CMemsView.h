#pragma once

#include "common/platform/IoStatus.h"
#include "diary/calendar/CalDate.h"
#include "diary/pages/PageRows.h"

#include <QWidget>

class CDataTreeWatcher;
class CDayCaption;
class CPageEdit;

// One page pane: three day rows, each a caption strip over the page edit of that day.
// Row i shows element i of the days given to ShowDays (the calendar's g_pageDates). When its
// rows are written, and what happens when one cannot be, is the change of day's (DayChange).
class CMemsView : public QWidget, public PageRows {
    Q_OBJECT
public:
    explicit CMemsView(QWidget* parent = nullptr);
    ~CMemsView() override;

    // The pane's kind (KindPlans, KindDiary): names the view, its rows and their globals.
    void SetKind(int nKind);
    // PageRows
    int Kind() const override { return m_nKind; }
    [[nodiscard]] IoStatus SaveRow(int nRow) override;
    std::string UnsavedBytes(int nRow) const override;
    void DiscardRow(int nRow) override;
    CalDate RowDay(int nRow) const override;
    RecoveryBase RowBase(int nRow) const override;
    void ClearRows() override;
    void ShowDays(int nCurRow, const CalDate* pDays, const CalDate& today) override;
    void RepaintCaptions(const CalDate* pDays, const CalDate& today) override;
    // The focus passes through the view only while the window is not active.
    void FocusCurrentPage(int nStart, int nEnd) override;

    // The watch of the data tree this view's rows follow (the frame's); none until given.
    void SetWatcher(CDataTreeWatcher* watcher);

    int curRow() const { return m_nCurRow; }
    int captionHeight() const { return m_nCaptionHeight; }
    int rowHeight() const { return m_nRowHeight; }
    bool IsHidden(int nRow) const { return m_bHidden[nRow]; }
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

private:
    void createRows();
    // Rows whose folder changed read their files again when the user has not changed them.
    void OnFoldersChanged(const QStringList& folders);
    void WatchShownDays();
    // Takes the sync tools' conflict copies of row nRow's page (and its month's holidays) into
    // the files, then shows the page again; only while the user has not changed it.
    void TakeConflictCopies(int nRow);

    int m_nKind = 0;
    int m_nCurRow = 1;
    int m_nCaptionHeight = 0;
    int m_nRowHeight = 0;
    bool m_bHidden[3] = {false, false, false};
    CPageEdit* m_edit[3] = {};
    CDayCaption* m_caption[3] = {};
    CDataTreeWatcher* m_pWatcher = nullptr;
};

// The two page views by kind, set by the main frame that made them; not owning.
extern CMemsView* g_pPageView[2];
// The view of the page used last (g_pLastPage), null until a page had the focus.
CMemsView* LastView();

#include "diary/calendar/CCalsView.h"

#include "common/platform/qt/DiaryFont.h"
#include "common/platform/qt/DiaryMessageBox.h"
#include "diary/calendar/CMonthGrid.h"
#include "diary/pages/CMemsView.h"
#include "diary/pages/PaneKind.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPalette>

CCalsView* g_pCalsView = nullptr;

CCalsView::CCalsView(QWidget* parent) : QWidget(parent), m_font(DiaryGothicFont(9)), m_model(*this) {
    g_pCalsView = this;
    setObjectName(QStringLiteral("calsView"));
    // A click into the calendar gives the focus straight back to the pages.
    setFocusPolicy(Qt::ClickFocus);
    setFont(m_font);
    // The view paints nothing of its own: around the grids it shows the window colour, white
    // like the pages.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Base));
    setPalette(pal);
    setAutoFillBackground(true);
    const QFontMetrics metrics(m_font);
    m_nRowHeight = MonthLayout::RowHeight(metrics.height() + metrics.leading());
    m_nColWidth = MonthLayout::ColWidth(metrics.averageCharWidth());
    m_model.Init(m_nRowHeight, m_nColWidth);
    createGrids();
}

CCalsView::~CCalsView() {
    if (g_pCalsView == this) g_pCalsView = nullptr;
}

void CCalsView::createGrids() {
    const int h = m_nRowHeight;
    for (int i = 0; i < CalendarModel::kGrids; ++i) {
        m_grids[i] = new CMonthGrid(m_model, i, this);
        m_grids[i]->setGeometry(2, i * 8 * h, 7 * m_nColWidth, 8 * h);
    }
}

QSize CCalsView::sizeHint() const {
    return QSize(7 * m_nColWidth + 4, 3 * 8 * m_nRowHeight);
}

bool CCalsView::ShowDate(const CalDate* pDate) {
    return m_model.ShowDate(pDate);
}

bool CCalsView::GoToday() {
    return m_model.GoToday();
}

bool CCalsView::SetThreeYearMode(bool on) {
    return m_model.SetThreeYearMode(on);
}

bool CCalsView::Move(bool backward, MoveKind kind) {
    return m_model.Move(backward, kind);
}

void CCalsView::ToggleHoliday() {
    m_model.ToggleHoliday();
}

bool CCalsView::SaveAll(bool bClear) {
    return m_model.SaveAll(bClear);
}

bool CCalsView::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // Handed on once the focus-in is over, so that the input method ends up told of the page
    // (see CMemsView::event).
    if (event->type() == QEvent::FocusIn && QApplication::focusWidget() == this && g_pLastView)
        g_pLastView->setFocus(Qt::OtherFocusReason);
    return handled;
}

bool CCalsView::SavePages(bool bClear) {
    // Both views save before either is emptied: when the user stays after a failed save in
    // the diary, the plans must still show their day, or what is typed there next is lost.
    for (CMemsView* view : g_pPageView) {
        if (view && !view->SavePages(false)) return false;
    }
    if (bClear) {
        for (CMemsView* view : g_pPageView) {
            if (view) view->SavePages(true);  // nothing is left to write: this only empties the rows
        }
    }
    return true;
}

void CCalsView::ShowDays(int nCurRow, const CalDate* pDays) {
    // The model has had the pages saved just before, so the views' own save has nothing
    // left to write and cannot refuse.
    for (CMemsView* view : g_pPageView) {
        if (view) view->ShowDays(nCurRow, pDays);
    }
}

void CCalsView::FocusCurrentPage() {
    if (CMemsView* plans = g_pPageView[KindPlans]) plans->FocusCurrentPage(0, 0);
}

void CCalsView::RepaintCaptions() {
    for (CMemsView* view : g_pPageView) {
        if (view) view->RepaintCaptions();
    }
}

void CCalsView::GridChanged(int grid) {
    m_grids[grid]->update();
}

void CCalsView::CellChanged(int grid, int position) {
    m_grids[grid]->UpdateCell(position);
}

bool CCalsView::RetryHolidaySave(int, const MonthHolidays& month, const IoStatus& status) {
    const QString text = QString::fromUtf8("%1年%2月の休日を保存できませんでした。\nファイル: %3\n理由: %4")
                             .arg(month.year())
                             .arg(month.month())
                             .arg(QString::fromStdString(month.path()))
                             .arg(QString::fromLocal8Bit(status.Reason()));
    return MakeDiaryBox(QMessageBox::Warning, QStringLiteral("holidaySaveError"), text,
                        {QMessageBox::Retry, QMessageBox::Discard}, window())
               ->exec() == QMessageBox::Retry;
}

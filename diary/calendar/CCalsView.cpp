#include "diary/calendar/CCalsView.h"

#include "common/platform/qt/DiaryFont.h"
#include "diary/calendar/CMonthGrid.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPalette>

CCalsView* g_pCalsView = nullptr;

CCalsView::CCalsView(CalendarPages& pages, SaveAsker& asker, QWidget* parent)
    : QWidget(parent), m_font(DiaryGothicFont(9)), m_model(*this, pages, asker) {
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
    m_nColWidth = MonthLayout::ColWidth(AveCharWidth(metrics));
    m_model.Init(m_nRowHeight, m_nColWidth);
    createGrids();
}

CCalsView::~CCalsView() = default;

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

bool CCalsView::ShowDate(const CalDate* pDate, const CaretTarget& caret) {
    return m_model.ShowDate(pDate, caret);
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
    // Told once the focus-in is over, so that the focus handed on from here is the last the
    // input method hears of (see CMemsView::event).
    if (event->type() == QEvent::FocusIn && QApplication::focusWidget() == this) emit focusEntered();
    return handled;
}

void CCalsView::GridChanged(int grid) {
    m_grids[grid]->update();
    m_grids[grid]->NotifyAccessible();
}

void CCalsView::CellChanged(int grid, int position) {
    m_grids[grid]->UpdateCell(position);
    m_grids[grid]->NotifyAccessible();
}

#include "diary/calendar/CCalsView.h"

#include "common/platform/qt/DiaryFont.h"
#include "diary/calendar/CMonthGrid.h"

#include <QFontMetrics>

CCalsView* g_pCalsView = nullptr;

CCalsView::CCalsView(CalendarPages& pages, SaveAsker& asker, QWidget* parent)
    : QWidget(parent), m_font(DiaryGothicFont(9)), m_model(*this, pages, asker) {
    g_pCalsView = this;
    setObjectName(QStringLiteral("calsView"));
    // A click into the calendar gives the focus straight back to the pages.
    setFocusPolicy(Qt::ClickFocus);
    setFont(m_font);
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

void CCalsView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    emit focusEntered();
}

void CCalsView::GridChanged(int grid) {
    m_grids[grid]->update();
}

void CCalsView::CellChanged(int grid, int position) {
    m_grids[grid]->UpdateCell(position);
}

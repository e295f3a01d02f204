/*
 * Presents a month grid widget to assistive tools as a list with one item for each day of its
 * month. Neither the list nor its items hold calendar data: a query goes through the widget to the
 * model, its layout for that grid and the month in g_gridDates. Items are made on first request,
 * registered with QAccessible and kept by id, so later requests return the same object. Positions
 * are 1-based and child indexes 0-based, and child and childAt convert between them.
 */
#include "diary/calendar/CMonthGridAccessible.h"

#include "diary/calendar/AccessibleDay.h"
#include "diary/calendar/CMonthGrid.h"
#include "diary/calendar/CalendarModel.h"

namespace {

QString Utf8(const std::string& s) {
    return QString::fromStdString(s);
}

// The day at `position` (1-based) of the grid's month.
CalDate DayOf(const CMonthGrid* grid, int position) {
    // A copy, so that setting the position leaves the shared grid date alone. In September 1752
    // position 3 gives the 14th.
    CalDate day = g_gridDates[grid->index()];
    day.SetDayIndex(position);
    return day;
}

// An item stands for a position, not a date: once the grid shows another month, the same item
// describes that month's day at its position.
class DayCellAccessible : public QAccessibleInterface {
public:
    DayCellAccessible(CMonthGridAccessible* owner, int position) : m_owner(owner), m_nPosition(position) {}

    bool isValid() const override {
        // An item for position 31 stays registered when a 30-day month is shown, and is invalid
        // until a longer month returns. The owner is asked first because the rest dereferences its
        // widget.
        return m_owner->isValid() && m_nPosition <= m_owner->grid()->model().layout(m_owner->grid()->index()).dayCount();
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_owner->window(); }
    QAccessibleInterface* parent() const override { return m_owner; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QString text(QAccessible::Text t) const override {
        if (!isValid()) return QString();
        const CMonthGrid* grid = m_owner->grid();
        switch (t) {
        case QAccessible::Name: return Utf8(AccessibleDate(DayOf(grid, m_nPosition)));
        case QAccessible::Description:
            return Utf8(AccessibleDayState(grid->model().IsToday(grid->index(), m_nPosition),
                                           grid->model().holidays(grid->index()).IsMarked(m_nPosition)));
        default: return QString();
        }
    }
    QRect rect() const override {
        if (!isValid()) return QRect();
        const CMonthGrid* grid = m_owner->grid();
        // Cells count from 0. The right and bottom edges are exclusive, so a plain difference
        // gives the size.
        const CellRect& r = grid->model().layout(grid->index()).cell(m_nPosition - 1).cellRect;
        return QRect(grid->mapToGlobal(QPoint(r.left, r.top)), QSize(r.right - r.left, r.bottom - r.top));
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const CMonthGrid* grid = m_owner->grid();
        s.selectable = true;
        s.selected = grid->model().IsSelected(grid->index(), m_nPosition);
        s.invisible = !grid->isVisible();
        return s;
    }

private:
    CMonthGridAccessible* m_owner;
    int m_nPosition;
};

}  // namespace

CMonthGridAccessible::CMonthGridAccessible(CMonthGrid* grid) : QAccessibleWidget(grid, QAccessible::List) {}

CMonthGridAccessible::~CMonthGridAccessible() {
    // Cells keep a bare pointer to this object, so they are deleted with it. An id of 0 marks a
    // cell never asked for.
    for (QAccessible::Id id : m_cells) {
        if (id != 0) QAccessible::deleteAccessibleInterface(id);
    }
}

QAccessibleInterface* CMonthGridAccessible::Factory(const QString& className, QObject* object) {
    // The name and widget checks must come before the static_cast, which checks nothing itself.
    if (className == QLatin1String("CMonthGrid") && object && object->isWidgetType())
        return new CMonthGridAccessible(static_cast<CMonthGrid*>(object));
    return nullptr;
}

CMonthGrid* CMonthGridAccessible::grid() const {
    return static_cast<CMonthGrid*>(widget());
}

int CMonthGridAccessible::childCount() const {
    return grid()->model().layout(grid()->index()).dayCount();
}

QAccessibleInterface* CMonthGridAccessible::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    // A reference, so that the new id is stored in the array. The range check above keeps the
    // index within the month and so within the 31 slots.
    QAccessible::Id& id = m_cells[index];
    if (id == 0) id = QAccessible::registerAccessibleInterface(
                      new DayCellAccessible(const_cast<CMonthGridAccessible*>(this), index + 1));
    return QAccessible::accessibleInterface(id);
}

int CMonthGridAccessible::indexOfChild(const QAccessibleInterface* child) const {
    for (int i = 0; i < childCount(); ++i) {
        // Compares only with cells already made; looking for one never creates others.
        if (m_cells[i] != 0 && QAccessible::accessibleInterface(m_cells[i]) == child) return i;
    }
    return -1;
}

QAccessibleInterface* CMonthGridAccessible::childAt(int x, int y) const {
    const QPoint local = grid()->mapFromGlobal(QPoint(x, y));
    const int position = grid()->model().layout(grid()->index()).HitTest(local.x(), local.y());
    return position > 0 ? child(position - 1) : nullptr;
}

QString CMonthGridAccessible::text(QAccessible::Text t) const {
    const int index = grid()->index();
    switch (t) {
    case QAccessible::Name: return Utf8(AccessibleMonth(g_gridDates[index]));
    case QAccessible::Description: {
        // The selected day, when this grid shows it, and whether it is a holiday.
        const CellRef sel = grid()->model().selCell();
        if (sel.grid != index) return QString();
        const CalendarModel& model = grid()->model();
        std::string s = "選択: " + AccessibleDate(DayOf(grid(), sel.position));
        const std::string state = AccessibleDayState(model.IsToday(index, sel.position),
                                                     model.holidays(index).IsMarked(sel.position));
        // An ordinary day has an empty state, and the test avoids a trailing space. Otherwise the
        // result reads like "選択: 2026年12月20日(日) 今日、休日".
        if (!state.empty()) s += " " + state;
        return Utf8(s);
    }
    default: return QAccessibleWidget::text(t);
    }
}

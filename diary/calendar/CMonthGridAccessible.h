#pragma once

#include <QAccessibleWidget>

#include <array>

class CMonthGrid;

// A month grid as a screen reader sees it: a list named by its month ("2026年12月"), described
// by its selected day, with one item per day cell ("2026年12月20日(日)", described "今日、休日",
// selected when it is the selected day). Every text is made when it is asked for, from the
// calendar's state at that moment.
class CMonthGridAccessible : public QAccessibleWidget {
public:
    explicit CMonthGridAccessible(CMonthGrid* grid);
    ~CMonthGridAccessible() override;

    // For QAccessible::installFactory.
    static QAccessibleInterface* Factory(const QString& className, QObject* object);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QString text(QAccessible::Text t) const override;

    CMonthGrid* grid() const;

private:
    // Day cell interfaces, made on demand and registered with QAccessible, which hands out
    // their ids; removed with the grid's interface.
    mutable std::array<QAccessible::Id, 31> m_cells{};
};

#pragma once

#include "diary/calendar/CalendarModel.h"

#include <QFont>
#include <QWidget>

class CMonthGrid;

// The calendar pane: three month grids stacked from top to bottom. The rules live in the
// calendar model; this view lays the grids out by the font's metrics and repaints them. The
// page views are reached through `pages`, a failed holiday write is put to `asker`.
class CCalsView : public QWidget, private CalendarSink {
    Q_OBJECT

public:
    CCalsView(CalendarPages& pages, SaveAsker& asker, QWidget* parent = nullptr);
    ~CCalsView() override;

    // Each of these that changes the selected day returns false, having changed nothing,
    // when a page could not be written and the user chose to stay.
    bool ShowDate(const CalDate* pDate, const CaretTarget& caret = {});  // null: today
    bool GoToday();
    bool SetThreeYearMode(bool on);
    bool IsThreeYearMode() const { return m_model.IsThreeYearMode(); }
    // Day and week moves: false when refused. Month and year moves: true.
    bool Move(bool backward, MoveKind kind);
    void ToggleHoliday();
    // Pending holiday marks, then the plans and the diary pages (emptied with bClear).
    bool SaveAll(bool bClear);

    CalendarModel& model() { return m_model; }
    CMonthGrid* grid(int i) const { return m_grids[i]; }
    int rowHeight() const { return m_nRowHeight; }
    int colWidth() const { return m_nColWidth; }
    QSize sizeHint() const override;

signals:
    // The view got the keyboard focus. It never keeps it: whoever wires the calendar to the
    // page views gives it back to the page used last.
    void focusEntered();

protected:
    bool event(QEvent* event) override;

private:
    void createGrids();

    // CalendarSink
    void GridChanged(int grid) override;
    void CellChanged(int grid, int position) override;

    QFont m_font;
    int m_nRowHeight = 0;
    int m_nColWidth = 0;
    CalendarModel m_model;
    CMonthGrid* m_grids[CalendarModel::kGrids] = {};
};

// The one calendar view, set by the main frame that made it; not owning.
extern CCalsView* g_pCalsView;

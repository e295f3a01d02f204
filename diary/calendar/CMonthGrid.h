#pragma once

#include "common/platform/qt/KeptTextLines.h"

#include <QWidget>

#include <string>
#include <unordered_map>

class CalendarModel;
struct DayCell;
class QPainter;
class QRegion;

// One month of the calendar: paints the layout that the calendar model keeps for grid
// `index` (title, weekday header, day cells with today, the selection and the holidays) and
// hands clicks to the model. Grid i always shows g_gridDates[i].
class CMonthGrid : public QWidget {
    Q_OBJECT

public:
    CMonthGrid(CalendarModel& model, int index, QWidget* parent);
    ~CMonthGrid() override;

    int index() const { return m_nIndex; }
    const CalendarModel& model() const { return m_model; }
    // Repaints the day cell at `position` only.
    void UpdateCell(int position);
    // Tells a screen reader that the month, the selection or the marks changed.
    void NotifyAccessible();

    // What the grid calls when it gets the keyboard focus; null restores QApplication::beep.
    using BeepFunction = void (*)();
    static void SetBeepForTesting(BeepFunction beep);
    // Whether the grids keep the months they painted to copy instead of drawing their cells
    // again, and the texts they shaped (on by default; off, every paint draws the cells it
    // reaches, each text laid out by drawText).
    static void SetMonthCacheEnabled(bool bEnabled);
    // The paints that copied a kept month, since the start.
    static long MonthCopies();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    // White under `dirty`, then every cell that reaches into it, in order.
    void PaintCells(QPainter& painter, const QRegion& dirty, bool withSelection);
    bool PaintCachedMonth(QPainter& painter, const QRegion& dirty);
    void PaintCell(QPainter& painter, const DayCell& cell, bool selected, bool today);
    // Whether what `cell` paints may reach into `dirty`: its cell, and its text wherever that
    // reaches (a text wider than its rectangle is not cut off).
    bool Touches(const DayCell& cell, const QRegion& dirty);
    // Where the cell's text may put ink.
    QRect TextReach(const DayCell& cell);

    CalendarModel& m_model;
    int m_nIndex;
    // Of the grid's font, measured once: each text's width (by its UTF-8 form, as the layout
    // holds it) and the line height.
    std::unordered_map<std::string, int> m_textWidths;
    int m_nTextHeight = -1;
    KeptTextLines m_texts;             // the cells' texts, shaped once
};

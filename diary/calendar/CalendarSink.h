#pragma once

// What the calendar asks of its own window: the grids' painting.
class CalendarSink {
public:
    virtual ~CalendarSink() = default;

    // Grid `grid` shows another month or other marks: repaint all of it.
    virtual void GridChanged(int grid) = 0;
    // One day cell of grid `grid` changed (selection frame or holiday mark).
    virtual void CellChanged(int grid, int position) = 0;
};

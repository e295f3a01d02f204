/*
 * Derives a cell's three drawing areas from its position and size.
 */
#include "diary/calendar/DayCell.h"

void DayCell::SetRect(int x, int y, int w, int h) {
    cellRect = {x, y, x + w, y + h - 1};
    textRect = {x + 2, y + 1, x + w, y + h - 1};
    innerRect = {x + 1, y + 1, x + w - 1, y + h - 2};
}

#pragma once

#include "diary/calendar/CalDate.h"

// A calendar day of the tests, made as the calendar makes it.
inline CalDate Day(int y, int m, int d) {
    CalDate date;
    date.Set(y, m, d);
    return date;
}

#pragma once

// For the calendar's tests: a fresh data folder as the working directory and a fixed today,
// both undone at the end of the test.

#include "diary/calendar/CalDate.h"
#include "testing/TestDataFolder.h"

class CalendarTestFolder : public TestDataFolder {
public:
    CalendarTestFolder() { SetTodaySource(Today); }
    ~CalendarTestFolder() { SetTodaySource(nullptr); }

    // 15 March 2001, a Thursday.
    static void Today(int* year, int* month, int* day) {
        *year = 2001;
        *month = 3;
        *day = 15;
    }
};

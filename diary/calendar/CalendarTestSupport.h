#pragma once

// For the calendar's tests: a fresh data folder as the working directory and a fixed today,
// both undone at the end of the test.

#include "common/platform/TestDir.h"
#include "diary/calendar/CalDate.h"

#include <unistd.h>

#include <string>

class CalendarTestFolder {
public:
    CalendarTestFolder() {
        if (!m_dir.ok()) return;
        m_dir.SetXdgEnvironment();
        char old[4096];
        if (getcwd(old, sizeof old) && chdir(m_dir.Path().c_str()) == 0) {
            m_old = old;
            m_ok = true;
        }
        SetTodaySource(Today);
    }
    ~CalendarTestFolder() {
        SetTodaySource(nullptr);
        if (m_ok && chdir(m_old.c_str()) != 0) m_ok = false;
    }
    CalendarTestFolder(const CalendarTestFolder&) = delete;
    CalendarTestFolder& operator=(const CalendarTestFolder&) = delete;

    bool ok() const { return m_ok; }
    const std::string& Path() const { return m_dir.Path(); }

    // 15 March 2001, a Thursday.
    static void Today(int* year, int* month, int* day) {
        *year = 2001;
        *month = 3;
        *day = 15;
    }

private:
    TestDir m_dir;
    std::string m_old;
    bool m_ok = false;
};

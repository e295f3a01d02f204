#include "diary/calendar/MonthTable.h"

MonthTable g_monthTable;

MonthTable::MonthTable()
    : m_lengths{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}, m_firstWeekdays{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0} {}

int MonthTable::JanuaryFirstWeekday(int year) {
    int w = year + 5 + (year - 1) / 4;
    if (year > 1800) w += (year - 1601) / 400 - (year - 1701) / 100;
    if (year > 1752) w += 10;
    // Years far below 1 make w negative; the weekday stays in 0..6 all the same.
    return ((w % 7) + 7) % 7;
}

void MonthTable::Load(int year) {
    m_nYear = year;
    m_firstWeekdays[0] = JanuaryFirstWeekday(year);
    m_lengths[1] = 29;
    m_lengths[8] = 30;
    // The year's length modulo 7: 1 for 365 days, 2 for 366, anything else only for 1752.
    const int d = (JanuaryFirstWeekday(year + 1) - m_firstWeekdays[0] + 7) % 7;
    if (d == 1)
        m_lengths[1] = 28;
    else if (d != 2)
        m_lengths[8] = 19;
    for (int m = 1; m < 12; ++m) m_firstWeekdays[m] = (m_firstWeekdays[m - 1] + m_lengths[m - 1]) % 7;
}

int MonthTable::Length(int year, int month) {
    if (year != m_nYear) Load(year);
    return m_lengths[month - 1];
}

int MonthTable::FirstWeekday(int year, int month) {
    if (year != m_nYear) Load(year);
    return m_firstWeekdays[month - 1];
}

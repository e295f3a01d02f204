#pragma once

// One year of month facts: lengths (in positions) and weekdays of the 1st. Reloaded whenever
// another year is asked for; one shared instance, g_monthTable.
class MonthTable {
public:
    MonthTable();
    int Length(int year, int month);        // month 1..12
    int FirstWeekday(int year, int month);  // month 1..12; 0 = Sunday
    void Load(int year);
    static int JanuaryFirstWeekday(int year);

private:
    int m_nYear = 0;
    int m_lengths[12];
    int m_firstWeekdays[12];
};

extern MonthTable g_monthTable;

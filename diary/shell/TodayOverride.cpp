/*
 * Checks a date text strictly and keeps a valid one in file-wide numbers, which OverrideToday
 * hands out as the source of today. The numbers are filled before the function is registered, so
 * its first call already finds them set.
 */
#include "diary/shell/TodayOverride.h"

#include "diary/calendar/CalDate.h"

#include <cctype>

namespace {

int g_year, g_month, g_day;

void OverrideToday(int* year, int* month, int* day) {
    *year = g_year;
    *month = g_month;
    *day = g_day;
}

// The terminating zero is no digit, so a short text stops here before p can pass its end.
bool ReadNumber(const char*& p, int digits, int* out) {
    int v = 0;
    for (int i = 0; i < digits; ++i, ++p) {
        if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
        v = v * 10 + (*p - '0');
    }
    *out = v;
    return true;
}

}  // namespace

bool ParseTodayOverride(const char* text, int* year, int* month, int* day) {
    if (text == nullptr) return false;
    const char* p = text;
    int y, m, d;
    if (!ReadNumber(p, 4, &y) || *p++ != '-') return false;
    if (!ReadNumber(p, 2, &m) || *p++ != '-') return false;
    if (!ReadNumber(p, 2, &d) || *p != '\0') return false;
    CalDate date;
    date.Set(y, m, d);
    if (date.invalid) return false;
    *year = y;
    *month = m;
    *day = d;
    return true;
}

bool InstallTodayOverride(const char* text) {
    int y, m, d;
    if (!ParseTodayOverride(text, &y, &m, &d)) return false;
    g_year = y;
    g_month = m;
    g_day = d;
    SetTodaySource(OverrideToday);
    return true;
}

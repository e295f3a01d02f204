/*
 * Keeps a date as a position within its month and converts to or from day numbers only on request,
 * with g_monthTable supplying month lengths and first weekdays. RecalcMonth fills in the month's
 * facts and must run before a position is judged, which is why Set calls it first; Parse and
 * today's date go through Set. Impossible dates are marked invalid and not reported as errors.
 */
#include "diary/calendar/CalDate.h"

#include "diary/calendar/MonthTable.h"

#include <cstdio>
#include <ctime>

const char* const kDateFieldFormat = "%4d"
                                     "\x94\x4E"
                                     "%2d"
                                     "\x8C\x8E"
                                     "%2d"
                                     "\x93\xFA";
const char* const kPagePathFormat = "%4d/%2d/%2d";

namespace {

TodaySource g_todaySource = nullptr;

}  // namespace

void SetTodaySource(TodaySource source) {
    g_todaySource = source;
}

void SystemToday(int* year, int* month, int* day) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    *year = local.tm_year + 1900;
    *month = local.tm_mon + 1;
    *day = local.tm_mday;
}

void CalDate::Set(int newYear, int newMonth, int dayNumber) {
    year = newYear;
    month = newMonth;
    RecalcMonth();
    // SetDayNumber begins by clearing `invalid`, so calling it after a bad year or month would
    // hide that.
    if (!invalid) SetDayNumber(dayNumber);
}

void CalDate::SetToday(const CalDate* from) {
    if (from) {
        *this = *from;
        return;
    }
    int y = 0, m = 0, d = 0;
    (g_todaySource ? g_todaySource : SystemToday)(&y, &m, &d);
    Set(y, m, d);
}

void CalDate::Parse(const char* text, const char* format) {
    int y = 0, m = 0, d = 0;
    if (std::sscanf(text, format, &y, &m, &d) != 3) {
        invalid = 1;
        return;
    }
    Set(y, m, d);
}

void CalDate::RecalcMonth() {
    // Checked before the table is asked about the month; on this path the other month facts keep
    // their old values.
    if (month < 1 || month > 12) {
        invalid = 1;
        return;
    }
    monthLength = g_monthTable.Length(year, month);
    firstWeekday = g_monthTable.FirstWeekday(year, month);
    isSep1752 = (year == 1752 && month == 9) ? 1 : 0;
    invalid = (year < 1 || year > 9999) ? 1 : 0;
}

void CalDate::SetDayNumber(int dayNumber) {
    invalid = 0;
    if (dayNumber < 1) {
        invalid = 1;
        return;
    }
    // The 3rd to the 13th do not exist. The 14th becomes position 3 and the 30th position 19.
    if (isSep1752 && dayNumber > 2) {
        if (dayNumber <= 13) {
            invalid = 1;
            return;
        }
        dayIndex = dayNumber - 11;
    } else {
        dayIndex = dayNumber;
    }
    if (dayIndex > monthLength) invalid = 1;
}

void CalDate::SetDayIndex(int a) {
    // For a = -1 in a month of 31 days the result is 31 - 1 + 1 = 31, the last day.
    if (a > 0)
        dayIndex = a;
    else if (a < 0)
        dayIndex = monthLength + a + 1;
    // Set either way, so a good position clears an earlier mark. With a = 0 the old position is
    // checked against the present month length.
    invalid = (dayIndex < 1 || dayIndex > monthLength) ? 1 : 0;
}

int CalDate::DayNumber() const {
    return (isSep1752 && dayIndex > 2) ? dayIndex + 11 : dayIndex;
}

int CalDate::Weekday() const {
    if (dayIndex < 1) return 0;
    // For 15 March 2001, in a month starting on Thursday (4): (4 + 15 - 1) % 7 = 4, a Thursday
    // again.
    return (firstWeekday + dayIndex - 1) % 7;
}

void CalDate::Shift(int years, int months, int days, const CalDate* from) {
    if (from) *this = *from;
    int y = year;
    int m = month;
    int p = dayIndex;
    // A shift by years or months ignores `days`.
    if (years != 0 || months != 0) {
        y += years;
        m += months;
        p = 1;
    } else {
        p += days;
    }
    // Brings the month into 1..12, then moves the position one month at a time until it fits. 31
    // January plus 7 is position 38, less 31 gives 7 February; 3 March 2001 less 7 is -4, plus
    // February's 28 gives the 24th.
    for (;;) {
        while (m > 12) {
            m -= 12;
            ++y;
        }
        while (m < 1) {
            m += 12;
            --y;
        }
        if (p >= 1) {
            const int length = g_monthTable.Length(y, m);
            if (p <= length) break;
            p -= length;
            ++m;
            continue;
        }
        if (--m < 1) {
            m += 12;
            --y;
        }
        p += g_monthTable.Length(y, m);
    }
    year = y;
    month = m;
    dayIndex = p;
    RecalcMonth();
}

bool CalDate::CanMove(MoveKind kind, bool backward) const {
    switch (kind) {
    case MoveDay:
        return backward ? !(year <= 1 && month <= 1 && dayIndex <= 1)
                        : !(year >= 9999 && month >= 12 && dayIndex >= monthLength);
    // A week on needs seven more days: in December 9999 the 24th can still move, but from 31 - 6 =
    // 25 it cannot.
    case MoveWeek:
        return backward ? !(year <= 1 && month <= 1 && dayIndex <= 7)
                        : !(year >= 9999 && month >= 12 && dayIndex >= monthLength - 6);
    case MoveMonth: return backward ? !(year <= 1 && month <= 1) : !(year >= 9999 && month >= 12);
    case MoveYear: return backward ? !(year <= 1) : !(year >= 9999);
    default: return false;
    }
}

int CalDate::IndexWithinMonth(bool backward, int n) const {
    // 0 means the move leaves the month: seven days back from position 8 gives 1, from position 7
    // gives 0.
    if (backward) return dayIndex > n ? dayIndex - n : 0;
    return dayIndex + n <= monthLength ? dayIndex + n : 0;
}

int CalDate::IndexBeyondMonth(bool backward, int n) const {
    // For moves that leave the month. Backward gives a negative count from the end of the month
    // before, as SetDayIndex takes it: position 3 less 7 gives -5, the 24th of 28 days. Forward,
    // 30 + 7 - 31 = 6.
    return backward ? dayIndex - n - 1 : dayIndex + n - monthLength;
}

bool CalDate::SameMonth(const CalDate& other) const {
    return year == other.year && month == other.month;
}

bool CalDate::SameDay(const CalDate& other) const {
    return SameMonth(other) && dayIndex == other.dayIndex;
}

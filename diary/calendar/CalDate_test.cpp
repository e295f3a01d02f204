/*
 * Checks CalDate in two ways. First, each row of a table runs a small function that returns an
 * Outcome, and one parametrised test compares the record and the number in it with the row's
 * expected columns, skipping those set to kAny. Second, a single test reads the text ncal prints
 * for the years 1 to 9999 into a list of months, then moves one CalDate forward a day at a time
 * beside that list. The table pins the edges and refusals; the walk covers the days between.
 */
#include "diary/calendar/CalDate.h"
#include "diary/calendar/MonthTable.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

// INT_MIN rather than 0 or -1, because both 0 and negative numbers such as -6 are genuine
// expectations in the table.
constexpr int kAny = INT_MIN;  // a field the case does not look at

// A date that Set refuses is returned as it stands, with its invalid flag, so the refusal cases
// use this helper too. The third argument is a day number, not a position: Make(1752, 9, 14) gives
// dayIndex 3.
CalDate Make(int y, int m, int d) {
    CalDate date;
    date.Set(y, m, d);
    return date;
}

// What a case produced: the record it ends with and, for operations that answer a number,
// that number.
struct Outcome {
    // Left default-constructed by the cases that only ask for a number; their date columns are
    // then kAny.
    CalDate date;
    // The default makes a row fail if it expects a number but its function returns only a date.
    int value = kAny;
};

// Rows are filled by position, so a new or moved member shifts the meaning of the columns in each
// row of kCases.
struct Case {
    const char* name;
    // A plain function pointer: a row's lambda converts to it only when it captures nothing, so
    // each case has to build its own records.
    Outcome (*run)();
    // Expected; kAny where it does not matter.
    int year, month, dayIndex, dayNumber, weekday, monthLength, isSep1752, invalid, holiday;
    // Compared with Outcome::value, not with a field of the record.
    int value;
};

// Fixed answer for "today", in the form SetTodaySource takes, so that the SetToday case does not
// depend on the clock.
void FixedToday(int* y, int* m, int* d) {
    *y = 2001;
    *m = 3;
    *d = 15;
}

// After the function come year, month, dayIndex, dayNumber, weekday (0 is Sunday), monthLength,
// isSep1752, invalid, holiday and value. dayIndex is the position in the month and dayNumber the
// printed day. They part only in September 1752, where 3 to 13 are left out: from the 14th on, the
// position is the day less 11, so the 30th is position 30 - 11 = 19.
const Case kCases[] = {
    // Weekdays of 1 January and the last day.
    {"0001-01-01 is a Saturday", [] { return Outcome{Make(1, 1, 1)}; },
     1, 1, 1, 1, 6, 31, 0, 0, kAny, kAny},
    {"1752-01-01 is a Wednesday", [] { return Outcome{Make(1752, 1, 1)}; },
     1752, 1, 1, 1, 3, 31, 0, 0, kAny, kAny},
    {"1753-01-01 is a Monday", [] { return Outcome{Make(1753, 1, 1)}; },
     1753, 1, 1, 1, 1, 31, 0, 0, kAny, kAny},
    {"2000-01-01 is a Saturday", [] { return Outcome{Make(2000, 1, 1)}; },
     2000, 1, 1, 1, 6, 31, 0, 0, kAny, kAny},
    {"9999-12-31 is a Friday", [] { return Outcome{Make(9999, 12, 31)}; },
     9999, 12, 31, 31, 5, 31, 0, 0, kAny, kAny},
    {"JanuaryFirstWeekday(1752) is Wednesday",
     [] { return Outcome{{}, MonthTable::JanuaryFirstWeekday(1752)}; },
     kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, 3},

    // February lengths across the rules.
    {"February 1700 has 29 days (Julian)", [] { return Outcome{Make(1700, 2, 29)}; },
     1700, 2, 29, 29, kAny, 29, 0, 0, kAny, kAny},
    {"February 1752 has 29 days", [] { return Outcome{Make(1752, 2, 1)}; },
     1752, 2, 1, 1, 6, 29, 0, 0, kAny, kAny},
    {"February 1800 has 28 days", [] { return Outcome{Make(1800, 2, 1)}; },
     1800, 2, 1, 1, kAny, 28, 0, 0, kAny, kAny},
    {"February 1900 has 28 days", [] { return Outcome{{}, g_monthTable.Length(1900, 2)}; },
     kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, 28},
    {"February 2000 has 29 days", [] { return Outcome{Make(2000, 2, 29)}; },
     2000, 2, 29, 29, 2, 29, 0, 0, kAny, kAny},
    {"29 February 2001 does not exist", [] { return Outcome{Make(2001, 2, 29)}; },
     2001, 2, kAny, kAny, kAny, 28, 0, 1, kAny, kAny},

    // September 1752.
    {"September 1752 has 19 positions, 1st a Tuesday", [] { return Outcome{Make(1752, 9, 1)}; },
     1752, 9, 1, 1, 2, 19, 1, 0, kAny, kAny},
    {"position 3 of September 1752 is the 14th, a Thursday",
     [] { CalDate d = Make(1752, 9, 1); d.SetDayIndex(3); return Outcome{d}; },
     1752, 9, 3, 14, 4, 19, 1, 0, kAny, kAny},
    {"SetDayNumber(10) in September 1752 is invalid, position kept",
     [] { CalDate d = Make(1752, 9, 2); d.SetDayNumber(10); return Outcome{d}; },
     1752, 9, 2, 2, kAny, 19, 1, 1, kAny, kAny},
    {"SetDayNumber(30) in September 1752 is position 19",
     [] { CalDate d = Make(1752, 9, 1); d.SetDayNumber(30); return Outcome{d}; },
     1752, 9, 19, 30, 6, 19, 1, 0, kAny, kAny},
    {"1 October 1752 is a Sunday", [] { return Outcome{Make(1752, 10, 1)}; },
     1752, 10, 1, 1, 0, 31, 0, 0, kAny, kAny},
    {"2 September 1752 + 1 day = 14 September",
     [] { CalDate d = Make(1752, 9, 2); d.Shift(0, 0, 1, nullptr); return Outcome{d}; },
     1752, 9, 3, 14, 4, 19, 1, 0, kAny, kAny},
    {"14 September 1752 - 1 day = 2 September",
     [] { CalDate d = Make(1752, 9, 14); d.Shift(0, 0, -1, nullptr); return Outcome{d}; },
     1752, 9, 2, 2, 3, 19, 1, 0, kAny, kAny},
    {"30 September 1752 + 1 day = 1 October",
     [] { CalDate d = Make(1752, 9, 30); d.Shift(0, 0, 1, nullptr); return Outcome{d}; },
     1752, 10, 1, 1, 0, 31, 0, 0, kAny, kAny},

    // Shifts.
    {"31 January 2001 + 1 month = 1 February",
     [] { CalDate d = Make(2001, 1, 31); d.Shift(0, 1, 0, nullptr); return Outcome{d}; },
     2001, 2, 1, 1, 4, 28, 0, 0, kAny, kAny},
    {"5 March 2001 - 13 months = 1 February 2000",
     [] { CalDate d = Make(2001, 3, 5); d.Shift(0, -13, 0, nullptr); return Outcome{d}; },
     2000, 2, 1, 1, 2, 29, 0, 0, kAny, kAny},
    {"a month shift ignores the days argument",
     [] { CalDate d = Make(2001, 3, 5); d.Shift(0, 1, 10, nullptr); return Outcome{d}; },
     2001, 4, 1, 1, kAny, 30, 0, 0, kAny, kAny},
    {"29 February 2000 + 1 year = 1 February 2001",
     [] { CalDate d = Make(2000, 2, 29); d.Shift(1, 0, 0, nullptr); return Outcome{d}; },
     2001, 2, 1, 1, kAny, 28, 0, 0, kAny, kAny},
    {"15 January 2001 + 25 months = 1 February 2003",
     [] { CalDate d = Make(2001, 1, 15); d.Shift(0, 25, 0, nullptr); return Outcome{d}; },
     2003, 2, 1, 1, kAny, 28, 0, 0, kAny, kAny},
    {"1 March 2000 - 1 day = 29 February",
     [] { CalDate d = Make(2000, 3, 1); d.Shift(0, 0, -1, nullptr); return Outcome{d}; },
     2000, 2, 29, 29, 2, 29, 0, 0, kAny, kAny},
    {"1 January 2001 - 366 days = 1 January 2000",
     [] { CalDate d = Make(2001, 1, 1); d.Shift(0, 0, -366, nullptr); return Outcome{d}; },
     2000, 1, 1, 1, 6, 31, 0, 0, kAny, kAny},
    {"1 January 1752 + 355 days = 1 January 1753",
     [] { CalDate d = Make(1752, 1, 1); d.Shift(0, 0, 355, nullptr); return Outcome{d}; },
     1753, 1, 1, 1, 1, 31, 0, 0, kAny, kAny},
    {"1 January 0001 - 1 day is year 0, invalid",
     [] { CalDate d = Make(1, 1, 1); d.Shift(0, 0, -1, nullptr); return Outcome{d}; },
     0, 12, 31, 31, kAny, 31, 0, 1, kAny, kAny},
    {"31 December 9999 + 1 day is year 10000, invalid",
     [] { CalDate d = Make(9999, 12, 31); d.Shift(0, 0, 1, nullptr); return Outcome{d}; },
     10000, 1, 1, 1, kAny, 31, 0, 1, kAny, kAny},
    {"Shift from a record copies it whole, holiday flag included",
     [] {
         CalDate from = Make(2001, 3, 15);
         // Set on the source alone, so the expected 1 in the result can only have come across with
         // the copy.
         from.holiday = 1;
         // Starts on a different year, month and day, so that a field Shift failed to take from
         // the source would show up.
         CalDate d = Make(1900, 1, 1);
         d.Shift(0, 0, 1, &from);
         return Outcome{d};
     },
     2001, 3, 16, 16, 5, 31, 0, 0, 1, kAny},
    {"a plain shift leaves the holiday flag alone",
     [] { CalDate d = Make(2001, 3, 15); d.holiday = 1; d.Shift(0, 1, 0, nullptr); return Outcome{d}; },
     2001, 4, 1, 1, kAny, 30, 0, 0, 1, kAny},

    // CanMove at the ends of the range.
    {"CanMove day back on 0001-01-01 = 0",
     [] { CalDate d = Make(1, 1, 1); return Outcome{d, d.CanMove(MoveDay, 1)}; },
     1, 1, 1, kAny, kAny, kAny, kAny, 0, kAny, 0},
    {"CanMove day forward on 0001-01-01 = 1",
     [] { CalDate d = Make(1, 1, 1); return Outcome{d, d.CanMove(MoveDay, 0)}; },
     kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, 1},
    {"CanMove day forward on 9999-12-31 = 0",
     [] { CalDate d = Make(9999, 12, 31); return Outcome{d, d.CanMove(MoveDay, 0)}; },
     kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, 0},
    {"CanMove year forward on any day of 9999 = 0",
     [] { CalDate d = Make(9999, 1, 1); return Outcome{d, d.CanMove(MoveYear, 0)}; },
     kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, 0},
    {"CanMove year back on 9999-01-01 = 1",
     [] { CalDate d = Make(9999, 1, 1); return Outcome{d, d.CanMove(MoveYear, 1)}; },
     kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, 1},
    {"CanMove year back in year 1 = 0",
     [] { CalDate d = Make(1, 12, 31); return Outcome{d, d.CanMove(MoveYear, 1)}; },
     kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, 0},
    {"CanMove week back on 0001-01-07 = 0",
     [] { CalDate d = Make(1, 1, 7); return Outcome{d, d.CanMove(MoveWeek, 1)}; },
     kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, 0},
    {"CanMove week back on 0001-01-08 = 1",
     [] { CalDate d = Make(1, 1, 8); return Outcome{d, d.CanMove(MoveWeek, 1)}; },
     kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, 1},
    {"CanMove week forward on 9999-12-25 = 0",
     [] { CalDate d = Make(9999, 12, 25); return Outcome{d, d.CanMove(MoveWeek, 0)}; },
     kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, 0},
    {"CanMove week forward on 9999-12-24 = 1",
     [] { CalDate d = Make(9999, 12, 24); return Outcome{d, d.CanMove(MoveWeek, 0)}; },
     kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, 1},
    {"CanMove month forward in December 9999 = 0",
     [] { CalDate d = Make(9999, 12, 1); return Outcome{d, d.CanMove(MoveMonth, 0)}; },
     kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, 0},
    {"CanMove month back in February 0001 = 1",
     [] { CalDate d = Make(1, 2, 1); return Outcome{d, d.CanMove(MoveMonth, 1)}; },
     kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, 1},
    {"CanMove month back in January 0001 = 0",
     [] { CalDate d = Make(1, 1, 31); return Outcome{d, d.CanMove(MoveMonth, 1)}; },
     kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, 0},
    {"CanMove of an unknown kind = 0",
     [] { CalDate d = Make(2001, 3, 15); return Outcome{d, d.CanMove(static_cast<MoveKind>(4), false)}; },
     kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, 0},

    // Set refusals.
    {"Set 2001-13-01 is invalid", [] { return Outcome{Make(2001, 13, 1)}; },
     2001, 13, kAny, kAny, kAny, kAny, kAny, 1, kAny, kAny},
    {"Set 2001-00-01 is invalid", [] { return Outcome{Make(2001, 0, 1)}; },
     2001, 0, kAny, kAny, kAny, kAny, kAny, 1, kAny, kAny},
    {"Set 2001-01-00 is invalid", [] { return Outcome{Make(2001, 1, 0)}; },
     2001, 1, kAny, kAny, kAny, 31, 0, 1, kAny, kAny},
    {"Set 10000-01-01 is invalid, position kept",
     [] { CalDate d = Make(2001, 3, 15); d.Set(10000, 1, 1); return Outcome{d}; },
     10000, 1, 15, kAny, kAny, kAny, kAny, 1, kAny, kAny},
    {"Set 2001-13-01 keeps the position",
     [] { CalDate d = Make(2001, 3, 15); d.Set(2001, 13, 1); return Outcome{d}; },
     2001, 13, 15, kAny, kAny, 31, kAny, 1, kAny, kAny},
    {"Set of a valid date clears an earlier invalid flag",
     [] { CalDate d = Make(2001, 2, 29); d.Set(2001, 2, 28); return Outcome{d}; },
     2001, 2, 28, 28, 3, 28, 0, 0, kAny, kAny},

    // Parse.
    {"Parse 2001年02月03日 under the date-field format",
     [] { CalDate d; d.Parse("2001" "\x94\x4E" "02" "\x8C\x8E" "03" "\x93\xFA", kDateFieldFormat); return Outcome{d}; },
     2001, 2, 3, 3, 6, 28, 0, 0, kAny, kAny},
    {"Parse with single-digit fields padded by spaces",
     [] { CalDate d; d.Parse("   1" "\x94\x4E" " 1" "\x8C\x8E" " 1" "\x93\xFA", kDateFieldFormat); return Outcome{d}; },
     1, 1, 1, 1, 6, 31, 0, 0, kAny, kAny},
    {"Parse of a text with two numbers is invalid",
     [] { CalDate d = Make(2001, 3, 15); d.Parse("2001" "\x94\x4E" "02" "\x8C\x8E", kDateFieldFormat); return Outcome{d}; },
     2001, 3, 15, kAny, kAny, kAny, kAny, 1, kAny, kAny},
    {"Parse of a text whose kanji differ is invalid",
     [] { CalDate d; d.Parse("2001" "\x94\x4E" "02" "\x93\xFA" "03" "\x93\xFA", kDateFieldFormat); return Outcome{d}; },
     kAny, kAny, kAny, kAny, kAny, kAny, kAny, 1, kAny, kAny},
    {"Parse of a page path in September 1752",
     [] { CalDate d; d.Parse("1752/09/14", kPagePathFormat); return Outcome{d}; },
     1752, 9, 3, 14, 4, 19, 1, 0, kAny, kAny},
    {"Parse of a page path of a day that does not exist",
     [] { CalDate d; d.Parse("1752/09/05", kPagePathFormat); return Outcome{d}; },
     1752, 9, kAny, kAny, kAny, 19, 1, 1, kAny, kAny},

    // SetDayIndex.
    {"SetDayIndex(-1) is the last day",
     [] { CalDate d = Make(2000, 2, 3); d.SetDayIndex(-1); return Outcome{d}; },
     2000, 2, 29, 29, 2, 29, 0, 0, kAny, kAny},
    {"SetDayIndex(-6) in February 2001 is the 23rd",
     [] { CalDate d = Make(2001, 2, 1); d.SetDayIndex(-6); return Outcome{d}; },
     2001, 2, 23, 23, 5, 28, 0, 0, kAny, kAny},
    {"SetDayIndex(0) keeps the day and clears a stale invalid flag",
     [] { CalDate d = Make(2001, 3, 15); d.invalid = 1; d.SetDayIndex(0); return Outcome{d}; },
     2001, 3, 15, 15, 4, 31, 0, 0, kAny, kAny},
    {"SetDayIndex(0) flags a position beyond a new month",
     [] {
         CalDate d = Make(2001, 1, 31);
         // Writes the field directly, going round Set, so that position 31 is left standing in a
         // month of 28 days.
         d.month = 2;
         d.RecalcMonth();  // judges the year only: still valid
         // An argument of 0 keeps the position but judges it again: 31 is more than 28, so invalid
         // becomes 1 while dayIndex stays 31.
         d.SetDayIndex(0);
         return Outcome{d};
     },
     2001, 2, 31, kAny, kAny, 28, 0, 1, kAny, kAny},
    {"SetDayIndex(20) in September 1752 is invalid",
     [] { CalDate d = Make(1752, 9, 1); d.SetDayIndex(20); return Outcome{d}; },
     1752, 9, 20, kAny, kAny, 19, 1, 1, kAny, kAny},
    {"Weekday of a record without a position is 0",
     [] { CalDate d; return Outcome{d, d.Weekday()}; },
     kAny, kAny, 0, kAny, 0, kAny, kAny, kAny, kAny, 0},

    // Steps within and beyond the month.
    {"IndexWithinMonth forward 7 on 25 January = 0",
     [] { CalDate d = Make(2001, 1, 25); return Outcome{d, d.IndexWithinMonth(0, 7)}; },
     kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, 0},
    {"IndexBeyondMonth forward 7 on 25 January = 1",
     [] { CalDate d = Make(2001, 1, 25); return Outcome{d, d.IndexBeyondMonth(0, 7)}; },
     kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, 1},
    {"IndexWithinMonth forward 7 on 24 January = 31",
     [] { CalDate d = Make(2001, 1, 24); return Outcome{d, d.IndexWithinMonth(0, 7)}; },
     kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, 31},
    {"IndexWithinMonth back 7 on 7 March = 0",
     [] { CalDate d = Make(2001, 3, 7); return Outcome{d, d.IndexWithinMonth(1, 7)}; },
     kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, 0},
    {"IndexWithinMonth back 7 on 8 March = 1",
     [] { CalDate d = Make(2001, 3, 8); return Outcome{d, d.IndexWithinMonth(1, 7)}; },
     kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, 1},
    {"IndexBeyondMonth back 7 on 2 March = -6",
     [] { CalDate d = Make(2001, 3, 2); return Outcome{d, d.IndexBeyondMonth(1, 7)}; },
     kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, -6},
    {"IndexWithinMonth back 1 on position 3 of September 1752 = 2",
     [] { CalDate d = Make(1752, 9, 14); return Outcome{d, d.IndexWithinMonth(1, 1)}; },
     kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, 2},

    // Comparisons and today.
    {"SameMonth ignores the day",
     [] { return Outcome{{}, Make(2001, 3, 1).SameMonth(Make(2001, 3, 31))}; },
     kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, 1},
    {"SameMonth of another year = 0",
     [] { return Outcome{{}, Make(2001, 3, 1).SameMonth(Make(2000, 3, 1))}; },
     kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, 0},
    {"SameDay compares the position",
     [] { return Outcome{{}, Make(2001, 3, 1).SameDay(Make(2001, 3, 2))}; },
     kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, 0},
    {"SameDay of equal dates = 1",
     [] { return Outcome{{}, Make(1752, 9, 14).SameDay(Make(1752, 9, 14))}; },
     kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny, 1},
    {"SetToday without a record takes the today source",
     [] {
         // The source is set outside the record and outlives this case, so it is replaced again
         // straight after SetToday; left in place, it would still answer 15 March 2001 to later
         // cases in the same process.
         SetTodaySource(FixedToday);
         CalDate d;
         // Raised before the call to show that taking today's date from the source does not reset
         // the flag.
         d.holiday = 1;
         d.SetToday(nullptr);
         SetTodaySource(nullptr);
         return Outcome{d};
     },
     2001, 3, 15, 15, 4, 31, 0, 0, 1, kAny},
    {"SetToday with a record copies all eight fields",
     [] {
         CalDate from = Make(2001, 2, 29);  // invalid, and stays so in the copy
         from.holiday = 1;
         CalDate d = Make(1999, 1, 1);
         // The copy is not judged anew: position 29 arrives together with monthLength 28 and the
         // invalid flag.
         d.SetToday(&from);
         return Outcome{d};
     },
     2001, 2, 29, 29, kAny, 28, 0, 1, 1, kAny},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it a failing row would be printed as the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Holds no state of its own; it only ties the Case parameter to the test below.
class CalDateCase : public ::testing::TestWithParam<Case> {};

// Uses EXPECT, not ASSERT, so one run reports each wrong field of a row. The field name goes into
// the message because all failures carry the same source line, the one in here.
void ExpectField(const char* field, int expected, int actual) {
    if (expected != kAny) {
        EXPECT_EQ(expected, actual) << field;
    }
}

TEST_P(CalDateCase, Holds) {
    const Case& c = GetParam();
    // Kept in a local for the whole test, since d below refers into it.
    const Outcome out = c.run();
    const CalDate& d = out.date;
    ExpectField("year", c.year, d.year);
    ExpectField("month", c.month, d.month);
    ExpectField("dayIndex", c.dayIndex, d.dayIndex);
    // The arguments are evaluated before ExpectField looks at kAny, so DayNumber() and Weekday()
    // run for each row. Both have to cope with invalid records, such as month 13, and with a
    // record that was never set.
    ExpectField("DayNumber", c.dayNumber, d.DayNumber());
    ExpectField("Weekday", c.weekday, d.Weekday());
    ExpectField("monthLength", c.monthLength, d.monthLength);
    ExpectField("isSep1752", c.isSep1752, d.isSep1752);
    ExpectField("invalid", c.invalid, d.invalid);
    ExpectField("holiday", c.holiday, d.holiday);
    ExpectField("value", c.value, out.value);
}

// GoogleTest accepts only letters, digits and underscores here and wants each name to be unique.
// Each run of other characters becomes one underscore: row 0, "0001-01-01 is a Saturday", is named
// "0_0001_01_01_is_a_Saturday".
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p) {
        const unsigned char ch = static_cast<unsigned char>(*p);
        if ((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'))
            name += static_cast<char>(ch);
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    // The index keeps names apart that become equal once signs are dropped: "SetDayIndex(-1)" and
    // "SetDayIndex(1)" would both start with "SetDayIndex_1_".
    return std::to_string(info.index) + "_" + name;
}

INSTANTIATE_TEST_SUITE_P(EdgeCases, CalDateCase, ::testing::ValuesIn(kCases), CaseName);

// ---------------------------------------------------------------------------------------------
// Every month of the years 1 to 9999 against ncal, an independent calendar whose default
// reform is the September 1752 change.

struct NcalMonth {
    int year = 0;
    int month = 0;
    // 0 is Sunday, the leftmost column; -1 stays until the first day of the month has been read.
    int firstWeekday = -1;
    std::vector<int> days;  // the day numbers in calendar order
};

// Reads ncal's horizontal (-b) layout: a year title line, then blocks of a month-name line,
// a weekday line ("Su Mo Tu We Th Fr Sa" once per month column) and week lines. The month
// columns are found where the weekday line has "Su"; a day's weekday is its field within the
// column. Blocks of month names with a year after each name are read as well.
bool ParseNcal(std::FILE* in, std::vector<NcalMonth>* months, std::string* error) {
    // Position in the array plus one is the month number. The names are matched whole and in
    // English, which is why ncal is run with LC_ALL=C.
    static const char* const kNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                           "July",    "August",   "September", "October", "November", "December"};
    // All lines are collected before any is interpreted, because a weekday line is understood from
    // the line above it and the lines below it.
    std::vector<std::string> lines;
    {
        char buffer[512];
        std::string line;
        while (std::fgets(buffer, sizeof buffer, in)) {
            // fgets hands over a line longer than the buffer in pieces, so the pieces are joined
            // until one ends in a newline.
            line += buffer;
            if (!line.empty() && line.back() == '\n') {
                line.pop_back();
                lines.push_back(line);
                line.clear();
            }
        }
        // Keeps a last line that has no newline at its end.
        if (!line.empty()) lines.push_back(line);
    }
    int year = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // A year title: one number alone on its line.
        {
            std::istringstream s(line);
            int number = 0;
            std::string rest;
            // The second read must fail: "1752" alone is a title, while a line with anything after
            // the number is not.
            if ((s >> number) && !(s >> rest)) {
                year = number;
                continue;
            }
        }
        if (line.find("Su Mo Tu We Th Fr Sa") == std::string::npos) continue;
        // There is no lines[i - 1] for the first line.
        if (i == 0) {
            *error = "weekday line without a month line above it";
            return false;
        }
        // Month names (and years, when each name carries one) from the line above.
        std::vector<std::pair<int, int>> heads;  // month, year
        {
            std::istringstream s(lines[i - 1]);
            std::string word;
            while (s >> word) {
                int m = 0;
                while (m < 12 && word != kNames[m]) ++m;
                // m reaches 12 only when the word is no month name; it may then still be a year,
                // which is handled below.
                if (m < 12) {
                    // Starts with the year of the last title; a year printed after the name
                    // replaces it.
                    heads.push_back({m + 1, year});
                    continue;
                }
                const int y = std::atoi(word.c_str());
                // atoi gives 0 for a word that is not a number. The check for an empty list
                // catches a number ahead of the first name, where back() would have nothing to
                // refer to.
                if (y <= 0 || heads.empty()) {
                    *error = "unexpected word '" + word + "' in month line: " + lines[i - 1];
                    return false;
                }
                // A line "December 1999 January 2000" thus gives (12, 1999) and (1, 2000).
                heads.back().second = y;
            }
        }
        std::vector<std::size_t> columns;
        for (std::size_t at = line.find("Su"); at != std::string::npos; at = line.find("Su", at + 2))
            columns.push_back(at);
        // The loops below use one index c for both the column and its month, so the two counts
        // have to agree.
        if (columns.size() != heads.size()) {
            *error = "month line and weekday line disagree: " + lines[i - 1];
            return false;
        }
        // An index, not a pointer, because push_back may move the elements. Column c of this block
        // belongs to entry first + c.
        const std::size_t first = months->size();
        for (const auto& [m, y] : heads) {
            // Happens when a block comes before any year title and its names carry no year either.
            if (y <= 0) {
                *error = "month without a year";
                return false;
            }
            months->push_back({y, m, -1, {}});
        }
        std::size_t j = i + 1;
        for (; j < lines.size(); ++j) {
            const std::string& week = lines[j];
            // A blank line, or the end of the input, closes the block.
            if (week.find_first_not_of(' ') == std::string::npos) break;
            for (std::size_t c = 0; c < columns.size(); ++c) {
                for (int wd = 0; wd < 7; ++wd) {
                    // A day takes two characters and a space. In a column starting at 22,
                    // Wednesday (wd 3) is at 22 + 3 * 3 = 31.
                    const std::size_t at = columns[c] + 3 * wd;
                    // A week line may end before its last columns. The fields further right are
                    // then missing as well, and substr would throw for a start beyond the end.
                    if (at >= week.size()) break;
                    const std::string field = week.substr(at, 2);
                    const std::size_t digit = field.find_first_not_of(' ');
                    // Blank fields lie before the 1st and after the last day of a month.
                    if (digit == std::string::npos) continue;
                    NcalMonth& month = (*months)[first + c];
                    // Only the first day found sets the weekday. For September 1752 that is the
                    // 1st under "Tu", so 2, and the days collected run 1, 2, 14 and so on up to
                    // 30.
                    if (month.days.empty()) month.firstWeekday = wd;
                    month.days.push_back(std::atoi(field.c_str() + digit));
                }
            }
        }
        // Jumps past the week lines. Otherwise one that holds a single number, such as a lone 31,
        // would be taken for a year title.
        i = j;
    }
    return true;
}

TEST(CalDateAgainstNcal, EveryMonthOfTheYears1To9999) {
    ASSERT_EQ(0, std::system("command -v ncal >/dev/null 2>&1")) << "ncal (Debian package ncal) is needed by this test";
    // All 119988 months in one run: ncal prints whole years when the range covers them.
    std::FILE* pipe = popen("LC_ALL=C ncal -h -b -A 119987 1 1", "r");
    ASSERT_NE(nullptr, pipe);
    std::vector<NcalMonth> months;
    // The first month and the 119987 after it make 119988 = 12 * 9999.
    months.reserve(12 * 9999);
    std::string error;
    const bool parsed = ParseNcal(pipe, &months, &error);
    // Closed before any assertion on the result, since a failing ASSERT leaves the test at once
    // and the pipe would stay open.
    const int status = pclose(pipe);
    ASSERT_TRUE(parsed) << error;
    ASSERT_EQ(0, status) << "ncal failed";
    // A full count lets the position in the list stand for the date below.
    ASSERT_EQ(12u * 9999u, months.size());

    // Walk every day forward with Shift, beside ncal's months.
    CalDate walk;
    walk.Set(1, 1, 1);
    int mismatches = 0;
    // Gives up after ten mismatches, as one wrong rule could otherwise report a failure for
    // thousands of months. The limit is tested between months, not between days.
    for (std::size_t k = 0; k < months.size() && mismatches < 10; ++k) {
        const NcalMonth& nm = months[k];
        // Entry 21020 is September 1752: 21020 / 12 = 1751, plus 1, and 21020 % 12 = 8, plus 1.
        const int y = static_cast<int>(k / 12) + 1;
        const int m = static_cast<int>(k % 12) + 1;
        // Fatal, because once the list is out of step with k each later comparison would be
        // meaningless.
        ASSERT_EQ(y, nm.year) << "ncal month " << k;
        ASSERT_EQ(m, nm.month) << "ncal month " << k;

        CalDate first;
        // A fresh record tests Set and the month's length and first weekday on their own, apart
        // from the walk that reached the month by single steps.
        first.Set(y, m, 1);
        if (first.monthLength != static_cast<int>(nm.days.size()) || first.firstWeekday != nm.firstWeekday ||
            first.invalid) {
            ADD_FAILURE() << y << "-" << m << ": length " << first.monthLength << " weekday " << first.firstWeekday
                          << ", ncal " << nm.days.size() << " " << nm.firstWeekday;
            ++mismatches;
            continue;
        }
        for (std::size_t p = 0; p < nm.days.size(); ++p) {
            // Counted by position, so the week runs on across the dropped days: in September 1752,
            // p = 2 gives (2 + 2) % 7 = 4, Thursday the 14th.
            const int weekday = static_cast<int>((nm.firstWeekday + p) % 7);
            if (walk.year != y || walk.month != m || walk.dayIndex != static_cast<int>(p) + 1 ||
                walk.DayNumber() != nm.days[p] || walk.Weekday() != weekday || walk.invalid) {
                ADD_FAILURE() << "walk at " << walk.year << "-" << walk.month << " position " << walk.dayIndex
                              << " (day " << walk.DayNumber() << ", weekday " << walk.Weekday() << "), ncal " << y
                              << "-" << m << " day " << nm.days[p] << " weekday " << weekday;
                ++mismatches;
                // Puts the walk back on ncal's day, so that one bad step is not reported again for
                // each day after it.
                walk.Set(y, m, nm.days[p]);
            }
            // Comes after the comparison, so the last step of a month is what carries the walk
            // into the next one.
            walk.Shift(0, 0, 1, nullptr);
        }
    }
    // The step after 31 December 9999 leaves the range; the record shows year 10000 and is flagged
    // invalid.
    EXPECT_EQ(10000, walk.year);
    EXPECT_EQ(1, walk.invalid);
}

}  // namespace

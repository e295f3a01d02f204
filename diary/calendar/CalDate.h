#pragma once

#include <cstdint>

// Kinds of move through the calendar; used with a backward flag.
enum MoveKind : int { MoveDay = 0, MoveWeek = 1, MoveMonth = 2, MoveYear = 3 };

// A calendar date of the years 1..9999 (Julian up to 2 September 1752, Gregorian from
// 14 September 1752) together with the facts of its month. A plain value of eight 32-bit
// integers; a date that does not exist is carried as `invalid` = 1, never as an error.
//
// `dayIndex` is the position within the month (1..monthLength); it equals the day number
// everywhere but in September 1752, whose positions 1..19 are the days 1, 2, 14 .. 30.
struct CalDate {
    int32_t dayIndex = 0;
    int32_t monthLength = 0;
    int32_t firstWeekday = 0;  // 0 Sunday .. 6 Saturday
    int32_t isSep1752 = 0;
    int32_t invalid = 0;
    int32_t year = 0;
    int32_t month = 0;
    int32_t holiday = 0;  // set only by the calendar for the page dates

    void Set(int year, int month, int dayNumber);
    // Copies `from`, or sets today's local date (see SetTodaySource) when `from` is null.
    void SetToday(const CalDate* from);
    // Reads year, month and day number under a scanf format; `text` and `format` are
    // code page 932 bytes. Fewer than three numbers read: invalid.
    void Parse(const char* text, const char* format);
    void RecalcMonth();
    void SetDayNumber(int dayNumber);
    // a > 0: that position; a < 0: counted from the month's end (-1 = last); 0: unchanged.
    void SetDayIndex(int a);
    int DayNumber() const;
    int Weekday() const;
    // Optional copy of `from`, then a move; a year or month shift lands on the 1st.
    // Leaving 0001-01-01 .. 9999-12-31 gives year 0 or 10000 and invalid = 1.
    void Shift(int years, int months, int days, const CalDate* from);
    bool CanMove(MoveKind kind, bool backward) const;
    int IndexWithinMonth(bool backward, int n) const;
    int IndexBeyondMonth(bool backward, int n) const;
    bool SameMonth(const CalDate& other) const;
    bool SameDay(const CalDate& other) const;
};

static_assert(sizeof(CalDate) == 8 * sizeof(int32_t), "CalDate is eight 32-bit integers");

// The local date that SetToday(nullptr) takes. The default reads the system clock as local
// time; tests and the program's fixed-today setting replace it.
using TodaySource = void (*)(int* year, int* month, int* day);
void SetTodaySource(TodaySource source);  // null restores the system clock
void SystemToday(int* year, int* month, int* day);

// The date formats in use, as code page 932 bytes.
extern const char* const kDateFieldFormat;  // "%4d年%2d月%2d日"
extern const char* const kPagePathFormat;   // "%4d/%2d/%2d" (the relative path of a page file)

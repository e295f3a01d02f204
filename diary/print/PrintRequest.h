#pragma once

#include "diary/calendar/CalDate.h"

#include <string>

// What to put on paper: a range of days, how they are laid out on the sheets, which pages and
// on what paper.
enum class SheetLayout : unsigned char { Day, Week, Month };
enum class PrintContent : unsigned char { Plans, Diary, Both };
enum class PaperSize : unsigned char { A4, B5, A5 };

struct PrintRequest {
    CalDate from;
    CalDate to;
    SheetLayout layout = SheetLayout::Week;
    PrintContent content = PrintContent::Both;
    PaperSize paper = PaperSize::A4;
    bool landscape = false;

    bool IncludesPlans() const { return content != PrintContent::Diary; }
    bool IncludesDiary() const { return content != PrintContent::Plans; }
};

// The week of `day`, Sunday to Saturday, and its month, the 1st to the last day; cut to the
// calendar's first and last days.
void WeekOf(const CalDate& day, CalDate* from, CalDate* to);
void MonthOf(const CalDate& day, CalDate* from, CalDate* to);

// Orders days: year, month, day number; an invalid day never compares.
int DayKey(const CalDate& day);

// What keeps the days from `from` to `to` off paper: a day that is not a day of the calendar
// (the first one named when both are not), or a first day after the last.
enum class RangeProblem : unsigned char { None, InvalidFrom, InvalidTo, Backwards };
RangeProblem CheckPrintRange(const CalDate& from, const CalDate& to);

// The day after `day` (September 1752 skips its eleven days); invalid after 9999-12-31.
CalDate NextDay(const CalDate& day);

// "2026年1月5日（月）": a day as the headings and titles of the sheets name it (UTF-8).
std::string SheetDayText(const CalDate& day);

// The footer's range, "2026年1月1日〜2026年12月31日" (UTF-8).
std::string RangeText(const CalDate& from, const CalDate& to);

#pragma once

#include "diary/calendar/CalDate.h"

#include <string>

// What a screen reader hears of the calendar's days: plain texts, without the padding that
// lines the painted ones up (UTF-8).

// "2026年12月20日(日)"; empty for an invalid date.
std::string AccessibleDate(const CalDate& day);
// "2026年12月", the month of `month`.
std::string AccessibleMonth(const CalDate& month);
// A day's states, as a description: "今日、休日", "休日", "" (today and holiday marks only).
std::string AccessibleDayState(bool today, bool holiday);

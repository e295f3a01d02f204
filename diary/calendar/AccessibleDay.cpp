/*
 * Builds the spoken Japanese texts from a CalDate's parts and two flags.
 */
#include "diary/calendar/AccessibleDay.h"

namespace {

// Indexed by Weekday(), so 0 must be Sunday.
constexpr const char* kWeekdays[7] = {"日", "月", "火", "水", "木", "金", "土"};

}  // namespace

std::string AccessibleDate(const CalDate& day) {
    if (day.invalid) return std::string();
    return AccessibleMonth(day) + std::to_string(day.DayNumber()) + "日(" + kWeekdays[day.Weekday()] + ")";
}

// Unlike AccessibleDate, formats the year and month without checking invalid.
std::string AccessibleMonth(const CalDate& month) {
    return std::to_string(month.year) + "年" + std::to_string(month.month) + "月";
}

std::string AccessibleDayState(bool today, bool holiday) {
    std::string s = today ? "今日" : "";
    if (holiday) s += s.empty() ? "休日" : "、休日";
    return s;
}

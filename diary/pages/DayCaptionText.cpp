/*
 * Formats a day's date for its caption, builds the spoken name of its row, and turns a byte
 * position in code page 932 text into a character count.
 */
#include "diary/pages/DayCaptionText.h"

#include "common/platform/Cp932.h"
#include "diary/calendar/AccessibleDay.h"
#include "diary/pages/PaneKind.h"

#include <cstdio>

std::string CaptionDateText(const CalDate& day) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "  %4d年%2d月%2d日(　)", day.year, day.month, day.DayNumber());
    return buf;
}

std::string DayRowAccessibleName(const CalDate* day, int nKind) {
    std::string label = PaneLabel(nKind);
    while (!label.empty() && label.back() == ' ') label.pop_back();
    const std::string date = day ? AccessibleDate(*day) : std::string();
    return date.empty() ? label : date + " " + label;
}

std::size_t CharsInFirstBytes(std::u16string_view text, std::size_t bytes) {
    std::size_t used = 0;
    std::size_t chars = 0;
    std::string one;
    // The character that holds the last wanted byte is counted whole: for "年" and 1 byte, used
    // goes from 0 to 2 and the result is 1.
    while (chars < text.size() && used < bytes) {
        // A character code page 932 cannot hold is counted as one byte.
        used += EncodeCp932(text.substr(chars, 1), &one) ? one.size() : 1;
        ++chars;
    }
    return chars;
}

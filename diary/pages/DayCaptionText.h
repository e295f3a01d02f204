#pragma once

#include "diary/calendar/CalDate.h"

#include <cstddef>
#include <string>
#include <string_view>

// The date text of a day caption, "  %4d年%2d月%2d日(　)" with year, month and day number
// (UTF-8): two spaces, the fields padded with spaces, a full-width space standing in for the
// weekday. In code page 932 the placeholder always begins at byte 17.
std::string CaptionDateText(const CalDate& day);

constexpr std::size_t kCaptionPlaceholderByte = 17;

// A day row as a screen reader hears its caption and its page: "2026年12月20日(日) 予定"; the
// kind's label alone when the row shows no day (null or invalid).
std::string DayRowAccessibleName(const CalDate* day, int nKind);

// How many characters of `text` (UTF-16) the first `bytes` bytes of its code page 932 form
// take; where the text is measured to find the placeholder.
std::size_t CharsInFirstBytes(std::u16string_view text, std::size_t bytes);

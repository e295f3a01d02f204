#pragma once

#include <cstddef>
#include <string_view>

// Whether a paragraph's text (UTF-16) has more than `limit` characters from one line break
// opportunity to the next, as far as the text alone makes it certain. Two patterns settle it
// without the line breaking rules: a run of ASCII letters and digits holds no opportunity, and
// there always is one before the second of two adjacent CJK ideographs and before a letter
// that follows a letter and one space. Prose and pasted runs are decided here in one pass; a
// text neither pattern decides is Unknown.
enum class LongRun { No, Yes, Unknown };

LongRun FindLongRun(std::u16string_view text, std::size_t limit);

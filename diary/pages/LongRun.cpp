#include "diary/pages/LongRun.h"

namespace {

bool IsAsciiLetter(char16_t c) {
    const char16_t lower = c | 0x20;
    return lower >= u'a' && lower <= u'z';
}

bool IsAsciiLetterOrDigit(char16_t c) {
    return IsAsciiLetter(c) || (c >= u'0' && c <= u'9');
}

bool IsCjkIdeograph(char16_t c) {
    return c >= 0x4E00 && c <= 0x9FFF;
}

}  // namespace

LongRun FindLongRun(std::u16string_view text, std::size_t limit) {
    std::size_t runStart = 0;     // where the current run of ASCII letters and digits begins
    std::size_t opportunity = 0;  // the last certain opportunity; the text's start counts
    bool allShort = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (!IsAsciiLetterOrDigit(c)) {
            runStart = i + 1;
        } else if (i + 1 - runStart > limit) {
            return LongRun::Yes;
        }
        const bool certain = (i >= 1 && IsCjkIdeograph(text[i - 1]) && IsCjkIdeograph(c)) ||
                             (i >= 2 && text[i - 1] == u' ' && IsAsciiLetter(text[i - 2]) && IsAsciiLetter(c));
        if (certain) {
            allShort = allShort && i - opportunity <= limit;
            opportunity = i;
        }
    }
    // The text's end is an opportunity as well.
    allShort = allShort && text.size() - opportunity <= limit;
    return allShort ? LongRun::No : LongRun::Unknown;
}

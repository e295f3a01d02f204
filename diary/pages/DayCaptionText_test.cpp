/*
 * Pins the padding of the caption's date and the place of its weekday placeholder, then the
 * conversion from bytes to characters that finds it.
 */
#include "diary/pages/DayCaptionText.h"

#include "common/platform/Cp932.h"

#include <gtest/gtest.h>

namespace {

TEST(DayCaptionText, FieldsArePaddedWithSpaces) {
    struct Case {
        int y, m, d;
        const char* text;
    };
    const Case cases[] = {
        {2001, 2, 5, "  2001年 2月 5日(　)"},
        {999, 12, 31, "   999年12月31日(　)"},
        {1752, 9, 14, "  1752年 9月14日(　)"},
        {1, 1, 1, "     1年 1月 1日(　)"},
    };
    for (const Case& c : cases) {
        CalDate day;
        day.Set(c.y, c.m, c.d);
        EXPECT_EQ(CaptionDateText(day), c.text);
    }
}

// The weekday lands on the placeholder for every year: 17 bytes before it.
TEST(DayCaptionText, ThePlaceholderBeginsAtByte17) {
    for (int year : {1, 9, 10, 99, 100, 999, 1000, 1752, 2001, 9999}) {
        for (int month : {1, 9, 10, 12}) {
            CalDate day;
            // 9 September 1752 falls into the days dropped at the British change to the Gregorian
            // calendar, so the 30th is taken there.
            day.Set(year, month, month == 9 && year == 1752 ? 30 : 9);
            std::string bytes;
            ASSERT_TRUE(Cp932FromUtf8(CaptionDateText(day), &bytes));
            ASSERT_EQ(bytes.substr(kCaptionPlaceholderByte), "\x81\x40)") << year << "/" << month;
        }
    }
    // Eleven one-byte characters and three kanji of two bytes make 17 bytes, so 14 characters
    // stand before the placeholder.
    EXPECT_EQ(CharsInFirstBytes(u"  2001年 2月 5日(　)", 17), 14u);
    EXPECT_EQ(CharsInFirstBytes(u"ab", 17), 2u);
}

}  // namespace

#include "common/platform/MbString.h"

#include <gtest/gtest.h>

namespace {

// ア = 83 41, ヂ = 83 61, 表 = 95 5C, あ = 82 A0, ａ = 82 81, Ａ = 82 60.

TEST(MbString, MbsStrStepsWholeCharacters) {
    struct Case {
        std::string text;
        std::string pattern;
        std::size_t start;
        std::size_t expected;
    };
    const Case cases[] = {
        {"abcabc", "abc", 0, 0},
        {"abcabc", "abc", 1, 3},
        {"abcabc", "abc", 4, kMbsNpos},
        {"abc", "", 3, 3},
        {"abc", "", 4, kMbsNpos},
        {"abc", "c", 4, kMbsNpos},
        {"ab", "abc", 0, kMbsNpos},
        {"ABC", "abc", 0, kMbsNpos},
        {"\x83\x41", "A", 0, kMbsNpos},  // the trail byte of ア is 'A'
        {"\x83\x41"
         "A",
         "A", 0, 2},
        {"\x95\x5C\\", "\\", 0, 2},                     // the trail byte of 表 is '\'
        {"\x82\xA0\x82\xA0", "\xA0\x82", 0, kMbsNpos},  // across two characters
        {"\x81\x83\x41", "\x83\x41", 0, kMbsNpos},      // 81 83 is one character
        {"\x81\x83\x41", "\x83\x41", 1, 1},             // stepping begins at the start offset
        {"x\x82\x60", "A", 0, kMbsNpos},                // full-width and half-width differ
        {"a\x83", "\x83", 0, 1},                        // a lead byte at the end
        {"\x83\x61\x83\x61", "\x61\x83", 0, kMbsNpos},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text) + " / " + testing::PrintToString(c.pattern));
        EXPECT_EQ(MbsStr(c.text, c.pattern, c.start), c.expected);
    }
}

TEST(MbString, MbsCmpComparesUnsignedBytes) {
    struct Case {
        std::string a;
        std::string b;
        int sign;
    };
    const Case cases[] = {
        {"", "", 0},
        {"2001\\02\\05", "2001\\02\\05", 0},
        {"2001\\02\\05", "2001\\10\\01", -1},
        {"a", "b", -1},
        {"ab", "a", 1},
        {"", "a", -1},
        {"\x81\x40", "a", 1},
        {"\xDF", "\x81\x40", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.a) + " / " + testing::PrintToString(c.b));
        const int r = MbsCmp(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign);
        const int back = MbsCmp(c.b, c.a);
        EXPECT_EQ((back > 0) - (back < 0), -c.sign);
    }
}

TEST(MbString, MbsUprChangesOnlyLettersAToZ) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"Videvuva", "VIDEVUVA"},
        {"az AZ 09 @[`{", "AZ AZ 09 @[`{"},
        {"\x82\x81\x82\x82\x82\x9A", "\x82\x60\x82\x61\x82\x79"},  // ａｂｚ -> ＡＢＺ
        {"\x82\x80\x82\x9B\x82\x60", "\x82\x80\x82\x9B\x82\x60"},  // around ａ..ｚ, and Ａ
        {"x\x83\x61y", "X\x83\x61Y"},                              // ヂ keeps its trail 'a'
        {"\x83\xBF\x84\x70", "\x83\xBF\x84\x70"},                  // Greek and Cyrillic stay
        {"\xB1\xDF", "\xB1\xDF"},                                  // half-width katakana
        {"\x93\xFA\x8B\x4C", "\x93\xFA\x8B\x4C"},                  // 日記
        {"a\x82", "A\x82"},                                        // a lead byte at the end
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(MbsUpr(c.text), c.expected);
    }
}

}  // namespace

#include "diary/search/SearchHistory.h"

#include "common/platform/Cp932.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwctype>
#include <string>
#include <vector>

namespace {

std::string Cp932(const char* utf8) {
    std::string bytes;
    EXPECT_TRUE(Cp932FromUtf8(utf8, &bytes)) << utf8;
    return bytes;
}

TEST(SearchHistory, MostRecentOnTopEachOnce) {
    struct Case {
        const char* name;
        std::vector<const char*> added;
        std::vector<const char*> items;
    };
    const Case cases[] = {
        {"new texts go on top", {"tea", "coffee"}, {"coffee", "tea"}},
        {"an old text moves to the top", {"tea", "coffee", "tea"}, {"tea", "coffee"}},
        {"upper case then lower case keeps the lower", {"TEA", "coffee", "tea"}, {"tea", "coffee"}},
        {"mixed case kept as typed", {"tea", "Tea"}, {"Tea"}},
        {"full-width letters fold among themselves", {"ＴＥＡ", "ｔｅａ"}, {"ｔｅａ"}},
        {"full width and ASCII are not one text", {"tea", "ｔｅａ"}, {"ｔｅａ", "tea"}},
        {"Greek and Cyrillic letters have case", {"ΑΒΓ", "БОРЩ", "αβγ", "борщ"}, {"борщ", "αβγ"}},
        {"kana are not letters with case", {"カイギ", "ｶｲｷﾞ", "かいぎ"}, {"かいぎ", "ｶｲｷﾞ", "カイギ"}},
        {"a part is another text", {"tea", "te"}, {"te", "tea"}},
        {"an empty text is not added", {"tea", ""}, {"tea"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SearchHistory history;
        for (const char* text : c.added) history.AddToHistory(Cp932(text));
        std::vector<std::string> expected;
        for (const char* text : c.items) expected.push_back(Cp932(text));
        EXPECT_EQ(history.Items(), expected);
    }
}

TEST(SearchHistory, AddingTellsWhichItemWasTakenOut) {
    SearchHistory history;
    EXPECT_EQ(history.AddToHistory("a"), -1);
    EXPECT_EQ(history.AddToHistory("b"), -1);
    EXPECT_EQ(history.AddToHistory("c"), -1);
    EXPECT_EQ(history.AddToHistory("A"), 2);
    EXPECT_EQ(history.AddToHistory(""), -2);
    EXPECT_EQ(history.Items(), (std::vector<std::string>{"A", "c", "b"}));
    EXPECT_EQ(history.Find("B"), 2);
    EXPECT_EQ(history.Find("d"), -1);
}

// Every character of code page 932 whose upper-case form is there too has that form; no other
// character changes.
TEST(SearchHistory, UpperCaseCoversTheCodePage) {
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    int letters = 0;
    for (char32_t c = 1; c < 0x10000; ++c) {
        const auto u = static_cast<char16_t>(c);
        if ((c >= 0xD800 && c < 0xE000) || !IsCp932Encodable(u)) continue;
        auto upper = static_cast<char16_t>(std::towupper(static_cast<wint_t>(c)));
        if (!IsCp932Encodable(upper)) upper = u;
        if (upper != u) ++letters;
        EXPECT_EQ(UpperCaseLetter(u), upper) << std::hex << static_cast<unsigned>(c);
    }
    // ASCII, full-width Latin, Greek, Cyrillic and the small Roman numerals.
    EXPECT_EQ(letters, 26 + 26 + 24 + 33 + 10);
}

TEST(SearchHistory, SearchTextRule) {
    struct Case {
        const char* name;
        std::u16string text;
        SearchTextCheck check;
        std::size_t bytes;
    };
    const Case cases[] = {
        {"ASCII", u"tea", SearchTextCheck::Ok, 3},
        {"40 bytes", std::u16string(19, u'漢') + u"ab", SearchTextCheck::Ok, 40},
        {"41 bytes", std::u16string(19, u'漢') + u"abc", SearchTextCheck::TooLong, 0},
        {"21 double-byte characters", std::u16string(21, u'漢'), SearchTextCheck::TooLong, 0},
        {"half-width katakana are one byte each", std::u16string(40, u'ｶ'), SearchTextCheck::Ok, 40},
        {"not in the code page", u"a\u20ACb", SearchTextCheck::NotCp932, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes;
        std::size_t bad = 99;
        EXPECT_EQ(CheckSearchText(c.text, &bytes, &bad), c.check);
        if (c.check == SearchTextCheck::Ok) {
            EXPECT_EQ(bytes.size(), c.bytes);
        }
        if (c.check == SearchTextCheck::NotCp932) {
            EXPECT_EQ(bad, 1u);
        }
    }
}

}  // namespace

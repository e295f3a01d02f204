/*
 * Checks the history list, the case rule and the fitting of the box's text, mostly by tables. The
 * history tests write their texts in UTF-8 and convert them with Cp932, because SearchHistory
 * takes code page bytes, while the fitting test works on UTF-16 directly. The case rule is
 * compared with the C library's own over the whole 16-bit range, which needs a UTF-8 locale to be
 * set first.
 */
#include "diary/search/SearchHistory.h"

#include "common/platform/Cp932.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwctype>
#include <string>
#include <vector>

namespace {

// EXPECT_TRUE rather than ASSERT_TRUE, which cannot be used in a function that returns a value; a
// text that fails to convert is named and the test goes on.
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
    // The Greek and Cyrillic row, traced: the two upper-case texts go in, then each lower-case one
    // takes out its own upper-case form and goes on top, which leaves two items, the Cyrillic one
    // first.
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
    // The list is c, b, a at this point, so "A" takes out the item at 2 and goes on top.
    EXPECT_EQ(history.AddToHistory("A"), 2);
    EXPECT_EQ(history.AddToHistory(""), -2);
    EXPECT_EQ(history.Items(), (std::vector<std::string>{"A", "c", "b"}));
    EXPECT_EQ(history.Find("B"), 2);
    EXPECT_EQ(history.Find("d"), -1);
}

// Every character of code page 932 whose upper-case form is there too has that form; no other
// character changes.
TEST(SearchHistory, UpperCaseCoversTheCodePage) {
    // towupper follows the LC_CTYPE locale; in the plain "C" locale it could not be relied on for
    // the Greek, Cyrillic or full-width letters.
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    // Counted so that the loop cannot pass by skipping everything: the sum at the end is 119.
    int letters = 0;
    // The counter is wider than 16 bits; a char16_t would wrap to 0 before it reached 0x10000 and
    // the loop would not end.
    for (char32_t c = 1; c < 0x10000; ++c) {
        const auto u = static_cast<char16_t>(c);
        // Surrogates are halves of pairs and no characters of their own.
        if ((c >= 0xD800 && c < 0xE000) || !IsCp932Encodable(u)) continue;
        auto upper = static_cast<char16_t>(std::towupper(static_cast<wint_t>(c)));
        // A letter whose upper-case form the code page lacks must come back unchanged.
        if (!IsCp932Encodable(upper)) upper = u;
        if (upper != u) ++letters;
        EXPECT_EQ(UpperCaseLetter(u), upper) << std::hex << static_cast<unsigned>(c);
    }
    // ASCII, full-width Latin, Greek, Cyrillic and the small Roman numerals.
    EXPECT_EQ(letters, 26 + 26 + 24 + 33 + 10);
}

// What comes in (typed, pasted, dropped) ends at the cursor: the box keeps the characters of
// the code page, and of a text that passes 40 bytes it cuts the last of what came in, whole
// characters, as typing at the limit does.
TEST(SearchHistory, TheBoxKeepsWhatFits) {
    // Two bytes each, so two ASCII characters more fill the box exactly.
    const std::u16string kanji19(19, u'漢');  // 38 bytes
    struct Case {
        const char* name;
        std::u16string text;
        std::size_t cursor;
        std::u16string kept;
        std::size_t keptCursor;
        std::u16string refused;
    };
    // The paste into the middle, traced: 2 + 50 + 2 is 54 bytes, so seven kanji before the cursor
    // go to reach 40, the cursor moves from 27 to 20, and "yz" behind it stays.
    const Case cases[] = {
        {"ASCII", u"tea", 3, u"tea", 3, u""},
        {"40 bytes", kanji19 + u"ab", 21, kanji19 + u"ab", 21, u""},
        {"a 41st byte typed", kanji19 + u"abc", 22, kanji19 + u"ab", 21, u""},
        {"a paste that passes 40 bytes", u"ab" + std::u16string(30, u'漢'), 32, u"ab" + kanji19, 21, u""},
        {"a paste cut at a character, not in one", u"a" + std::u16string(20, u'漢'), 21, u"a" + kanji19, 20, u""},
        {"pasted into the middle", u"ab" + std::u16string(25, u'漢') + u"yz", 27, u"ab" + std::u16string(18, u'漢') + u"yz",
         20, u""},
        {"half-width katakana are one byte each", std::u16string(45, u'ｶ'), 45, std::u16string(40, u'ｶ'), 40, u""},
        {"an emoji in a paste", u"ab\U0001F600cd", 6, u"abcd", 4, u"\U0001F600"},
        {"the euro sign typed", u"a\u20AC", 2, u"a", 1, u"\u20AC"},
        {"two refused, the first named", u"\u20ACx\U0001F600", 4, u"x", 1, u"\u20AC"},
        {"a lone surrogate", u"a\xD800" u"b", 3, u"ab", 2, u"\xD800"},
        {"emoji and too long", u"a\U0001F600" + std::u16string(25, u'漢'), 28, u"a" + kanji19, 20, u"\U0001F600"},
        {"too long before a cursor at the start", std::u16string(25, u'漢'), 0, std::u16string(20, u'漢'), 0, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t cursor = c.cursor;
        // Filled beforehand, so that a call that refuses nothing must be seen to clear it.
        std::u16string refused = u"?";
        EXPECT_TRUE(FitSearchText(c.text, &cursor, &refused) == c.kept);
        EXPECT_EQ(cursor, c.keptCursor);
        EXPECT_TRUE(refused == c.refused);
    }
}

}  // namespace

#include "diary/pages/LongRun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr std::size_t kLimit = 16;

std::u16string Repeat(std::u16string_view piece, std::size_t count) {
    std::u16string text;
    for (std::size_t i = 0; i < count; ++i) text += piece;
    return text;
}

TEST(LongRun, ARunOfLettersAndDigitsPastTheLimitIsLong) {
    struct Case {
        std::u16string text;
        LongRun verdict;
    };
    const Case cases[] = {
        {Repeat(u"x", kLimit), LongRun::No},  // the run is the whole text: one gap of the limit
        {Repeat(u"x", kLimit + 1), LongRun::Yes},
        {u"(" + Repeat(u"a1", 9) + u")", LongRun::Yes},
        {Repeat(u"ab ", 20) + Repeat(u"Q7", 9), LongRun::Yes},
        // A space, a hyphen, a kana: the run ends there.
        {Repeat(u"x", 10) + u"-" + Repeat(u"x", 10), LongRun::Unknown},
        {Repeat(u"x", 10) + u"あ" + Repeat(u"x", 10), LongRun::Unknown},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindLongRun(c.text, kLimit), c.verdict) << c.text.size();
    }
}

// Certain opportunities no more than the limit apart, from the text's start to its end.
TEST(LongRun, ProseWithCertainOpportunitiesIsShort) {
    struct Case {
        std::u16string text;
        LongRun verdict;
    };
    const Case cases[] = {
        {Repeat(u"ab cd ", 30), LongRun::No},
        {Repeat(u"今日は会議。", 30), LongRun::No},
        {u"", LongRun::No},
        // Opportunities at 3 and 19 (a gap of exactly the limit), then to the end the limit or one more.
        {u"ab " + Repeat(u"c", 15) + u" d" + Repeat(u"-", 15), LongRun::No},
        {u"ab " + Repeat(u"c", 15) + u" d" + Repeat(u"-", 16), LongRun::Unknown},
        {u"ab " + Repeat(u"c", 15) + u"  d" + Repeat(u"-", 5), LongRun::Unknown},  // two spaces: not the pattern
        // Kana, full-width punctuation, digits with signs: left to the line breaking rules.
        {Repeat(u"あいう、", 10), LongRun::Unknown},
        {Repeat(u"1.5%", 10), LongRun::Unknown},
        {Repeat(u"字", 1) + Repeat(u"あ", 20), LongRun::Unknown},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindLongRun(c.text, kLimit), c.verdict) << c.text.size();
    }
}

}  // namespace

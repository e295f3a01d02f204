#include "common/platform/Cp932.h"
#include "diary/calendar/CalDate.h"
#include "diary/shell/DateFieldText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A field written as it looks, in UTF-8: "[d]" marks the selected digit, "|" the caret when
// no digit is selected. Returns false when the notation is broken.
bool ReadField(const std::string& shown, DateFieldText* field) {
    std::string plain;
    int start = -1, end = -1;
    for (char c : shown) {
        if (c == '[' || c == '|') {
            start = static_cast<int>(plain.size());
            if (c == '|') end = start;
        } else if (c == ']') {
            end = static_cast<int>(plain.size());
        } else {
            plain += c;
        }
    }
    std::string bytes;
    if (start < 0 || end < 0 || !Cp932FromUtf8(plain, &bytes)) return false;
    // The markers stand in the UTF-8 text; before 年 a UTF-8 offset is the byte offset, after
    // it every kanji is one byte shorter in code page 932.
    auto toBytes = [&plain](int utf8Offset) {
        int offset = 0;
        for (int i = 0; i < utf8Offset;) {
            const unsigned char c = static_cast<unsigned char>(plain[i]);
            const int length = c < 0x80 ? 1 : 3;
            offset += length == 1 ? 1 : 2;
            i += length;
        }
        return offset;
    };
    return field->SetState(bytes, toBytes(start), toBytes(end));
}

std::string ShowField(const DateFieldText& field) {
    const std::string& bytes = field.Bytes();
    std::string shown;
    for (int b = 0; b <= DateFieldText::kBytes; ++b) {
        if (b == field.SelStart()) shown += field.SelStart() == field.SelEnd() ? "|" : "[";
        if (b == field.SelEnd() && field.SelEnd() != field.SelStart()) shown += "]";
        if (b == DateFieldText::kBytes) break;
        const int length = (b == 4 || b == 8 || b == 12) ? 2 : 1;
        std::string utf8;
        if (!Utf8FromCp932(bytes.substr(b, length), &utf8)) return "(not code page 932)";
        shown += utf8;
        b += length - 1;
    }
    return shown;
}

struct KeyCase {
    const char* name;
    const char* before;
    const char* input;  // a key ("Left", "Shift+Home", "Tab"), or the one character typed
    const char* after;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

// Presses `input` as the widget passes it on: moving keys by name, anything else as a key
// that types its character.
bool Press(DateFieldText* field, std::string input) {
    using Key = DateFieldText::Key;
    bool shift = false;
    if (input.rfind("Shift+", 0) == 0 && input.size() > 6) {
        shift = true;
        input = input.substr(6);
    }
    const std::pair<const char*, Key> names[] = {
        {"Left", Key::Left}, {"Right", Key::Right}, {"Up", Key::Up},   {"Down", Key::Down},
        {"Home", Key::Home}, {"End", Key::End},     {"Tab", Key::Tab}, {"Delete", Key::Delete},
    };
    for (const auto& [name, key] : names)
        if (input == name) return field->KeyPress(key, shift, key == Key::Tab ? '\t' : 0);
    if (input == "Backspace") return field->KeyPress(Key::Other, shift, '\b');
    if (input == "Space") return field->KeyPress(Key::Other, shift, ' ');
    return field->KeyPress(Key::Other, shift, input.size() == 1 ? input[0] : input.empty() ? 0 : input[1]);
}

class DateFieldKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(DateFieldKeyTest, GivesTextAndCursor) {
    const KeyCase& c = GetParam();
    DateFieldText field;
    ASSERT_TRUE(ReadField(c.before, &field)) << c.before;
    const bool changed = Press(&field, c.input);
    EXPECT_EQ(ShowField(field), c.after);
    EXPECT_EQ(changed, std::string(c.before) != c.after);
}

INSTANTIATE_TEST_SUITE_P(Cases, DateFieldKeyTest,
                         ::testing::Values(
                             // Typing moves on to the next digit, over 年 and 月, and wraps after the last one.
                             KeyCase{"TypeFirstYearDigit", "[2]001年03月15日", "1", "1[0]01年03月15日"},
                             KeyCase{"TypeOverTheYearKanji", "200[1]年03月15日", "9", "2009年[0]3月15日"},
                             KeyCase{"TypeOverTheMonthKanji", "2001年0[3]月15日", "4", "2001年04月[1]5日"},
                             KeyCase{"TypeLastDigitWraps", "2001年03月1[5]日", "0", "[2]001年03月10日"},
                             // Year: only 0000 is refused, and only at the fourth digit.
                             KeyCase{"Year0000Refused", "000[0]年03月15日", "0", "000[0]年03月15日"},
                             KeyCase{"Year0001Accepted", "000[0]年03月15日", "1", "0001年[0]3月15日"},
                             KeyCase{"Year0010Accepted", "001[1]年03月15日", "0", "0010年[0]3月15日"},
                             KeyCase{"Year0000ThroughTheThirdDigit", "00[1]0年03月15日", "0", "000[0]年03月15日"},
                             // Month: first digit 0 or 1; second digit not 0 after 0, at most 2 after 1.
                             KeyCase{"MonthFirstDigit2Refused", "2001年[0]3月15日", "2", "2001年[0]3月15日"},
                             KeyCase{"MonthFirstDigit1Accepted", "2001年[0]3月15日", "1", "2001年1[3]月15日"},
                             KeyCase{"Month15AcceptedFromTheFirstDigit", "2001年[0]5月15日", "1", "2001年1[5]月15日"},
                             KeyCase{"Month13Refused", "2001年1[0]月15日", "3", "2001年1[0]月15日"},
                             KeyCase{"Month12Accepted", "2001年1[0]月15日", "2", "2001年12月[1]5日"},
                             KeyCase{"Month00Refused", "2001年0[5]月15日", "0", "2001年0[5]月15日"},
                             KeyCase{"Month09Accepted", "2001年0[5]月15日", "9", "2001年09月[1]5日"},
                             KeyCase{"Month00ThroughTheFirstDigit", "2001年[1]0月15日", "0", "2001年0[0]月15日"},
                             // Day: first digit at most 3; second digit not 0 after 0, at most 1 after 3.
                             KeyCase{"DayFirstDigit4Refused", "2001年03月[1]5日", "4", "2001年03月[1]5日"},
                             KeyCase{"DayFirstDigit3Accepted", "2001年03月[1]5日", "3", "2001年03月3[5]日"},
                             KeyCase{"Day32Refused", "2001年03月3[0]日", "2", "2001年03月3[0]日"},
                             KeyCase{"Day31Accepted", "2001年03月3[0]日", "1", "[2]001年03月31日"},
                             KeyCase{"Day00Refused", "2001年03月0[5]日", "0", "2001年03月0[5]日"},
                             KeyCase{"Day29AfterTwo", "2001年02月2[8]日", "9", "[2]001年02月29日"},
                             // Nothing but a digit is typed.
                             KeyCase{"LetterDropped", "2001年[0]3月15日", "a", "2001年[0]3月15日"},
                             KeyCase{"SpaceDropped", "2001年[0]3月15日", "Space", "2001年[0]3月15日"},
                             KeyCase{"BackspaceDropped", "2001年[0]3月15日", "Backspace", "2001年[0]3月15日"},
                             KeyCase{"TabRefused", "2001年[0]3月15日", "Tab", "2001年[0]3月15日"},
                             KeyCase{"DeleteRefused", "2001年[0]3月15日", "Delete", "2001年[0]3月15日"},
                             // A digit typed with no digit selected goes to the digit before the caret.
                             KeyCase{"NoSelectionBeforeYearKanji", "2001|年03月15日", "5", "2005年[0]3月15日"},
                             KeyCase{"NoSelectionAtTheEnd", "2001年03月15日|", "7", "[2]001年03月17日"},
                             KeyCase{"NoSelectionAtTheStart", "|2001年03月15日", "9", "9[0]01年03月15日"},
                             KeyCase{"NoSelectionRuleOfThatDigit", "2001年0|3月15日", "2", "2001年0|3月15日"},
                             KeyCase{"NoSelectionLetterDropped", "2001|年03月15日", "x", "2001|年03月15日"},
                             // Right and Left step over 年, 月 and 日 and wrap at the ends.
                             KeyCase{"RightInTheYear", "[2]001年03月15日", "Right", "2[0]01年03月15日"},
                             KeyCase{"RightOverTheYearKanji", "200[1]年03月15日", "Right", "2001年[0]3月15日"},
                             KeyCase{"RightOverTheMonthKanji", "2001年0[3]月15日", "Right", "2001年03月[1]5日"},
                             KeyCase{"RightFromTheLastDigitWraps", "2001年03月1[5]日", "Right", "[2]001年03月15日"},
                             KeyCase{"LeftInTheDay", "2001年03月1[5]日", "Left", "2001年03月[1]5日"},
                             KeyCase{"LeftOverTheYearKanji", "2001年[0]3月15日", "Left", "200[1]年03月15日"},
                             KeyCase{"LeftOverTheMonthKanji", "2001年03月[1]5日", "Left", "2001年0[3]月15日"},
                             KeyCase{"LeftFromTheFirstDigitWraps", "[2]001年03月15日", "Left", "2001年03月1[5]日"},
                             // Up is Left; Down is Right, also over 年 and 月.
                             KeyCase{"UpOverTheYearKanji", "2001年[0]3月15日", "Up", "200[1]年03月15日"},
                             KeyCase{"UpFromTheFirstDigitWraps", "[2]001年03月15日", "Up", "2001年03月1[5]日"},
                             KeyCase{"DownInTheYear", "[2]001年03月15日", "Down", "2[0]01年03月15日"},
                             KeyCase{"DownOverTheYearKanji", "200[1]年03月15日", "Down", "2001年[0]3月15日"},
                             KeyCase{"DownOverTheMonthKanji", "2001年0[3]月15日", "Down", "2001年03月[1]5日"},
                             KeyCase{"DownFromTheLastDigitWraps", "2001年03月1[5]日", "Down", "[2]001年03月15日"},
                             // Home and End: the first and the last digit.
                             KeyCase{"Home", "2001年03月1[5]日", "Home", "[2]001年03月15日"},
                             KeyCase{"End", "[2]001年03月15日", "End", "2001年03月1[5]日"},
                             KeyCase{"HomeOnTheFirstDigit", "[2]001年03月15日", "Home", "[2]001年03月15日"},
                             // With no digit selected, the moving keys bring the cursor back.
                             KeyCase{"RightFromBeforeTheYearKanji", "2001|年03月15日", "Right", "2001年[0]3月15日"},
                             KeyCase{"LeftFromBeforeTheYearKanji", "2001|年03月15日", "Left", "20[0]1年03月15日"},
                             KeyCase{"LeftFromTheStart", "|2001年03月15日", "Left", "2001年03月1[5]日"},
                             KeyCase{"RightFromTheEnd", "2001年03月15日|", "Right", "[2]001年03月15日"},
                             KeyCase{"EndWithoutSelection", "2001年03|月15日", "End", "2001年03月1[5]日"},
                             // Shift with a moving key would stretch the selection: refused.
                             KeyCase{"ShiftLeftRefused", "2001年[0]3月15日", "Shift+Left", "2001年[0]3月15日"},
                             KeyCase{"ShiftRightRefused", "2001年[0]3月15日", "Shift+Right", "2001年[0]3月15日"},
                             KeyCase{"ShiftUpRefused", "2001年[0]3月15日", "Shift+Up", "2001年[0]3月15日"},
                             KeyCase{"ShiftDownRefused", "2001年[0]3月15日", "Shift+Down", "2001年[0]3月15日"},
                             KeyCase{"ShiftHomeRefused", "2001年[0]3月15日", "Shift+Home", "2001年[0]3月15日"},
                             KeyCase{"ShiftEndRefused", "2001年[0]3月15日", "Shift+End", "2001年[0]3月15日"},
                             KeyCase{"ShiftLeftRefusedWithoutSelection", "2001|年03月15日", "Shift+Left",
                                     "2001|年03月15日"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DateField, TypingEightDigitsFromTheFirstGivesTheDateAndWraps) {
    DateFieldText field;
    field.SetDate(1999, 12, 31);
    field.Select(0, 1);
    for (char c : std::string("20010401")) field.KeyPress(DateFieldText::Key::Other, false, c);
    EXPECT_EQ(ShowField(field), "[2]001年04月01日");
}

TEST(DateField, CommittedTextTypesItsDigitsOnly) {
    const struct {
        const char16_t* committed;
        const char* before;
        const char* after;
    } cases[] = {
        {u"２０２７", "[2]026年12月20日", "2027年[1]2月20日"},  // full-width, as an input method commits
        {u"2027", "[2]026年12月20日", "2027年[1]2月20日"},
        {u"０１", "2026年[1]2月20日", "2026年01月[2]0日"},
        {u"に１せん", "2026年12月[2]0日", "2026年12月1[0]日"},  // the digit only
        {u"あ", "[2]026年12月20日", "[2]026年12月20日"},        // nothing a digit: unchanged
        {u"１２３４x０5", "[2]026年12月20日", "1234年05月[2]0日"},
        {u"", "2026年|12月20日", "2026年|12月20日"},
    };
    for (const auto& c : cases) {
        DateFieldText field;
        ASSERT_TRUE(ReadField(c.before, &field)) << c.before;
        const bool changed = field.TypeText(c.committed);
        EXPECT_EQ(ShowField(field), c.after) << c.before;
        EXPECT_EQ(changed, std::string(c.before) != c.after) << c.before;
        EXPECT_EQ(field.Bytes().size(), static_cast<std::size_t>(DateFieldText::kBytes));
    }
}

struct ClickCase {
    int caret;  // the character boundary nearest the click, as a byte offset
    const char* after;
};

TEST(DateField, ClickSelectsTheDigitAtTheCaretOrNone) {
    const ClickCase cases[] = {
        {0, "[2]001年03月15日"},  {3, "200[1]年03月15日"}, {4, "2001|年03月15日"},
        {6, "2001年[0]3月15日"},  {8, "2001年03|月15日"},  {10, "2001年03月[1]5日"},
        {11, "2001年03月1[5]日"}, {12, "2001年03月15|日"}, {14, "2001年03月15日|"},
    };
    for (const ClickCase& c : cases) {
        DateFieldText field;
        field.SetDate(2001, 3, 15);
        field.Select(6, 7);
        EXPECT_TRUE(field.OnLButtonDown(c.caret, false));
        EXPECT_EQ(ShowField(field), c.after) << c.caret;
    }
    DateFieldText field;
    field.SetDate(2001, 3, 15);
    field.Select(6, 7);
    EXPECT_FALSE(field.OnLButtonDown(0, true));  // Shift+click: refused
    EXPECT_EQ(ShowField(field), "2001年[0]3月15日");
}

TEST(DateField, SetStateRefusesTextsOutOfTheForm) {
    DateFieldText field;
    std::string good;
    ASSERT_TRUE(Cp932FromUtf8("2001年03月15日", &good));
    EXPECT_TRUE(field.SetState(good, 6, 7));
    std::string broken = good;
    broken[0] = 'x';
    EXPECT_FALSE(field.SetState(broken, 0, 0));
    EXPECT_FALSE(field.SetState(good + "1", 0, 0));
    EXPECT_FALSE(field.SetState("2001年03月15日", 0, 0));  // UTF-8, not code page 932
    EXPECT_FALSE(field.SetState(good, 7, 6));
    EXPECT_EQ(ShowField(field), "2001年[0]3月15日");
}

// The field's bytes are what the jump reads with the date format; the format and the text
// must both be code page 932, so a UTF-8 text reads as no date at all.
TEST(DateField, BytesParseUnderTheDateFormat) {
    DateFieldText field;
    field.SetDate(2000, 2, 29);
    CalDate d;
    d.Parse(field.Bytes().c_str(), kDateFieldFormat);
    EXPECT_EQ(d.invalid, 0);
    EXPECT_EQ(d.year, 2000);
    EXPECT_EQ(d.month, 2);
    EXPECT_EQ(d.DayNumber(), 29);
    d.Parse("2000年02月29日", kDateFieldFormat);
    EXPECT_EQ(d.invalid, 1);
}

// What the jump reads from the field: days that do not exist are invalid, the days around
// them are not.
TEST(DateField, TheJumpRefusesDaysThatDoNotExist) {
    struct Case {
        int year, month, day;
        bool invalid;
    };
    const Case cases[] = {
        {1752, 9, 2, false},   {1752, 9, 3, true},    {1752, 9, 13, true},  {1752, 9, 14, false},
        {2001, 13, 1, true},   {2001, 12, 1, false},  {2001, 1, 32, true},  {2001, 1, 31, false},
        {2001, 2, 29, true},   {2000, 2, 29, false},  {2001, 4, 31, true},  {0, 1, 1, true},
        {1, 1, 1, false},      {9999, 12, 31, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day));
        DateFieldText field;
        field.SetDate(c.year, c.month, c.day);
        CalDate d;
        d.Parse(field.Bytes().c_str(), kDateFieldFormat);
        EXPECT_EQ(d.invalid != 0, c.invalid);
        if (!c.invalid) {
            EXPECT_EQ(d.year, c.year);
            EXPECT_EQ(d.month, c.month);
            EXPECT_EQ(d.DayNumber(), c.day);
        }
    }
    // A day's move past 31 December 9999 leaves the calendar's range.
    CalDate last;
    last.Set(9999, 12, 31);
    EXPECT_FALSE(last.CanMove(MoveDay, false));
    CalDate beyond;
    beyond.Shift(0, 0, 1, &last);
    EXPECT_TRUE(beyond.invalid);
}

TEST(DateField, CharactersAndBytesConvert) {
    const int bytes[] = {0, 1, 2, 3, 4, 6, 7, 8, 10, 11, 12, 14};
    for (int c = 0; c <= DateFieldText::kChars; ++c) {
        EXPECT_EQ(DateFieldText::ByteFromChar(c), bytes[c]);
        EXPECT_EQ(DateFieldText::CharFromByte(bytes[c]), c);
    }
    EXPECT_EQ(DateFieldText::CharFromByte(5), 4);  // inside 年
}

}  // namespace

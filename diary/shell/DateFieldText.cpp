#include "diary/shell/DateFieldText.h"

#include <algorithm>
#include <cstdio>

namespace {

// 年, 月 and 日 in code page 932.
constexpr char kYear[] = "\x94\x4E";
constexpr char kMonth[] = "\x8C\x8E";
constexpr char kDay[] = "\x93\xFA";

constexpr int kDigitPositions[] = {0, 1, 2, 3, 6, 7, 10, 11};
constexpr int kCharOfByte[DateFieldText::kBytes + 1] = {0, 1, 2, 3, 4, 4, 5, 6, 7, 7, 8, 9, 10, 10, 11};
constexpr int kByteOfChar[DateFieldText::kChars + 1] = {0, 1, 2, 3, 4, 6, 7, 8, 10, 11, 12, 14};

bool IsKanjiStart(int b) {
    return b == 4 || b == 8 || b == 12;
}

// The caret one character on or back, as a single-line edit moves it; it stops at the ends.
int NextBoundary(int b) {
    if (IsKanjiStart(b)) return b + 2;
    return std::min(b + 1, DateFieldText::kBytes);
}

int PrevBoundary(int b) {
    if (IsKanjiStart(b - 2)) return b - 2;
    return std::max(b - 1, 0);
}

// The digit a digit typed with no digit selected replaces: the last digit before the caret,
// or the first one when the caret is at the start.
int DigitBefore(int caret) {
    int found = 0;
    for (int p : kDigitPositions)
        if (p < caret) found = p;
    return found;
}

}  // namespace

DateFieldText::DateFieldText() {
    SetDate(1, 1, 1);
}

void DateFieldText::SetDate(int year, int month, int day) {
    // Each number fits its field, so the text keeps its 14 bytes whatever the caller passes.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d%s%02d%s%02d%s", std::clamp(year, 0, 9999), kYear,
                  std::clamp(month, 0, 99), kMonth, std::clamp(day, 0, 99), kDay);
    m_text = buffer;
    m_selStart = m_selEnd = 0;
}

bool DateFieldText::SetState(std::string_view bytes, int selStart, int selEnd) {
    if (bytes.size() != static_cast<std::size_t>(kBytes) || bytes.substr(4, 2) != kYear ||
        bytes.substr(8, 2) != kMonth || bytes.substr(12, 2) != kDay)
        return false;
    for (int p : kDigitPositions)
        if (bytes[p] < '0' || bytes[p] > '9') return false;
    if (selStart < 0 || selStart > selEnd || selEnd > kBytes) return false;
    m_text.assign(bytes);
    m_selStart = selStart;
    m_selEnd = selEnd;
    return true;
}

int DateFieldText::CursorDigit() const {
    return m_selEnd == m_selStart + 1 && IsDigitPosition(m_selStart) ? m_selStart : -1;
}

void DateFieldText::Select(int start, int end) {
    m_selStart = std::clamp(start, 0, kBytes);
    m_selEnd = std::clamp(end, m_selStart, kBytes);
}

void DateFieldText::ClearSelection() {
    m_selStart = m_selEnd;
}

bool DateFieldText::PreTranslateKey(Key key, bool shift) {
    switch (key) {
    case Key::Tab:
    case Key::Delete: return true;
    case Key::Left:
    case Key::Right:
    case Key::Up:
    case Key::Down:
    case Key::Home:
    case Key::End: return shift;
    case Key::Other: return false;
    }
    return false;
}

bool DateFieldText::KeyPress(Key key, bool shift, char typed) {
    if (PreTranslateKey(key, shift)) return false;
    const std::string oldText = m_text;
    const int oldStart = m_selStart, oldEnd = m_selEnd;
    OnKeyDown(key);
    if (typed != 0) OnChar(typed);
    return m_text != oldText || m_selStart != oldStart || m_selEnd != oldEnd;
}

void DateFieldText::OnKeyDown(Key key) {
    // First the caret moves as in any single-line edit (Up and Down as Left and Right), from
    // the end of the selection, and the selection is dropped.
    int p = 0;
    switch (key) {
    case Key::Left:
    case Key::Up: p = PrevBoundary(m_selEnd); break;
    case Key::Right:
    case Key::Down: p = NextBoundary(m_selEnd); break;
    case Key::Home: p = 0; break;
    case Key::End: p = kBytes; break;
    default: return;
    }
    // Then the digit before the caret is selected; a caret beside 年, 月 or 日 or at either end
    // is first put where the key was heading: past the fixed character, or around the text.
    const bool forward = key == Key::Right || key == Key::Down;
    switch (p) {
    case 0: p = key == Key::Home ? 1 : 12; break;
    case 6: p = forward ? 7 : 4; break;
    case 10: p = forward ? 11 : 8; break;
    case kBytes: p = key == Key::End ? 12 : 1; break;
    default: break;
    }
    SelectDigit(p - 1);
}

bool DateFieldText::AcceptsDigit(std::string_view t, int s, char ch) {
    if (ch < '0' || ch > '9' || t.size() != static_cast<std::size_t>(kBytes)) return false;
    switch (s) {
    case 3: return !(ch == '0' && t[0] == '0' && t[1] == '0' && t[2] == '0');  // year 0000
    case 6: return ch <= '1';
    case 7: return !(ch == '0' && t[6] == '0') && !(ch > '2' && t[6] == '1');  // month 00, above 12
    case 10: return ch <= '3';
    case 11: return !(ch == '0' && t[10] == '0') && !(ch > '1' && t[10] == '3');  // day 00, above 31
    default: return true;
    }
}

void DateFieldText::OnChar(char ch) {
    if (ch < '0' || ch > '9') return;
    const int s = m_selEnd > m_selStart && IsDigitPosition(m_selStart) ? m_selStart : DigitBefore(m_selEnd);
    if (!AcceptsDigit(m_text, s, ch)) return;
    m_text[s] = ch;
    // On to the next digit, over 年 and 月, and from the last day digit back to the first.
    int p = s + 1;
    if (p == 4) p = 6;
    if (p == 8) p = 10;
    if (p == 12) p = 0;
    SelectDigit(p);
}

bool DateFieldText::TypeText(std::u16string_view text) {
    const std::string oldText = m_text;
    const int oldStart = m_selStart, oldEnd = m_selEnd;
    for (char16_t c : text) {
        if (c >= u'０' && c <= u'９') c = static_cast<char16_t>(u'0' + (c - u'０'));
        if (c >= u'0' && c <= u'9') OnChar(static_cast<char>(c));
    }
    return m_text != oldText || m_selStart != oldStart || m_selEnd != oldEnd;
}

bool DateFieldText::OnLButtonDown(int caret, bool shift) {
    if (shift) return false;
    caret = std::clamp(caret, 0, kBytes);
    if (IsDigitPosition(caret)) {
        SelectDigit(caret);
        return true;
    }
    m_selStart = m_selEnd = caret;
    return true;
}

bool DateFieldText::IsDigitPosition(int p) {
    return std::find(std::begin(kDigitPositions), std::end(kDigitPositions), p) != std::end(kDigitPositions);
}

int DateFieldText::CharFromByte(int byteOffset) {
    return kCharOfByte[std::clamp(byteOffset, 0, kBytes)];
}

int DateFieldText::ByteFromChar(int charPos) {
    return kByteOfChar[std::clamp(charPos, 0, kChars)];
}

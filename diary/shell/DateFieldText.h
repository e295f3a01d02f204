#pragma once

#include <string>
#include <string_view>

// The toolbar date field's text and digit cursor, with the rules of every key and click.
//
// The text is always the 14 bytes "%04d年%02d月%02d日" in code page 932: digits at byte
// positions 0..3 (year), 6..7 (month) and 10..11 (day), the two-byte 年, 月 and 日 at 4, 8
// and 12. The digit cursor is the one-byte selection [p, p + 1) of a digit position p; with
// no digit selected, start and end are the caret. The caret is always the selection's end.
// Offsets here are byte offsets; CharFromByte and ByteFromChar convert for a widget.
//
// Two cases the field must settle on its own:
// - A digit typed with no digit selected replaces the digit just before the caret (the one
//   highlighted last, or the one left of the click), under that digit's rule; the caret at
//   the very start takes the first year digit. So the 14-byte form holds whatever is typed.
// - Down moves like Right everywhere, also from the fourth year digit to the first month
//   digit and from the second month digit to the first day digit, as Up mirrors Left.
class DateFieldText {
public:
    enum class Key { Left, Right, Up, Down, Home, End, Tab, Delete, Other };

    static constexpr int kBytes = 14;
    static constexpr int kChars = 11;

    DateFieldText();

    // "%04d年%02d月%02d日"; no digit selected, the caret at the start.
    void SetDate(int year, int month, int day);
    // Takes a text and selection read back from the widget. False, changing nothing, when the
    // text is not of the 14-byte form or the selection is not inside it.
    bool SetState(std::string_view bytes, int selStart, int selEnd);

    const std::string& Bytes() const { return m_text; }
    int SelStart() const { return m_selStart; }
    int SelEnd() const { return m_selEnd; }
    // The selected digit's position, or -1 when no digit is selected.
    int CursorDigit() const;

    // Selects [start, end) (focus by Shift+F9 selects the first year digit, 0..1).
    void Select(int start, int end);
    // No digit selected; the caret stays where the selection ended.
    void ClearSelection();

    // A key press as the field receives it: the key, whether Shift was down at the time, and
    // the character it types (0 for none). Tab and Delete, and the moving keys with Shift
    // (which would stretch the selection over more than one digit), are refused before
    // anything else (PreTranslateKey); then the key moves the cursor (OnKeyDown) and its
    // character is typed (OnChar). Returns whether text or selection changed.
    bool KeyPress(Key key, bool shift, char typed);
    // Text an input method commits (UTF-16), typed one character after another as OnChar
    // types a key's character: the digits 0-9 and the full-width ０-９ are digits, everything
    // else is dropped. Returns whether text or selection changed.
    bool TypeText(std::u16string_view text);
    // A left click whose nearest character boundary is `caret`, with the Shift state of the
    // click (refused with Shift): a digit position selects that digit, so the left half of a
    // digit selects it and the right half the next one; any other boundary leaves no digit
    // selected there. Returns false for a refused click.
    bool OnLButtonDown(int caret, bool shift);

    // True for a key the field refuses.
    static bool PreTranslateKey(Key key, bool shift);
    // The six moving keys move the digit cursor, wrapping around and skipping 年, 月 and 日;
    // every other key leaves it as it is.
    void OnKeyDown(Key key);
    // A digit replaces the selected digit unless its position refuses it, and the cursor
    // moves on to the next digit; anything else is dropped.
    void OnChar(char ch);

    static bool IsDigitPosition(int p);
    // Whether `ch` may be typed at digit position s of `text` (the fixed characters' bytes
    // and the other positions take any digit).
    static bool AcceptsDigit(std::string_view text, int s, char ch);
    // Between byte offsets and the widget's character positions (年, 月, 日 are one character
    // of two bytes each). An offset inside a kanji gives its character.
    static int CharFromByte(int byteOffset);
    static int ByteFromChar(int charPos);

private:
    void SelectDigit(int p) { Select(p, p + 1); }

    std::string m_text;
    int m_selStart = 0;
    int m_selEnd = 0;
};

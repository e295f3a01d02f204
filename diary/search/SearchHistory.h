#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The rules of the search box. Texts are code page 932 bytes.

// The box holds at most this many bytes.
constexpr std::size_t kMaxSearchTextBytes = 40;

// What the box keeps of its text just after a change (typing, a paste, a drop), `cursor`
// being where the caret then is, right after what came in: the characters that code page 932
// cannot hold are taken out (the first of them in *refused, a surrogate pair whole), and when
// the text passes kMaxSearchTextBytes, whole characters before the cursor, the last that came
// in, until it fits. *cursor follows what is taken out.
std::u16string FitSearchText(std::u16string_view text, std::size_t* cursor, std::u16string* refused);

// The upper-case form of a letter of code page 932 that has one: Latin (ASCII and full-width),
// Greek, Cyrillic, the Roman numerals; every other character as it is.
char16_t UpperCaseLetter(char16_t c);
// Whether two texts are equal but for the case of their letters. Width and kana differ.
bool EqualIgnoringCase(std::string_view a, std::string_view b);

// The texts searched since the program started, the most recent first, each once; nothing
// limits their number and nothing is kept at the end.
class SearchHistory {
public:
    // The first item equal to `text` but for case, or -1.
    int Find(std::string_view text) const;
    // Puts `text` on top; an item equal but for case is taken out first, and its position is
    // returned (-1 when there was none), so that a list shown of the items can follow. The
    // item on top is `text` exactly as given. An empty text is not added: the result is -2.
    int AddToHistory(const std::string& text);

    const std::vector<std::string>& Items() const { return m_items; }

private:
    std::vector<std::string> m_items;
};

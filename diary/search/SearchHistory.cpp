/*
 * Fits the text of the search box to code page 932 and keeps the list of texts searched. Find
 * compares through EqualIgnoringCase, which folds both texts with UpperCaseLetter, so one case
 * rule decides what AddToHistory takes for the same text. FitSearchText stands apart from the
 * list: it keeps no state and hands its results back by value and through its two pointers, both
 * of which it writes to.
 */
#include "diary/search/SearchHistory.h"

#include "common/platform/Cp932.h"

#include <algorithm>
#include <vector>

char16_t UpperCaseLetter(char16_t c) {
    if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 0x20);
    if (c >= 0xFF41 && c <= 0xFF5A) return static_cast<char16_t>(c - 0x20);                 // full-width a..z
    // Final sigma is left out because 0x03C2 - 0x20 is 0x03A2, which is no letter.
    if (c >= 0x03B1 && c <= 0x03C9 && c != 0x03C2) return static_cast<char16_t>(c - 0x20);  // Greek, not final sigma
    if (c >= 0x0430 && c <= 0x044F) return static_cast<char16_t>(c - 0x20);                 // Cyrillic
    if (c == 0x0451) return 0x0401;                                                         // yo
    if (c >= 0x2170 && c <= 0x2179) return static_cast<char16_t>(c - 0x10);                 // small Roman numerals
    return c;
}

namespace {

// Decodes before folding, because the second byte of a double-byte character can have the value of
// an ASCII letter and must not be changed as one.
std::u16string Folded(std::string_view bytes) {
    std::u16string text;
    DecodeCp932(bytes, &text);
    for (char16_t& c : text) c = UpperCaseLetter(c);
    return text;
}

}  // namespace

std::u16string FitSearchText(std::u16string_view text, std::size_t* cursor, std::u16string* refused) {
    refused->clear();
    struct Piece {
        std::size_t units;
        std::size_t bytes;
    };
    std::vector<Piece> pieces;  // the characters kept
    std::u16string kept;
    std::size_t bytes = 0;
    std::size_t before = 0;       // pieces before the cursor
    std::size_t beforeUnits = 0;  // and their units
    const std::size_t at = std::min(*cursor, text.size());
    for (std::size_t i = 0; i < text.size();) {
        const bool pair = i + 1 < text.size() && text[i] >= 0xD800 && text[i] <= 0xDBFF && text[i + 1] >= 0xDC00 &&
                          text[i + 1] <= 0xDFFF;
        const std::u16string_view character = text.substr(i, pair ? 2 : 1);
        std::string encoded;
        if (EncodeCp932(character, &encoded)) {
            kept += character;
            pieces.push_back({character.size(), encoded.size()});
            bytes += encoded.size();
        } else if (refused->empty()) {
            *refused = character;
        }
        i += character.size();
        // A character counts as before the cursor only when it ends there or earlier, so a cursor
        // inside a surrogate pair leaves the whole pair behind it.
        if (i <= at) {
            before = pieces.size();
            beforeUnits = kept.size();
        }
    }
    // What came in ends at the cursor: it is cut from there backwards.
    std::size_t first = before;
    std::size_t cutUnits = 0;
    while (bytes > kMaxSearchTextBytes && first > 0) {
        --first;
        bytes -= pieces[first].bytes;
        cutUnits += pieces[first].units;
    }
    // The characters cut lie side by side and end at beforeUnits, so one erase takes them all.
    // With 19 kanji and "abc", cursor 22, the 41 bytes lose the "c" and the cursor becomes 21.
    kept.erase(beforeUnits - cutUnits, cutUnits);
    *cursor = beforeUnits - cutUnits;
    // Too long even so (the cursor was at the start): the end goes.
    for (std::size_t last = pieces.size(); bytes > kMaxSearchTextBytes && last > before; --last) {
        bytes -= pieces[last - 1].bytes;
        // Reached only when everything before the cursor is gone, so the end of kept is still the
        // piece at last - 1.
        kept.erase(kept.size() - pieces[last - 1].units);
    }
    return kept;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a == b) return true;
    return Folded(a) == Folded(b);
}

int SearchHistory::Find(std::string_view text) const {
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (EqualIgnoringCase(m_items[i], text)) return static_cast<int>(i);
    return -1;
}

int SearchHistory::AddToHistory(const std::string& text) {
    if (text.empty()) return -2;
    // At most one item can match, as each earlier call took out the equal one before inserting.
    const int found = Find(text);
    if (found >= 0) m_items.erase(m_items.begin() + found);
    m_items.insert(m_items.begin(), text);
    return found;
}

#include "diary/search/SearchHistory.h"

#include "common/platform/Cp932.h"

char16_t UpperCaseLetter(char16_t c) {
    if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 0x20);
    if (c >= 0xFF41 && c <= 0xFF5A) return static_cast<char16_t>(c - 0x20);                 // full-width a..z
    if (c >= 0x03B1 && c <= 0x03C9 && c != 0x03C2) return static_cast<char16_t>(c - 0x20);  // Greek, not final sigma
    if (c >= 0x0430 && c <= 0x044F) return static_cast<char16_t>(c - 0x20);                 // Cyrillic
    if (c == 0x0451) return 0x0401;                                                         // yo
    if (c >= 0x2170 && c <= 0x2179) return static_cast<char16_t>(c - 0x10);                 // small Roman numerals
    return c;
}

namespace {

std::u16string Folded(std::string_view bytes) {
    std::u16string text;
    DecodeCp932(bytes, &text);
    for (char16_t& c : text) c = UpperCaseLetter(c);
    return text;
}

}  // namespace

SearchTextCheck CheckSearchText(std::u16string_view text, std::string* bytes, std::size_t* badIndex) {
    std::string encoded;
    if (!EncodeCp932(text, &encoded, badIndex)) return SearchTextCheck::NotCp932;
    if (encoded.size() > kMaxSearchTextBytes) return SearchTextCheck::TooLong;
    if (bytes) *bytes = std::move(encoded);
    return SearchTextCheck::Ok;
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
    const int found = Find(text);
    if (found >= 0) m_items.erase(m_items.begin() + found);
    m_items.insert(m_items.begin(), text);
    return found;
}

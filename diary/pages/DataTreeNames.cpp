/*
 * Holds two separate rule sets for names in the data tree. IsDateFolder and IsDateFile check kind
 * and length, then judge the value from ReadNumber, which tolerates spaces, signs and trailing
 * characters. IsDateName insists on digits and leaves the kind of entry to IsWantedEntry, so
 * callers need both.
 */
#include "diary/pages/DataTreeNames.h"

#include <algorithm>
#include <climits>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Needs n <= s.size(); the callers compare sizes first.
bool AllDigits(const std::string& s, std::size_t n) {
    return std::all_of(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n), IsDigit);
}

int TwoDigits(const std::string& s) {
    return (s[0] - '0') * 10 + (s[1] - '0');
}

}  // namespace

bool DataTreeNames::ReadNumber(std::string_view text, int* value) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size() || text[i] < '0' || text[i] > '9') return false;
    // Saturating: the names read here are far too short to reach the limits.
    long long v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) v = std::min(v * 10 + (text[i] - '0'), 1LL << 40);
    // The cap inside the loop keeps v * 10 + 9 within 64 bits; this one brings the result into
    // int, so "99999999999" gives INT_MAX.
    v = std::min<long long>(v, INT_MAX);
    *value = static_cast<int>(negative ? -v : v);
    return true;
}

bool DataTreeNames::IsDateFolder(int nLevel, const DirEntry& entry) {
    if (!entry.isFolder || (nLevel != 0 && nLevel != 1)) return false;
    if (entry.name.size() != (nLevel == 0 ? 4u : 2u)) return false;
    int v = 0;
    if (!ReadNumber(entry.name, &v)) return false;
    // Four bytes cannot exceed 9999, so a year needs only the lower bound, which drops "0000" and
    // "-001".
    return nLevel == 0 ? v >= 1 : v >= 1 && v <= 12;
}

bool DataTreeNames::IsDateFile(int nLevel, const DirEntry& entry) {
    if (!entry.isFile || (nLevel != 1 && nLevel != 2)) return false;
    if (entry.name.size() != 6) return false;
    int v = 0;
    // Cut to two bytes first, or "123456" would read as 123456 instead of 12.
    if (!ReadNumber(std::string_view(entry.name).substr(0, 2), &v)) return false;
    return v >= 1 && v <= (nLevel == 1 ? 12 : 31);
}

bool DataTreeNames::IsWantedEntry(int nLevel, const DirEntry& entry) {
    return nLevel < 2 ? entry.isFolder : entry.isFile;
}

bool DataTreeNames::IsDateName(int nLevel, std::string* strName) {
    const std::string& name = *strName;
    switch (nLevel) {
    case 0: return name.size() == 4 && AllDigits(name, 4);
    case 1: return name.size() == 2 && AllDigits(name, 2) && TwoDigits(name) >= 1 && TwoDigits(name) <= 12;
    case 2:
        if (name.size() != 2 && name.size() != 6) return false;
        if (!AllDigits(name, 2) || TwoDigits(name) < 1 || TwoDigits(name) > 31) return false;
        // `name` refers to this same string, so every test on it has to come before the cut.
        strName->resize(2);
        return true;
    default: return false;
    }
}

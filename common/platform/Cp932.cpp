#include "common/platform/Cp932.h"

#include <array>
#include <cstdint>

// Glibc's CP932 decoder agrees with Microsoft's table, but its encoder also takes nine
// characters one way (U+00A5 -> 0x5C, U+301C -> 0x8160, ...), which would store something other
// than what is on screen. So both directions use the project's own table: the double-byte codes
// generated once from glibc's decoder, the encoder derived from them with Microsoft's choice
// among duplicates.
#include "common/platform/Cp932Table.inc"

namespace {

constexpr char16_t kNone = 0;

// One character of code page 932 at `bytes[i]`: its UTF-16 unit and length, or length 0.
struct Decoded {
    char16_t unit;
    int length;
};

// The user-defined area: lead bytes 0xF0..0xF9 map in order onto U+E000..U+E757.
constexpr char16_t kUserFirst = 0xE000;
constexpr char16_t kUserLast = 0xE757;

int TrailIndex(unsigned char trail) {
    if (trail < 0x40 || trail > 0xFC || trail == 0x7F) return -1;
    return trail - 0x40;
}

inline Decoded DecodeAt(const unsigned char* p, std::size_t left) {
    const unsigned char b = p[0];
    if (b < 0x80) return {static_cast<char16_t>(b), 1};
    if (b >= 0xA1 && b <= 0xDF) return {static_cast<char16_t>(0xFF61 + (b - 0xA1)), 1};
    if (!IsCp932LeadByte(b) || left < 2) return {kNone, 0};
    const int t = TrailIndex(p[1]);
    if (t < 0) return {kNone, 0};
    if (b >= 0xF0 && b <= 0xF9) {
        const int index = (b - 0xF0) * 188 + t - (p[1] > 0x7F ? 1 : 0);
        return {static_cast<char16_t>(kUserFirst + index), 2};
    }
    const int row = kCp932LeadRow[b];
    if (row == 0) return {kNone, 0};
    const char16_t unit = kCp932Double[row - 1][t];
    if (unit == kNone) return {kNone, 0};
    return {unit, 2};
}

// UTF-16 unit -> code (one byte below 0x100, else lead << 8 | trail); 0 = not encodable,
// except for U+0000 itself.
class EncodeTable {
public:
    EncodeTable() {
        m_code.fill(0);
        for (unsigned c = 0; c < 0x80; ++c) m_code[c] = static_cast<std::uint16_t>(c);
        for (unsigned b = 0xA1; b <= 0xDF; ++b) m_code[0xFF61 + (b - 0xA1)] = static_cast<std::uint16_t>(b);
        // Where a character has two or three codes, Microsoft's encoder picks JIS X 0208 and
        // NEC row 13 (lead bytes 0x81..0xEA) first, then the IBM extensions (0xFA..0xFC), and
        // never the NEC-selected IBM extensions (0xED, 0xEE): U+2252 -> 0x81E0 (not 0x8790),
        // U+2170 -> 0xFA40 (not 0xEEEF), U+FFE2 -> 0x81CA.
        const auto take = [this](int lead) {
            const int row = kCp932LeadRow[lead];
            if (row == 0) return;
            for (int t = 0; t < kCp932TrailCount; ++t) {
                const char16_t unit = kCp932Double[row - 1][t];
                if (unit != kNone && m_code[unit] == 0)
                    m_code[unit] = static_cast<std::uint16_t>(lead << 8 | (0x40 + t));
            }
        };
        for (int lead = 0x81; lead <= 0xEA; ++lead) take(lead);
        for (int lead = 0xFA; lead <= 0xFC; ++lead) take(lead);
        for (int lead = 0xED; lead <= 0xEE; ++lead) take(lead);
        for (unsigned u = kUserFirst; u <= kUserLast; ++u) {
            const unsigned index = u - kUserFirst;
            const unsigned lead = 0xF0 + index / 188;
            unsigned trail = 0x40 + index % 188;
            if (trail >= 0x7F) ++trail;
            m_code[u] = static_cast<std::uint16_t>(lead << 8 | trail);
        }
    }
    std::uint16_t operator[](char16_t c) const { return m_code[c]; }

private:
    std::array<std::uint16_t, 0x10000> m_code;
};

// The lead bytes under which a character can have a code other than the encoder's: NEC row
// 13, the NEC-selected IBM extensions and the IBM extensions. Elsewhere every code is usual.
constexpr bool HasOtherCodes(unsigned char lead) {
    return lead == 0x87 || lead == 0xED || lead == 0xEE || lead >= 0xFA;
}

const EncodeTable& Encoder() {
    static const EncodeTable table;
    return table;
}

// Appends one code of the table to `out`; false when `c` has none.
inline bool AppendCode(const EncodeTable& table, char32_t c, std::string* out) {
    if (c > 0xFFFF) return false;
    const std::uint16_t code = table[static_cast<char16_t>(c)];
    if (code == 0 && c != 0) return false;
    if (code > 0xFF) out->push_back(static_cast<char>(code >> 8));
    out->push_back(static_cast<char>(code & 0xFF));
    return true;
}

void AppendUtf8(char32_t c, std::string* out) {
    if (c < 0x80) {
        out->push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out->push_back(static_cast<char>(0xC0 | c >> 6));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | c >> 12));
        out->push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | c >> 18));
        out->push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// One code point of strict UTF-8 (no overlong forms, no surrogates); length 0 when invalid.
struct Utf8Char {
    char32_t c;
    int length;
};

Utf8Char DecodeUtf8At(const unsigned char* p, std::size_t left) {
    const unsigned char b = p[0];
    if (b < 0x80) return {b, 1};
    int length;
    char32_t c;
    char32_t min;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
        c = b & 0x1F;
        min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        c = b & 0x0F;
        min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        c = b & 0x07;
        min = 0x10000;
    } else {
        return {0, 0};
    }
    if (left < static_cast<std::size_t>(length)) return {0, 0};
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80) return {0, 0};
        c = c << 6 | (p[i] & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {0, 0};
    return {c, length};
}

}  // namespace

// Both directions write into a buffer of the largest size and cut it to length at the end:
// a page of 20 KB converts in a few tens of microseconds.
bool DecodeCp932(std::string_view bytes, std::u16string* out, std::size_t* errorOffset) {
    out->resize(bytes.size());
    char16_t* o = out->data();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        if (p[i] < 0x80) {
            *o++ = p[i++];
            continue;
        }
        const Decoded d = DecodeAt(p + i, n - i);
        if (d.length == 0) break;
        *o++ = d.unit;
        i += static_cast<std::size_t>(d.length);
    }
    out->resize(static_cast<std::size_t>(o - out->data()));
    if (i < n && errorOffset) *errorOffset = i;
    return i == n;
}

std::size_t DecodeCp932Replacing(std::string_view bytes, char16_t* out, std::size_t* firstBad, bool* usualCodes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    const EncodeTable& table = Encoder();
    std::size_t bad = std::string_view::npos;
    bool usual = true;
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < n) {
        if (p[i] < 0x80) {
            if (out) out[units] = p[i];
            ++units;
            ++i;
            continue;
        }
        Decoded d = DecodeAt(p + i, n - i);
        if (d.length == 0) {
            if (bad == std::string_view::npos) bad = i;
            d = {u'\uFFFD', 1};
        } else if (d.length == 2 && HasOtherCodes(p[i]) && table[d.unit] != (p[i] << 8 | p[i + 1])) {
            usual = false;
        }
        if (out) out[units] = d.unit;
        ++units;
        i += static_cast<std::size_t>(d.length);
    }
    if (firstBad) *firstBad = bad;
    if (usualCodes) *usualCodes = usual;
    return units;
}

std::size_t Cp932CharLength(std::string_view bytes) {
    if (bytes.empty()) return 0;
    return static_cast<std::size_t>(
        DecodeAt(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()).length);
}

bool EncodeCp932(std::u16string_view text, std::string* out, std::size_t* errorIndex) {
    out->resize(text.size() * 2);
    char* o = out->data();
    const EncodeTable& table = Encoder();
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < 0x80) {
            *o++ = static_cast<char>(c);
            continue;
        }
        // Surrogates are outside the BMP, and so outside code page 932.
        const std::uint16_t code = c >= 0xD800 && c <= 0xDFFF ? 0 : table[c];
        if (code == 0) break;
        if (code > 0xFF) *o++ = static_cast<char>(code >> 8);
        *o++ = static_cast<char>(code & 0xFF);
    }
    out->resize(static_cast<std::size_t>(o - out->data()));
    if (i < text.size() && errorIndex) *errorIndex = i;
    return i == text.size();
}

bool IsCp932Encodable(char16_t c) {
    if (c >= 0xD800 && c <= 0xDFFF) return false;
    return c == 0 || Encoder()[c] != 0;
}

bool Cp932FromUtf8(std::string_view utf8, std::string* out) {
    out->clear();
    out->reserve(utf8.size());
    const EncodeTable& table = Encoder();
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    for (std::size_t i = 0; i < n;) {
        const Utf8Char u = DecodeUtf8At(p + i, n - i);
        if (u.length == 0 || !AppendCode(table, u.c, out)) return false;
        i += static_cast<std::size_t>(u.length);
    }
    return true;
}

bool Utf8FromCp932(std::string_view bytes, std::string* out) {
    out->clear();
    out->reserve(bytes.size() * 3 / 2);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n;) {
        const Decoded d = DecodeAt(p + i, n - i);
        if (d.length == 0) return false;
        AppendUtf8(d.unit, out);
        i += static_cast<std::size_t>(d.length);
    }
    return true;
}

char16_t Cp932InputForm(char16_t c) {
    switch (c) {
    case u'\u00A2': return u'\uFFE0';  // CENT SIGN
    case u'\u00A3': return u'\uFFE1';  // POUND SIGN
    case u'\u00A5': return u'\uFFE5';  // YEN SIGN
    case u'\u00AC': return u'\uFFE2';  // NOT SIGN
    case u'\u2014': return u'\u2015';  // EM DASH
    case u'\u2016': return u'\u2225';  // DOUBLE VERTICAL LINE
    case u'\u203E': return u'\uFFE3';  // OVERLINE
    case u'\u2212': return u'\uFF0D';  // MINUS SIGN
    case u'\u301C': return u'\uFF5E';  // WAVE DASH
    default: return c;
    }
}

/*
 * Searches, compares and upper-cases code page 932 text. MbsStr and MbsUpr advance by CharLength,
 * so a trail byte that looks like an ASCII letter is stepped over with its lead byte. MbsCmp needs
 * no such stepping and compares plain bytes.
 */
#include "common/platform/MbString.h"

#include "common/platform/Cp932.h"

#include <cstring>

namespace {

inline std::size_t CharLength(std::string_view text, std::size_t i) {
    return IsCp932LeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
}

}  // namespace

std::size_t MbsStr(std::string_view text, std::string_view pattern, std::size_t start) {
    if (start > text.size()) return kMbsNpos;
    if (pattern.empty()) return start;
    const std::size_t m = pattern.size();
    const char first = pattern[0];
    // The bound keeps memcmp inside the text, and a pattern longer than the text never enters the
    // loop.
    for (std::size_t i = start; i + m <= text.size(); i += CharLength(text, i)) {
        if (text[i] == first && std::memcmp(text.data() + i, pattern.data(), m) == 0) return i;
    }
    return kMbsNpos;
}

int MbsCmp(std::string_view a, std::string_view b) {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    const int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
    if (c != 0) return c < 0 ? -1 : 1;
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

std::string MbsUpr(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size();) {
        const auto b = static_cast<unsigned char>(out[i]);
        const std::size_t length = CharLength(out, i);
        if (length == 2) {
            const auto trail = static_cast<unsigned char>(out[i + 1]);
            // The lead byte stays 0x82 and the trail moves down: 0x81 - 0x21 = 0x60, 0x9A - 0x21 =
            // 0x79.
            if (b == 0x82 && trail >= 0x81 && trail <= 0x9A) out[i + 1] = static_cast<char>(trail - 0x21);
        } else if (b >= 'a' && b <= 'z') {
            out[i] = static_cast<char>(b - 'a' + 'A');
        }
        i += length;
    }
    return out;
}

/*
 * Turns arbitrary text into what a desktop entry can hold: string values, Exec lines and file
 * names. Exec text passes through two layers, first the quoting of an argument and then the value
 * escaping of the whole line, so one backslash in an argument ends up as four. The value escaping
 * refuses text that is not UTF-8, while a file name can be made from any bytes.
 */
#include "setup/menu/DesktopEntry.h"

#include <cstdint>

namespace {

// Decodes each character to check it: a cut or stray byte, an overlong form, a surrogate or a
// value above 0x10FFFF fails. E6 97 A5 gives 6, then 0x197, then 0x65E5, and passes.
bool IsUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        if (extra < 0 || (extra == 1 && c < 0xC2) || i + static_cast<std::size_t>(extra) >= s.size()) return false;
        std::uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

}  // namespace

bool EscapeDesktopValue(std::string_view text, std::string* out) {
    if (!IsUtf8(text)) return false;
    std::string v;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        case '\\': v += "\\\\"; break;
        case '\n': v += "\\n"; break;
        case '\t': v += "\\t"; break;
        case '\r': v += "\\r"; break;
        // Readers drop spaces in front of a value, so just the first one needs the escape.
        case ' ': v += i == 0 ? "\\s" : " "; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
            v += c;
        }
    }
    *out = std::move(v);
    return true;
}

std::string QuoteExecArgument(std::string_view arg) {
    std::string out = "\"";
    for (const char c : arg) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        out += c;
        if (c == '%') out += '%';
    }
    return out + "\"";
}

bool ExecValue(const std::vector<std::string>& args, std::string* out) {
    std::string line;
    for (const std::string& arg : args) {
        if (!line.empty()) line += ' ';
        // Plain words (options, program names) need no quotes.
        const bool plain = !arg.empty() && arg.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                                 "0123456789-_./") == std::string::npos;
        line += plain ? arg : QuoteExecArgument(arg);
    }
    // The joined line is escaped once; on failure *out keeps its old content.
    return EscapeDesktopValue(line, out);
}

// '_' itself becomes _5F, so two different short texts never share a name. Above 60 characters, or
// for an empty text, the name is "h" and 16 hex digits.
std::string DesktopFileId(std::string_view text) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string id;
    for (const char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            id += ch;
        } else {
            id += '_';
            id += kHex[c >> 4];
            id += kHex[c & 15];
        }
    }
    if (id.size() <= 60 && !id.empty()) return id;
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    std::string hashed = "h";
    for (int shift = 60; shift >= 0; shift -= 4) hashed += kHex[(hash >> shift) & 15];
    return hashed;
}

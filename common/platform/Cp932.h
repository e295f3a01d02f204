#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Code page 932 (Microsoft's Shift-JIS) to and from UTF-16, exactly Microsoft's mapping:
// 0x5C is U+005C, 0x7E is U+007E, 0x8160 is U+FF5E, NEC row 13, the NEC-selected and IBM
// extensions, half-width katakana 0xA1..0xDF. Nothing is replaced silently: a sequence that
// cannot be converted is reported with its offset.

// Decodes `bytes`. On failure returns false and sets *errorOffset (if given) to the byte
// offset of the first sequence that is not code page 932; *out then holds the text before it.
bool DecodeCp932(std::string_view bytes, std::u16string* out, std::size_t* errorOffset = nullptr);

// Decodes `bytes` for showing: each byte that does not start a character of code page 932
// stands for itself as U+FFFD. Writes into `out`, which has room for bytes.size() units, or
// only counts when `out` is null; returns the number of units. *firstBad (if given) is the
// offset of the first such byte, or std::string_view::npos; *usualCodes (if given) says
// whether every character is in the code that EncodeCp932 writes for it (no NEC-selected or
// second code), so that encoding the text gives the same bytes back.
std::size_t DecodeCp932Replacing(std::string_view bytes, char16_t* out, std::size_t* firstBad = nullptr,
                                 bool* usualCodes = nullptr);

// The length in bytes (1 or 2) of the character of code page 932 that `bytes` begins with, or
// 0 when its first byte begins none (or `bytes` is empty).
std::size_t Cp932CharLength(std::string_view bytes);

// Encodes `text`. On failure returns false and sets *errorIndex (if given) to the index of the
// first UTF-16 unit that code page 932 cannot hold; *out then holds the bytes before it.
bool EncodeCp932(std::u16string_view text, std::string* out, std::size_t* errorIndex = nullptr);

// Whether code page 932 can hold this one character (a BMP code point).
bool IsCp932Encodable(char16_t c);

// Input methods on Linux type the JIS forms of nine characters that code page 932 holds in
// another form (WAVE DASH U+301C for FULLWIDTH TILDE U+FF5E, MINUS SIGN U+2212 for U+FF0D, ...).
// Returns the form code page 932 holds, or `c` unchanged; used where the user types or pastes,
// never on file contents.
char16_t Cp932InputForm(char16_t c);

// Lead bytes of double-byte characters: 0x81..0x9F and 0xE0..0xFC.
constexpr bool IsCp932LeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Conveniences for literals written in UTF-8 source and for file names; both fail loudly
// (return false) like the functions above.
bool Cp932FromUtf8(std::string_view utf8, std::string* out);
bool Utf8FromCp932(std::string_view bytes, std::string* out);

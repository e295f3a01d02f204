#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The run-time library's multibyte string functions on code page 932 bytes, as the system uses
// them. A lead byte (IsCp932LeadByte) and the byte after it are one character; a lead byte at
// the very end is a character of its own.

constexpr std::size_t kMbsNpos = std::string_view::npos;

// From `start` on, the byte offset of the first place where `pattern` occurs exactly,
// trying places one whole character apart from `start`, so a match never begins on a trail
// byte. `start` past the end of `text` gives kMbsNpos; an empty pattern matches at `start`.
std::size_t MbsStr(std::string_view text, std::string_view pattern, std::size_t start = 0);

// Byte-wise compare as unsigned bytes; <0, 0 or >0 (a prefix is the smaller).
int MbsCmp(std::string_view a, std::string_view b);

// Upper case: a-z become A-Z and full-width a-z (0x8281..0x829A) become full-width A-Z
// (0x8260..0x8279); every other character, and every trail byte, stays as it is.
std::string MbsUpr(std::string_view text);

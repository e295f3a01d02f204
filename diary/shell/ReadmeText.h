#pragma once

#include "common/platform/IoStatus.h"

#include <string>
#include <string_view>

// The readme as the program shows it: a code page 932 text file with CR LF line ends (as the
// setup disk carries it), read whole and decoded; a byte that starts no character shows as
// U+FFFD rather than the file being refused.
class ReadmeText {
public:
    // The readme beside the program: <programDir>/README.TXT.
    static std::string DefaultPath(const std::string& programDir);

    // Reads and decodes the file at `path`.
    [[nodiscard]] IoStatus Load(const std::string& path);
    // The text with "\n" line ends (UTF-16).
    const std::u16string& Text() const { return m_text; }

    // Decoded bytes with CR LF (and lone CR) as "\n".
    static std::u16string Decode(std::string_view bytes);

private:
    std::u16string m_text;
};

#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The one conversion between the bytes of a page file (code page 932, the file's own line
// ends) and the text an edit shows (UTF-16, '\n' between lines), with the conversion of
// offsets between the two.
//
// Line ends are remembered per line: the i-th line end of the edit text is written back as
// the file's i-th line end was (CR LF, LF alone or CR alone); lines beyond the file's get
// its most frequent line end, CR LF for a new page or a page of one line. A line whose text
// is that of the file's line of the same number keeps its bytes too (a character with two
// codes keeps the one the file had). A text that is not
// code page 932, or that holds a NUL, is shown (up to the NUL, unreadable bytes as U+FFFD)
// but marked read-only, so that it can never be written back changed.
enum class LineEnd : unsigned char { CrLf, Lf, Cr };

enum class ReadOnlyCause : unsigned char { None, HasNul, NotCp932, Unreadable };

class PageText {
public:
    // A new, empty page.
    void SetNew();
    // The whole content of a page file; the text ends at its first NUL.
    void SetFileBytes(std::string_view fileBytes);
    // A page file that exists but could not be read: shown empty and read-only.
    void SetUnreadable(std::string reason);

    const std::u16string& EditText() const { return m_text; }
    const std::string& Bytes() const { return m_bytes; }  // the text's bytes, up to a NUL
    bool IsReadOnly() const { return m_cause != ReadOnlyCause::None; }
    ReadOnlyCause Cause() const { return m_cause; }
    // Why the page is read-only, as a short note for the status bar (UTF-8); "" otherwise.
    const std::string& ReadOnlyReason() const { return m_strReason; }
    LineEnd DominantLineEnd() const { return m_dominant; }
    const std::vector<LineEnd>& LineEnds() const { return m_lineEnds; }

    // The bytes to store for an edit text, with this page's line ends. False, with the index
    // of the first UTF-16 unit that code page 932 cannot hold, when there is one.
    bool BytesFromEditText(std::u16string_view editText, std::string* out, std::size_t* badIndex = nullptr) const;

    // Offsets in the text as loaded: a byte offset inside a character (or between the CR and
    // LF of a line end) gives that character's position; offsets past the end give the end.
    std::size_t CharFromByte(std::size_t byteOffset) const;
    std::size_t ByteFromChar(std::size_t charPos) const;

    // The same for an edit text changed since the load (stored with this page's line ends).
    // An edit text holding a character that code page 932 cannot hold counts it as 1 byte.
    std::size_t CharFromByte(std::u16string_view editText, std::size_t byteOffset) const;
    std::size_t ByteFromChar(std::u16string_view editText, std::size_t charPos) const;

private:
    void Decode();
    struct Line {
        std::size_t byteBegin, byteEnd;  // in m_bytes, without the line end
        std::size_t charBegin, charEnd;  // in m_text, without the '\n'
    };

    std::string m_bytes;
    std::u16string m_text;
    std::vector<LineEnd> m_lineEnds;
    std::vector<Line> m_lines;            // only for a text without bad bytes
    std::vector<std::size_t> m_badBytes;  // byte offsets shown as U+FFFD, ascending
    LineEnd m_dominant = LineEnd::CrLf;
    ReadOnlyCause m_cause = ReadOnlyCause::None;
    std::string m_strReason;
    std::u16string m_scratch;  // kept between loads to spare allocations
};

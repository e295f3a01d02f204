#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The one conversion between the bytes of a page file (code page 932, the file's own line
// ends) and the text an edit shows (UTF-16, '\n' between lines), with the conversion of
// offsets between the two.
//
// Storing an edit text compares it line by line with the page as loaded: every line whose
// text is one of the page's keeps that line's bytes and its own line end wherever it now
// stands (a character with two codes keeps the one the file had); new or changed lines take
// the encoder's codes and the page's most frequent line end (CR LF for a new page and on a
// tie). A text that is not code page 932, or that holds a NUL, is shown (up to the NUL, each
// unreadable byte as U+FFFD) but marked read-only, so that it can never be written back
// changed.
//
// Only the bytes are kept: the text is decoded once for the edit, straight into its buffer,
// and again only when it is asked for. A large page with one kind of line end keeps none when
// its bytes are just what encoding its text gives (every character in its usual code) or when
// it is read-only: they would add a good part of what the edit's own text costs, and nothing
// needs them (storing encodes the text, offsets follow from the edit's text, a discard reads
// the file again).
enum class LineEnd : unsigned char { CrLf, Lf, Cr };

enum class ReadOnlyCause : unsigned char { None, HasNul, NotCp932, Unreadable };

// Code page 932 bytes as text with '\n' between lines: each CR LF and each lone CR becomes '\n',
// a byte that starts no character U+FFFD; a NUL stays.
std::u16string DecodeFoldingLineEnds(std::string_view bytes);

class PageText {
public:
    // A new, empty page.
    void SetNew();
    // The whole content of a page file; the text ends at its first NUL. The text is decoded
    // into `out` when given, which has room for fileBytes.size() units (an edit text is never
    // longer than its bytes), and only measured otherwise. Returns EditLength().
    std::size_t SetFileBytes(std::string fileBytes, char16_t* out = nullptr);
    // A page file that exists but could not be read (`reason`, Japanese): shown empty and read-only.
    void SetUnreadable(std::string reason);

    // Pages of this many bytes or more may keep no bytes (see above).
    static constexpr std::size_t kUnkeptBytes = 1024 * 1024;

    // Whether the bytes are kept; without them Bytes(), WriteEditText(), EditText() and the
    // offsets in the text as loaded are empty, and an edit text's offsets serve instead.
    bool KeepsBytes() const { return m_bKeepsBytes; }
    const std::string& Bytes() const { return m_bytes; }  // the text's bytes, up to a NUL
    // The length in UTF-16 units of the edit text; the text itself is decoded again on demand,
    // into `out` with room for Bytes().size() units or as a string.
    std::size_t EditLength() const { return m_nEditLength; }
    std::size_t WriteEditText(char16_t* out) const;
    std::u16string EditText() const;

    bool IsReadOnly() const { return m_cause != ReadOnlyCause::None; }
    ReadOnlyCause Cause() const { return m_cause; }
    // Why the page is read-only (UTF-8), to follow the page's name and "は、"; "" otherwise.
    // Byte positions count from 1, as a user counts.
    const std::string& ReadOnlyReason() const { return m_strReason; }
    LineEnd DominantLineEnd() const { return m_dominant; }

    // The bytes to store for an edit text. False, with the index of the first UTF-16 unit that
    // code page 932 cannot hold, when there is one.
    bool BytesFromEditText(std::u16string_view editText, std::string* out, std::size_t* badIndex = nullptr) const;

    // Offsets in the text as loaded: a byte offset inside a character (or between the CR and
    // LF of a line end) gives that character's position; offsets past the end give the end.
    std::size_t CharFromByte(std::size_t byteOffset) const;
    std::size_t ByteFromChar(std::size_t charPos) const;

    // The same for an edit text changed since the load, in the bytes it would be stored as.
    // An edit text holding a character that code page 932 cannot hold counts it as 1 byte.
    std::size_t CharFromByte(std::u16string_view editText, std::size_t byteOffset) const;
    std::size_t ByteFromChar(std::u16string_view editText, std::size_t charPos) const;

private:
    bool Assemble(std::u16string_view editText, std::string* out, std::size_t* badIndex, bool substitute) const;
    bool AssembleEncoded(std::u16string_view editText, std::string* out, std::size_t* badIndex, bool substitute) const;

    std::string m_bytes;
    std::size_t m_nEditLength = 0;
    bool m_bKeepsBytes = true;
    bool m_bHasBadBytes = false;
    LineEnd m_dominant = LineEnd::CrLf;
    ReadOnlyCause m_cause = ReadOnlyCause::None;
    std::string m_strReason;
};

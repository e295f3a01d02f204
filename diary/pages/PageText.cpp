#include "diary/pages/PageText.h"

#include "common/platform/Cp932.h"

#include <algorithm>
#include <array>

namespace {

constexpr char16_t kReplacement = 0xFFFD;
// Bulk decoding works on pieces of about this many bytes, so that a page full of bytes that
// are not code page 932 costs one short re-decode per bad byte, not one of the whole rest.
constexpr std::size_t kPiece = 1024;

std::string_view LineEndBytes(LineEnd end) {
    switch (end) {
    case LineEnd::Lf: return "\n";
    case LineEnd::Cr: return "\r";
    case LineEnd::CrLf: break;
    }
    return "\r\n";
}

// Walks the characters of `bytes` as the decoder splits them (a bad byte stands alone; CR LF
// is one character of the edit text) and stops at the first character that `stop` accepts.
// Returns {character position, byte offset} of that character, or of the end.
template <class Stop>
std::pair<std::size_t, std::size_t> Walk(std::string_view bytes, const std::vector<std::size_t>& bad, Stop stop) {
    std::size_t i = 0;
    std::size_t chars = 0;
    std::size_t nextBad = 0;
    while (i < bytes.size()) {
        std::size_t len = 1;
        if (nextBad < bad.size() && bad[nextBad] == i) {
            ++nextBad;
        } else if (i + 1 < bytes.size() && ((bytes[i] == '\r' && bytes[i + 1] == '\n') ||
                                            IsCp932LeadByte(static_cast<unsigned char>(bytes[i])))) {
            len = 2;
        }
        if (stop(chars, i, len)) {
            break;
        }
        i += len;
        ++chars;
    }
    return {chars, i};
}

std::size_t CharFromByteIn(std::string_view bytes, const std::vector<std::size_t>& bad, std::size_t byteOffset) {
    return Walk(bytes, bad, [&](std::size_t, std::size_t at, std::size_t len) { return at + len > byteOffset; }).first;
}

std::size_t ByteFromCharIn(std::string_view bytes, const std::vector<std::size_t>& bad, std::size_t charPos) {
    return Walk(bytes, bad, [&](std::size_t chars, std::size_t, std::size_t) { return chars >= charPos; }).second;
}

std::string DecimalText(std::size_t n) {
    return std::to_string(n);
}

}  // namespace

void PageText::SetNew() {
    m_bytes.clear();
    m_text.clear();
    m_lineEnds.clear();
    m_lines.clear();
    m_badBytes.clear();
    m_dominant = LineEnd::CrLf;
    m_cause = ReadOnlyCause::None;
    m_strReason.clear();
}

void PageText::SetUnreadable(std::string reason) {
    SetNew();
    m_cause = ReadOnlyCause::Unreadable;
    m_strReason = "このページのファイルを読めないため、読み取り専用です: " + reason;
}

void PageText::SetFileBytes(std::string_view fileBytes) {
    SetNew();
    const std::size_t nul = fileBytes.find('\0');
    m_bytes.assign(fileBytes.substr(0, nul));
    Decode();
    if (nul != std::string_view::npos) {
        m_cause = ReadOnlyCause::HasNul;
        m_strReason = "このページは " + DecimalText(nul) +
                      " バイト目に NUL を含むため、その手前までを読み取り専用で表示しています";
    } else if (!m_badBytes.empty()) {
        m_cause = ReadOnlyCause::NotCp932;
        m_strReason = "このページは " + DecimalText(m_badBytes.front()) +
                      " バイト目からコードページ 932 の文字として読めないため、読み取り専用です";
    }
}

void PageText::Decode() {
    std::u16string& raw = m_scratch;
    raw.clear();
    std::size_t errorOffset = 0;
    if (DecodeCp932(m_bytes, &raw, &errorOffset)) {
        errorOffset = m_bytes.size();
    }
    std::size_t pos = errorOffset;
    std::u16string piece;
    while (pos < m_bytes.size()) {
        if (pos == errorOffset) {
            m_badBytes.push_back(pos);
            raw += kReplacement;
            ++pos;
            continue;
        }
        std::size_t end = pos;
        while (end < m_bytes.size() && end - pos < kPiece) {
            end += IsCp932LeadByte(static_cast<unsigned char>(m_bytes[end])) && end + 1 < m_bytes.size() ? 2 : 1;
        }
        piece.clear();
        if (DecodeCp932(std::string_view(m_bytes).substr(pos, end - pos), &piece, &errorOffset)) {
            errorOffset = m_bytes.size();
            raw += piece;
            pos = end;
            continue;
        }
        raw += piece;
        errorOffset += pos;
        pos = errorOffset;
    }

    // CR and LF are single bytes that never occur inside a double-byte character and always
    // decode, so the i-th CR or LF of `raw` is the i-th 0x0D or 0x0A of the bytes.
    std::array<std::size_t, 3> counts{};
    m_text.reserve(raw.size());
    const auto isBreak = [](auto c) { return c == '\r' || c == '\n'; };
    std::size_t ci = 0;
    std::size_t bi = 0;
    for (;;) {
        std::size_t cj = ci;
        while (cj < raw.size() && !isBreak(raw[cj])) ++cj;
        std::size_t bj = bi;
        while (bj < m_bytes.size() && !isBreak(m_bytes[bj])) ++bj;
        const std::size_t charBegin = m_text.size();
        m_text.append(raw, ci, cj - ci);
        m_lines.push_back(Line{bi, bj, charBegin, m_text.size()});
        if (cj == raw.size()) {
            break;
        }
        LineEnd end = raw[cj] == u'\n' ? LineEnd::Lf : LineEnd::Cr;
        std::size_t length = 1;
        if (raw[cj] == u'\r' && cj + 1 < raw.size() && raw[cj + 1] == u'\n') {
            end = LineEnd::CrLf;
            length = 2;
        }
        m_text += u'\n';
        m_lineEnds.push_back(end);
        ++counts[static_cast<std::size_t>(end)];
        ci = cj + length;
        bi = bj + length;
    }
    if (!m_badBytes.empty()) {
        m_lines.clear();
    }
    // Ties go to CR LF, then LF.
    m_dominant = LineEnd::CrLf;
    for (LineEnd e : {LineEnd::Lf, LineEnd::Cr}) {
        if (counts[static_cast<std::size_t>(e)] > counts[static_cast<std::size_t>(m_dominant)]) {
            m_dominant = e;
        }
    }
}

bool PageText::BytesFromEditText(std::u16string_view editText, std::string* out, std::size_t* badIndex) const {
    out->clear();
    out->reserve(editText.size() + editText.size() / 2);
    std::string encoded;
    std::size_t start = 0;
    for (std::size_t line = 0;; ++line) {
        const std::size_t newline = editText.find(u'\n', start);
        const std::size_t stop = newline == std::u16string_view::npos ? editText.size() : newline;
        const std::u16string_view text = editText.substr(start, stop - start);
        if (line < m_lines.size() &&
            text == std::u16string_view(m_text).substr(m_lines[line].charBegin,
                                                       m_lines[line].charEnd - m_lines[line].charBegin)) {
            out->append(m_bytes, m_lines[line].byteBegin, m_lines[line].byteEnd - m_lines[line].byteBegin);
        } else {
            std::size_t bad = 0;
            if (!EncodeCp932(text, &encoded, &bad)) {
                if (badIndex) {
                    *badIndex = start + bad;
                }
                return false;
            }
            *out += encoded;
        }
        if (newline == std::u16string_view::npos) {
            return true;
        }
        *out += LineEndBytes(line < m_lineEnds.size() ? m_lineEnds[line] : m_dominant);
        start = newline + 1;
    }
}

std::size_t PageText::CharFromByte(std::size_t byteOffset) const {
    return CharFromByteIn(m_bytes, m_badBytes, byteOffset);
}

std::size_t PageText::ByteFromChar(std::size_t charPos) const {
    return ByteFromCharIn(m_bytes, m_badBytes, charPos);
}

namespace {

// Byte length of each character of an edit text that holds characters code page 932 cannot
// hold (those count 1); the slow way, for a text the widget should never have.
std::vector<std::size_t> CharLengths(std::u16string_view text, const std::vector<LineEnd>& ends, LineEnd dominant) {
    std::vector<std::size_t> lengths;
    lengths.reserve(text.size());
    std::size_t line = 0;
    std::string one;
    for (char16_t c : text) {
        if (c == u'\n') {
            lengths.push_back(LineEndBytes(line < ends.size() ? ends[line] : dominant).size());
            ++line;
            continue;
        }
        lengths.push_back(EncodeCp932(std::u16string_view(&c, 1), &one) ? one.size() : 1);
    }
    return lengths;
}

}  // namespace

std::size_t PageText::CharFromByte(std::u16string_view editText, std::size_t byteOffset) const {
    std::string bytes;
    if (BytesFromEditText(editText, &bytes)) {
        return CharFromByteIn(bytes, {}, byteOffset);
    }
    std::size_t at = 0;
    std::size_t chars = 0;
    for (std::size_t len : CharLengths(editText, m_lineEnds, m_dominant)) {
        if (at + len > byteOffset) {
            break;
        }
        at += len;
        ++chars;
    }
    return chars;
}

std::size_t PageText::ByteFromChar(std::u16string_view editText, std::size_t charPos) const {
    const std::u16string_view prefix = editText.substr(0, std::min(charPos, editText.size()));
    std::string bytes;
    if (BytesFromEditText(prefix, &bytes)) {
        return bytes.size();
    }
    std::size_t at = 0;
    for (std::size_t len : CharLengths(prefix, m_lineEnds, m_dominant)) {
        at += len;
    }
    return at;
}

#include "diary/pages/PageText.h"

#include "common/platform/Cp932.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t kNone = std::string::npos;

std::string_view LineEndBytes(LineEnd end) {
    switch (end) {
    case LineEnd::Lf: return "\n";
    case LineEnd::Cr: return "\r";
    case LineEnd::CrLf: break;
    }
    return "\r\n";
}

bool IsBreak(char c) {
    return c == '\r' || c == '\n';
}

// Walks the characters of `bytes` as the decoder splits them (a byte that starts no character
// stands alone; CR LF is one character of the edit text) and stops at the first character that
// `stop` accepts. Returns {character position, byte offset} of that character, or of the end.
template <class Stop> std::pair<std::size_t, std::size_t> Walk(std::string_view bytes, bool hasBadBytes, Stop stop) {
    std::size_t i = 0;
    std::size_t chars = 0;
    while (i < bytes.size()) {
        std::size_t len = 1;
        if (bytes[i] == '\r') {
            len = i + 1 < bytes.size() && bytes[i + 1] == '\n' ? 2 : 1;
        } else if (hasBadBytes) {
            len = std::max<std::size_t>(1, Cp932CharLength(bytes.substr(i)));
        } else if (IsCp932LeadByte(static_cast<unsigned char>(bytes[i])) && i + 1 < bytes.size()) {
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

std::size_t CharFromByteIn(std::string_view bytes, bool hasBadBytes, std::size_t byteOffset) {
    return Walk(bytes, hasBadBytes, [&](std::size_t, std::size_t at, std::size_t len) { return at + len > byteOffset; })
        .first;
}

std::size_t ByteFromCharIn(std::string_view bytes, bool hasBadBytes, std::size_t charPos) {
    return Walk(bytes, hasBadBytes, [&](std::size_t chars, std::size_t, std::size_t) { return chars >= charPos; })
        .second;
}

// One line of the loaded bytes: its text [begin, end) and the line end behind it, if any;
// `next` is where the following line begins.
struct ByteLine {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t next = 0;
    bool hasEnd = false;
    LineEnd lineEnd = LineEnd::CrLf;
};

// CR and LF are single bytes that never occur inside a double-byte character, so every one of
// them ends a line, CR LF together.
ByteLine LineFrom(std::string_view bytes, std::size_t begin) {
    ByteLine line;
    line.begin = begin;
    std::size_t e = begin;
    while (e < bytes.size() && !IsBreak(bytes[e])) ++e;
    line.end = e;
    line.next = e;
    if (e == bytes.size()) {
        return line;
    }
    line.hasEnd = true;
    if (bytes[e] == '\r' && e + 1 < bytes.size() && bytes[e + 1] == '\n') {
        line.next = e + 2;
    } else {
        line.lineEnd = bytes[e] == '\n' ? LineEnd::Lf : LineEnd::Cr;
        line.next = e + 1;
    }
    return line;
}

std::size_t LineBeginBefore(std::string_view bytes, std::size_t end) {
    while (end > 0 && !IsBreak(bytes[end - 1])) --end;
    return end;
}

// The line whose line end stops just before `next` (> 0), where a line begins.
ByteLine LineBefore(std::string_view bytes, std::size_t next) {
    ByteLine line;
    line.next = next;
    line.hasEnd = true;
    if (bytes[next - 1] == '\n' && next >= 2 && bytes[next - 2] == '\r') {
        line.end = next - 2;
    } else {
        line.lineEnd = bytes[next - 1] == '\n' ? LineEnd::Lf : LineEnd::Cr;
        line.end = next - 1;
    }
    line.begin = LineBeginBefore(bytes, line.end);
    return line;
}

// One line of an edit text, [begin, end); `hasEnd` when a '\n' follows.
struct EditLine {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool hasEnd = false;
};

EditLine EditLineFrom(std::u16string_view text, std::size_t begin) {
    const std::size_t e = text.find(u'\n', begin);
    if (e == std::u16string_view::npos) {
        return {begin, text.size(), false};
    }
    return {begin, e, true};
}

EditLine EditLineBefore(std::u16string_view text, std::size_t next) {
    const std::size_t end = next - 1;  // the '\n'
    const std::size_t before = end == 0 ? std::u16string_view::npos : text.rfind(u'\n', end - 1);
    return {before == std::u16string_view::npos ? 0 : before + 1, end, true};
}

// Whether a line of the loaded bytes shows `text`. Each unit of the text is one character of
// one or two bytes, so the lengths rule most pairs out before anything is decoded.
class LineComparer {
public:
    bool Same(std::string_view bytes, std::u16string_view text) {
        if (bytes.size() < text.size() || bytes.size() > 2 * text.size()) {
            return false;
        }
        return DecodeCp932(bytes, &m_scratch) && m_scratch == text;
    }
    // The text of a line, decoded; empty for one that is not code page 932.
    std::u16string_view Text(std::string_view bytes) {
        if (!DecodeCp932(bytes, &m_scratch)) m_scratch.clear();
        return m_scratch;
    }

private:
    std::u16string m_scratch;
};

// Encodes a line that is not one of the page's. With `substitute`, a character that code page
// 932 cannot hold is one byte '?' (for offsets); otherwise it fails the line at its index.
// `scratch` is kept by the caller from line to line.
bool AppendEncoded(std::u16string_view text, bool substitute, std::string* scratch, std::string* out,
                   std::size_t* badIndex) {
    std::size_t done = 0;
    for (;;) {
        std::size_t bad = 0;
        const bool ok = EncodeCp932(text.substr(done), scratch, &bad);
        *out += *scratch;
        if (ok) {
            return true;
        }
        if (!substitute) {
            *badIndex = done + bad;
            return false;
        }
        *out += '?';
        done += bad + 1;
    }
}

// The lines of the page between its unchanged beginning and end, matched with the edit text's
// lines there: each edited line takes the first line of the page, not taken yet, that shows the
// same text (the k-th of equal lines the k-th), so that a moved line keeps its bytes too.
class MiddleMatcher {
public:
    MiddleMatcher(std::string_view bytes, std::size_t begin, std::size_t count, LineComparer* comparer)
        : m_bytes(bytes), m_comparer(comparer) {
        m_lines.reserve(count);
        for (std::size_t at = begin; m_lines.size() < count;) {
            m_lines.push_back(LineFrom(bytes, at));
            at = m_lines.back().next;
        }
        m_entries.reserve(m_lines.size());
        for (std::size_t i = 0; i < m_lines.size(); ++i) {
            m_entries.push_back({Hash(comparer->Text(Text(i))), static_cast<std::uint32_t>(i)});
        }
        std::sort(m_entries.begin(), m_entries.end());
        m_taken.assign(m_entries.size(), false);
        m_cursor.assign(m_entries.size(), 0);
    }

    // The page's line for an edited line, or null.
    const ByteLine* Take(std::u16string_view text) {
        const std::uint64_t hash = Hash(text);
        auto group = std::equal_range(m_entries.begin(), m_entries.end(), Entry{hash, 0},
                                      [](const Entry& a, const Entry& b) { return a.hash < b.hash; });
        if (group.first == group.second) {
            return nullptr;
        }
        const std::size_t first = static_cast<std::size_t>(group.first - m_entries.begin());
        const std::size_t last = static_cast<std::size_t>(group.second - m_entries.begin());
        // Taken lines are skipped once for good: a page of many equal lines stays linear.
        std::size_t& cursor = m_cursor[first];
        cursor = std::max(cursor, first);
        while (cursor < last && m_taken[cursor]) ++cursor;
        for (std::size_t i = cursor; i < last; ++i) {
            if (!m_taken[i] && m_comparer->Same(Text(m_entries[i].line), text)) {
                m_taken[i] = true;
                return &m_lines[m_entries[i].line];
            }
        }
        return nullptr;
    }

private:
    struct Entry {
        std::uint64_t hash;
        std::uint32_t line;
        bool operator<(const Entry& other) const { return hash != other.hash ? hash < other.hash : line < other.line; }
    };
    static std::uint64_t Hash(std::u16string_view text) { return std::hash<std::u16string_view>{}(text); }
    std::string_view Text(std::size_t i) const {
        return m_bytes.substr(m_lines[i].begin, m_lines[i].end - m_lines[i].begin);
    }

    std::string_view m_bytes;
    LineComparer* m_comparer;
    std::vector<ByteLine> m_lines;
    std::vector<Entry> m_entries;
    std::vector<bool> m_taken;
    std::vector<std::size_t> m_cursor;  // per group of equal hashes, at its first entry
};

struct DecodedPage {
    std::size_t editLength = 0;
    std::size_t firstBad = kNone;
    LineEnd dominant = LineEnd::CrLf;  // the most frequent line end; ties go to CR LF, then LF
    bool oneLineEnd = false;           // every line end is that one
    bool usualCodes = false;           // every character in the code the encoder writes
};

// One pass of the decoder, which also finds the first bad byte; then, only for a page with CR
// bytes, one pass over the units written that folds each CR LF and lone CR into '\n'.
DecodedPage DecodePage(std::string_view bytes, char16_t* out) {
    DecodedPage page;
    const std::size_t units = DecodeCp932Replacing(bytes, out, &page.firstBad, &page.usualCodes);
    const std::size_t lf = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    std::size_t cr = 0;
    std::size_t crlf = 0;
    for (std::size_t at = bytes.find('\r'); at != std::string_view::npos; at = bytes.find('\r', at + 1)) {
        ++cr;
        crlf += at + 1 < bytes.size() && bytes[at + 1] == '\n';
    }
    page.editLength = units - crlf;
    if (out && cr > 0) {
        std::size_t j = 0;
        for (std::size_t i = 0; i < units; ++i) {
            if (out[i] == u'\r') {
                out[j++] = u'\n';
                if (i + 1 < units && out[i + 1] == u'\n') ++i;
            } else {
                out[j++] = out[i];
            }
        }
    }
    const std::array<std::size_t, 3> counts{crlf, lf - crlf, cr - crlf};  // by LineEnd
    for (LineEnd e : {LineEnd::Lf, LineEnd::Cr}) {
        if (counts[static_cast<std::size_t>(e)] > counts[static_cast<std::size_t>(page.dominant)]) {
            page.dominant = e;
        }
    }
    page.oneLineEnd = counts[static_cast<std::size_t>(page.dominant)] == lf + cr - crlf;
    return page;
}

std::string DecimalText(std::size_t n) {
    return std::to_string(n);
}

}  // namespace

void PageText::SetNew() {
    std::string().swap(m_bytes);  // a huge page's buffer is not kept for the next
    m_nEditLength = 0;
    m_bKeepsBytes = true;
    m_bHasBadBytes = false;
    m_dominant = LineEnd::CrLf;
    m_cause = ReadOnlyCause::None;
    m_strReason.clear();
}

void PageText::SetUnreadable(std::string reason) {
    SetNew();
    m_cause = ReadOnlyCause::Unreadable;
    m_strReason = "ファイルを読めないため、読み取り専用です: " + reason;
}

std::size_t PageText::SetFileBytes(std::string fileBytes, char16_t* out) {
    SetNew();
    m_bytes = std::move(fileBytes);
    const std::size_t nul = m_bytes.find('\0');
    if (nul != std::string::npos) {
        m_bytes.resize(nul);
        m_bytes.shrink_to_fit();
    }
    const DecodedPage decoded = DecodePage(m_bytes, out);
    m_nEditLength = decoded.editLength;
    m_bHasBadBytes = decoded.firstBad != kNone;
    m_dominant = decoded.dominant;
    if (nul != std::string::npos) {
        m_cause = ReadOnlyCause::HasNul;
        m_strReason = "ファイルの " + DecimalText(nul + 1) +
                      " バイト目に NUL 文字があるため、その手前までを読み取り専用で表示しています";
    } else if (m_bHasBadBytes) {
        m_cause = ReadOnlyCause::NotCp932;
        m_strReason = "ファイルの " + DecimalText(decoded.firstBad + 1) +
                      " バイト目がシフトJISの文字として読めないため、読み取り専用です";
    }
    // Nothing needs the bytes of a page with one kind of line end when encoding its text gives
    // them back, nor when it is read-only: it is never stored, and its offsets follow from its
    // text as well (a character takes the length of its usual code, U+FFFD one byte).
    const bool encodesBack = decoded.usualCodes && !m_bHasBadBytes;
    if (m_bytes.size() >= kUnkeptBytes && decoded.oneLineEnd && (encodesBack || IsReadOnly())) {
        std::string().swap(m_bytes);
        m_bKeepsBytes = false;
    }
    return m_nEditLength;
}

std::size_t PageText::WriteEditText(char16_t* out) const {
    return DecodePage(m_bytes, out).editLength;
}

std::u16string DecodeFoldingLineEnds(std::string_view bytes) {
    std::u16string text(bytes.size(), u'\0');
    text.resize(DecodePage(bytes, text.data()).editLength);
    return text;
}

std::u16string PageText::EditText() const {
    return DecodeFoldingLineEnds(m_bytes);
}

bool PageText::BytesFromEditText(std::u16string_view editText, std::string* out, std::size_t* badIndex) const {
    std::size_t bad = 0;
    const bool ok = Assemble(editText, out, &bad, false);
    if (!ok && badIndex) {
        *badIndex = bad;
    }
    return ok;
}

// The edit text's lines against the page's: the lines both begin with and the lines both end
// with are the page's own; the lines between are matched by their text (MiddleMatcher). Then
// every edited line is written, with its page line's bytes where it has one.
bool PageText::Assemble(std::u16string_view edit, std::string* out, std::size_t* badIndex, bool substitute) const {
    if (!m_bKeepsBytes) {
        return AssembleEncoded(edit, out, badIndex, substitute);
    }
    const std::string_view bytes = m_bytes;
    LineComparer comparer;
    const auto same = [&](const ByteLine& b, const EditLine& e) {
        return comparer.Same(bytes.substr(b.begin, b.end - b.begin), edit.substr(e.begin, e.end - e.begin));
    };
    const std::size_t editLines = static_cast<std::size_t>(std::count(edit.begin(), edit.end(), u'\n')) + 1;
    std::size_t pageLines = 1;
    for (char c : bytes) pageLines += IsBreak(c);
    for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) --pageLines;
    const std::size_t common = std::min(editLines, pageLines);

    // The lines both begin with; the rest begins at editFront and pageFront.
    std::size_t prefix = 0;
    std::size_t editFront = 0;
    std::size_t pageFront = 0;
    while (prefix < common) {
        const EditLine e = EditLineFrom(edit, editFront);
        const ByteLine b = LineFrom(bytes, pageFront);
        if (!same(b, e)) break;
        ++prefix;
        editFront = e.end + 1;
        pageFront = b.next;
    }
    // The lines both end with, apart from those; the first of them begins at pageBack.
    std::size_t suffix = 0;
    std::size_t pageBack = bytes.size();
    if (prefix < common) {
        const std::size_t lastBreak = edit.rfind(u'\n');
        EditLine e{lastBreak == std::u16string_view::npos ? 0 : lastBreak + 1, edit.size(), false};
        ByteLine b;
        b.begin = LineBeginBefore(bytes, bytes.size());
        b.end = b.next = bytes.size();
        while (same(b, e)) {
            ++suffix;
            pageBack = b.begin;
            if (prefix + suffix == common) break;
            e = EditLineBefore(edit, e.begin);
            b = LineBefore(bytes, b.begin);
        }
    }

    std::optional<MiddleMatcher> middle;
    if (editLines > prefix + suffix && pageLines > prefix + suffix) {
        middle.emplace(bytes, pageFront, pageLines - prefix - suffix, &comparer);
    }

    out->clear();
    out->reserve(bytes.size() + edit.size() / 2);
    std::string scratch;
    std::size_t pageAt = 0;  // the next page line of the prefix, then of the suffix
    std::size_t editAt = 0;
    for (std::size_t line = 0; line < editLines; ++line) {
        const EditLine e = EditLineFrom(edit, editAt);
        const std::u16string_view text = edit.substr(e.begin, e.end - e.begin);
        if (line == editLines - suffix) {
            pageAt = pageBack;
        }
        ByteLine own;
        const ByteLine* source = nullptr;
        if (line < prefix || line >= editLines - suffix) {
            own = LineFrom(bytes, pageAt);
            pageAt = own.next;
            source = &own;
        } else if (middle) {
            source = middle->Take(text);
        }
        if (source) {
            out->append(bytes, source->begin, source->end - source->begin);
        } else if (!AppendEncoded(text, substitute, &scratch, out, badIndex)) {
            *badIndex += e.begin;
            return false;
        }
        if (e.hasEnd) {
            *out += LineEndBytes(source && source->hasEnd ? source->lineEnd : m_dominant);
        }
        editAt = e.end + 1;
    }
    return true;
}

// Every line encoded, every line end the page's own.
bool PageText::AssembleEncoded(std::u16string_view edit, std::string* out, std::size_t* badIndex,
                               bool substitute) const {
    out->clear();
    out->reserve(edit.size() + edit.size() / 2);
    std::string scratch;
    for (std::size_t at = 0;;) {
        const EditLine e = EditLineFrom(edit, at);
        if (!AppendEncoded(edit.substr(e.begin, e.end - e.begin), substitute, &scratch, out, badIndex)) {
            *badIndex += e.begin;
            return false;
        }
        if (!e.hasEnd) {
            return true;
        }
        *out += LineEndBytes(m_dominant);
        at = e.end + 1;
    }
}

std::size_t PageText::CharFromByte(std::size_t byteOffset) const {
    return CharFromByteIn(m_bytes, m_bHasBadBytes, byteOffset);
}

std::size_t PageText::ByteFromChar(std::size_t charPos) const {
    return ByteFromCharIn(m_bytes, m_bHasBadBytes, charPos);
}

std::size_t PageText::CharFromByte(std::u16string_view editText, std::size_t byteOffset) const {
    std::string bytes;
    Assemble(editText, &bytes, nullptr, true);
    return CharFromByteIn(bytes, false, byteOffset);
}

std::size_t PageText::ByteFromChar(std::u16string_view editText, std::size_t charPos) const {
    std::string bytes;
    Assemble(editText, &bytes, nullptr, true);
    return ByteFromCharIn(bytes, false, charPos);
}

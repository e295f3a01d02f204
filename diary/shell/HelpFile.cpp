/*
 * Parses a help text and a contents text into topics and a table of contents, and rejects the
 * whole pair with a line-numbered message at the first fault. Loading splits the text into lines,
 * collects the topics, then scans their bodies with a small HTML attribute reader to check what
 * they load and link to. The contents come second because their entries are looked up among the
 * loaded topics. The same attribute reader later serves the search for topics that no chain of
 * links reaches, while page building wraps a stored body in HTML.
 */
#include "diary/shell/HelpFile.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>

namespace {

// Each magic must equal the entire first line, so a trailing space or a byte order mark makes the
// file unrecognised.
constexpr std::string_view kHelpMagic = "VIDEVUVA HELP 1";
constexpr std::string_view kContentsMagic = "VIDEVUVA CONTENTS 1";
// The trailing space belongs to the match: a bare "@topic" is handled as an unknown directive
// instead.
constexpr std::string_view kTopicLine = "@topic ";

// Splits a text into lines, without their LF or CR LF.
std::vector<std::string_view> Lines(std::string_view text) {
    // The views point into `text`, which must outlive them. A final newline adds no extra empty
    // line: "a\n\nb\n" gives "a", "" and "b", and an empty text gives no lines at all.
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
    return lines;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The first word of `s`, and in *rest what follows it, trimmed.
std::string_view FirstWord(std::string_view s, std::string_view* rest) {
    s = Trim(s);
    // Only a space ends the word. A tab between two words stays inside the first one, although
    // Trim removes tabs at the ends.
    const std::size_t space = s.find(' ');
    *rest = space == std::string_view::npos ? std::string_view() : Trim(s.substr(space + 1));
    return s.substr(0, space);
}

// `line` counts from 1, so callers with a zero-based index pass i + 1.
std::string Fault(const char* file, std::size_t line, const std::string& what) {
    return std::string(file) + " の " + std::to_string(line) + " 行目: " + what;
}

// Enough for text between tags. Quotes are left alone, so the result is not meant for use inside
// an attribute value.
std::string EscapeHtml(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    // The size test keeps std::equal inside `s`. The casts matter because std::tolower is
    // undefined for negative char values, which UTF-8 bytes can be.
    return s.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), s.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The length of the white space character that starts at `at` (UTF-8), or 0: ASCII white
// space and the Unicode spaces (U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029,
// U+202F, U+205F, U+3000), all of which a rich text parser may skip between the parts of an
// attribute.
std::size_t SpaceAt(std::string_view s, std::size_t at) {
    // Reads past the end give 0, which matches no continuation byte, so a sequence cut off at the
    // end of the text is not taken for a space.
    const auto byte = [&](std::size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u; };
    const unsigned c = byte(at);
    if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
    if (c == 0xC2 && (byte(at + 1) == 0x85 || byte(at + 1) == 0xA0)) return 2;
    if (c == 0xE1 && byte(at + 1) == 0x9A && byte(at + 2) == 0x80) return 3;
    if (c == 0xE2 && byte(at + 1) == 0x80) {
        const unsigned d = byte(at + 2);
        if ((d >= 0x80 && d <= 0x8A) || d == 0xA8 || d == 0xA9 || d == 0xAF) return 3;
    }
    if (c == 0xE2 && byte(at + 1) == 0x81 && byte(at + 2) == 0x9F) return 3;
    if (c == 0xE3 && byte(at + 1) == 0x80 && byte(at + 2) == 0x80) return 3;
    return 0;
}

std::size_t SkipSpaces(std::string_view s, std::size_t at) {
    while (at < s.size()) {
        const std::size_t n = SpaceAt(s, at);
        if (n == 0) break;
        at += n;
    }
    return at;
}

// An attribute's value as the parser sees it: character references (&#102;, &#x66;, &amp; and
// the like) replaced. One it does not know stays as it is, and with its '&' names no topic.
std::string DecodeCharacterReferences(std::string_view value) {
    static const std::pair<std::string_view, char> kNamed[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // Without a later ';' the '&' is copied as ordinary text.
        const std::size_t semicolon = value[i] == '&' ? value.find(';', i) : std::string_view::npos;
        if (semicolon == std::string_view::npos) {
            out += value[i];
            continue;
        }
        const std::string_view ref = value.substr(i + 1, semicolon - i - 1);
        long code = -1;
        if (ref.size() > 1 && ref[0] == '#') {
            const bool hex = ref[1] == 'x' || ref[1] == 'X';
            const std::string digits(ref.substr(hex ? 2 : 1));
            char* end = nullptr;
            // At most seven digits are accepted, so strtol cannot overflow even a 32-bit long.
            // When it is not called, `end` stays null and the next line rejects the reference;
            // that line also rejects trailing characters that are not digits. Example: "&#x66;"
            // leaves the digits "66", read in base 16 as 102, which is 'f'.
            if (!digits.empty() && digits.size() < 8) code = std::strtol(digits.c_str(), &end, hex ? 16 : 10);
            if (end == nullptr || *end != '\0') code = -1;
        } else {
            for (const auto& [named, c] : kNamed)
                if (ref == named) code = static_cast<unsigned char>(c);
        }
        if (code < 0 || code > 0x7F) {
            // Only the '&' is emitted and scanning resumes right after it, so a valid reference
            // further on is still decoded.
            out += value[i];  // kept raw: not a character a topic id could hold anyway
            continue;
        }
        out += static_cast<char>(code);
        // Continues after the ';', so decoded text is not decoded again: "&amp;#102;" becomes
        // "&#102;", not "f".
        i = semicolon;
    }
    return out;
}

bool SameName(std::string_view attribute, std::string_view name) {
    return attribute.size() == name.size() && StartsWithNoCase(attribute, name);
}

// Calls visit(name, raw value) for every attribute with a value in the tags of an HTML body,
// read as an HTML parser reads them: white space (Unicode spaces too) around the '=', quoted
// or bare values.
template <typename Visit>
void ForEachAttribute(std::string_view body, Visit visit) {
    std::size_t at = 0;
    while ((at = body.find('<', at)) != std::string_view::npos) {
        ++at;
        // A '<' counts as a tag only when a letter follows, which skips end tags, "<!" and a loose
        // "a < b".
        if (at >= body.size() || !IsAsciiLetter(body[at])) continue;
        while (at < body.size() && !SpaceAt(body, at) && body[at] != '/' && body[at] != '>') ++at;
        // The attributes, up to the end of the tag.
        for (;;) {
            at = SkipSpaces(body, at);
            while (at < body.size() && body[at] == '/') at = SkipSpaces(body, at + 1);
            if (at >= body.size() || body[at] == '>') break;
            const std::size_t nameStart = at;
            // Stepping over the first character also guarantees progress: the loop below stops at
            // '=', so a name starting with one would otherwise leave `at` in place forever.
            ++at;  // a first '=' is part of the name
            while (at < body.size() && !SpaceAt(body, at) && body[at] != '/' && body[at] != '>' && body[at] != '=') ++at;
            const std::string_view attribute = body.substr(nameStart, at - nameStart);
            std::size_t p = SkipSpaces(body, at);
            // Looking ahead with `p` leaves `at` untouched, so in "<a x href=y>" the name "x" is
            // dropped and the next round starts at "href".
            if (p >= body.size() || body[p] != '=') continue;  // no value; `at` is past the name
            p = SkipSpaces(body, p + 1);
            std::string_view value;
            if (p < body.size() && (body[p] == '"' || body[p] == '\'')) {
                // A missing closing quote makes the value run to the end of the body. A '>' inside
                // the quotes belongs to the value and does not end the tag.
                const std::size_t end = std::min(body.find(body[p], p + 1), body.size());
                value = body.substr(p + 1, end - p - 1);
                at = std::min(end + 1, body.size());
            } else {
                // A bare value ends at white space or '>', but not at '/': "<a href=x/>" yields
                // "x/".
                std::size_t end = p;
                while (end < body.size() && !SpaceAt(body, end) && body[end] != '>') ++end;
                value = body.substr(p, end - p);
                at = end;
            }
            visit(attribute, value);
        }
    }
}

}  // namespace

bool HelpFile::IsTopicId(std::string_view id) {
    return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    });
}

// Topics must be loaded first, since LoadContents checks its entries with Find. On failure both
// lists are emptied, so a half-loaded help is never left behind. `error` is written only on
// failure and must not be null then.
bool HelpFile::Load(std::string_view help, std::string_view contents, std::string* error) {
    m_topics.clear();
    m_contents.clear();
    if (LoadHelp(help, error) && LoadContents(contents, error)) return true;
    m_topics.clear();
    m_contents.clear();
    return false;
}

bool HelpFile::LoadHelp(std::string_view text, std::string* error) {
    const std::vector<std::string_view> lines = Lines(text);
    if (lines.empty() || lines[0] != kHelpMagic) {
        *error = Fault(kHelpName, 1, "ヘルプファイルではありません（1 行目が「" + std::string(kHelpMagic) + "」ではありません）");
        return false;
    }
    // Runs parallel to m_topics, which Load has emptied beforehand: topicLines[t] is the line of
    // the "@topic" that opened m_topics[t], used for faults found after the reading loop.
    std::vector<std::size_t> topicLines;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (line.rfind(kTopicLine, 0) == 0) {
            std::string_view title;
            const std::string_view id = FirstWord(line.substr(kTopicLine.size()), &title);
            if (!IsTopicId(id) || title.empty()) {
                *error = Fault(kHelpName, i + 1, "トピックには a～z、0～9、- でできた ID と題名が必要です");
                return false;
            }
            // Searches only the topics read so far, so the fault is reported at the second
            // occurrence.
            if (Find(id)) {
                *error = Fault(kHelpName, i + 1, "トピック「" + std::string(id) + "」が二つあります");
                return false;
            }
            m_topics.push_back(HelpTopic{std::string(id), std::string(title), std::string()});
            topicLines.push_back(i + 1);
            continue;
        }
        // The '@' in the first column is reserved, so no body line can begin with it.
        if (!line.empty() && line[0] == '@') {
            *error = Fault(kHelpName, i + 1, "知らない指示の行です");
            return false;
        }
        if (m_topics.empty()) {
            // Blank lines before the first topic are tolerated and dropped.
            if (!Trim(line).empty()) {
                *error = Fault(kHelpName, i + 1, "最初のトピックより前に文字があります");
                return false;
            }
            continue;
        }
        // The body keeps its indentation and blank lines, and each line ends in LF whatever the
        // file used.
        m_topics.back().body.append(line).push_back('\n');
    }
    if (!Find(kContentsTopic)) {
        *error = Fault(kHelpName, lines.size(), "トピック「" + std::string(kContentsTopic) + "」がありません");
        return false;
    }
    // Links are checked only after all topics are read, so a page may link to one defined further
    // down.
    for (std::size_t t = 0; t < m_topics.size(); ++t) {
        // One pass over the page for the attributes checked below, in the order they are checked.
        std::vector<std::string> sources, backgrounds, links;
        ForEachAttribute(m_topics[t].body, [&](std::string_view attribute, std::string_view value) {
            if (SameName(attribute, "src"))
                sources.push_back(DecodeCharacterReferences(value));
            else if (SameName(attribute, "background"))
                backgrounds.push_back(DecodeCharacterReferences(value));
            else if (SameName(attribute, "href"))
                links.push_back(DecodeCharacterReferences(value));
        });
        // The help has no images or other files of its own: nothing a page would load from
        // outside it is allowed.
        if (const std::vector<std::string>& loads = sources.empty() ? backgrounds : sources; !loads.empty()) {
            *error = Fault(kHelpName, topicLines[t],
                           "トピック「" + m_topics[t].id + "」が読み込む「" + loads.front() + "」はヘルプの一部ではありません");
            return false;
        }
        // The decoded link must equal a topic id exactly; an empty href or one with a "#part"
        // suffix fails.
        for (const std::string& link : links) {
            if (!Find(link)) {
                *error = Fault(kHelpName, topicLines[t],
                               "トピック「" + m_topics[t].id + "」のリンク先「" + link + "」はトピックではありません");
                return false;
            }
        }
    }
    return true;
}

bool HelpFile::LoadContents(std::string_view text, std::string* error) {
    const std::vector<std::string_view> lines = Lines(text);
    if (lines.empty() || lines[0] != kContentsMagic) {
        *error = Fault(kContentsName, 1,
                       "目次ファイルではありません（1 行目が「" + std::string(kContentsMagic) + "」ではありません）");
        return false;
    }
    // Starting at 0 forces the first entry to level 1. After a level 1 entry, 2 is accepted and 3
    // is refused; after a level 3 entry, any of 1 to 3 may follow.
    int lastLevel = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = Trim(lines[i]);
        if (line.empty() || line[0] == '#') continue;
        std::string_view rest, title;
        const std::string_view level = FirstWord(line, &rest);
        const std::string_view topic = FirstWord(rest, &title);
        if (level.size() != 1 || level[0] < '1' || level[0] > '3' || level[0] - '0' > lastLevel + 1) {
            *error = Fault(kContentsName, i + 1, "階層は 1～3 で、前の行より深くするときは一つまでです");
            return false;
        }
        // "-" marks a heading without a page; it is stored below with an empty topic id.
        if (title.empty() || (topic != "-" && !Find(topic))) {
            *error = Fault(kContentsName, i + 1, "項目にはヘルプのトピック（または -）と題名が必要です");
            return false;
        }
        lastLevel = level[0] - '0';
        m_contents.push_back(
            HelpContentsEntry{lastLevel, topic == "-" ? std::string() : std::string(topic), std::string(title)});
    }
    // A file holding just the magic line, blanks and '#' comments is refused.
    if (m_contents.empty()) {
        *error = Fault(kContentsName, lines.size(), "項目がありません");
        return false;
    }
    return true;
}

// Linear search by exact id. The pointer refers into m_topics, so adding a topic or loading again
// can invalidate it.
const HelpTopic* HelpFile::Find(std::string_view id) const {
    auto it = std::find_if(m_topics.begin(), m_topics.end(), [id](const HelpTopic& t) { return t.id == id; });
    return it == m_topics.end() ? nullptr : &*it;
}

std::string HelpFile::PageHtml(std::string_view id) const {
    const HelpTopic* topic = Find(id);
    if (!topic) return std::string();
    const std::string title = EscapeHtml(topic->title);
    // The title is plain text and was escaped, while the body is already HTML and goes in
    // unchanged. An unknown id has returned an empty string above.
    return "<html><head><title>" + title + "</title></head><body><h1>" + title + "</h1>\n" + topic->body +
           "</body></html>\n";
}

// Walks the links from kContentsTopic with a work list. Entries of the contents file do not count
// as links, so a topic listed only there is still reported. The result follows the order of the
// help file.
std::vector<std::string> HelpFile::UnreachableTopics() const {
    std::set<std::string> reached;
    std::vector<std::string> todo;
    if (Find(kContentsTopic)) todo.emplace_back(kContentsTopic);
    while (!todo.empty()) {
        std::string id = std::move(todo.back());
        todo.pop_back();
        const HelpTopic* topic = Find(id);
        // A topic already in `reached` is not expanded again, which ends the walk when pages link
        // to each other in a circle.
        if (!topic || !reached.insert(id).second) continue;
        for (std::string& link : Links(topic->body)) todo.push_back(std::move(link));
    }
    std::vector<std::string> unreachable;
    for (const HelpTopic& t : m_topics)
        if (!reached.count(t.id)) unreachable.push_back(t.id);
    return unreachable;
}

std::vector<std::string> HelpFile::Links(std::string_view body) {
    return AttributeValues(body, "href");
}

// Values come decoded, in page order, with repeats kept; the attribute name matches in either
// case.
std::vector<std::string> HelpFile::AttributeValues(std::string_view body, std::string_view name) {
    std::vector<std::string> values;
    ForEachAttribute(body, [&](std::string_view attribute, std::string_view value) {
        if (SameName(attribute, name)) values.push_back(DecodeCharacterReferences(value));
    });
    return values;
}

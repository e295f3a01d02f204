#include "diary/shell/HelpFile.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace {

constexpr std::string_view kHelpMagic = "VIDEVUVA HELP 1";
constexpr std::string_view kContentsMagic = "VIDEVUVA CONTENTS 1";
constexpr std::string_view kTopicLine = "@topic ";

// Splits a text into lines, without their LF or CR LF.
std::vector<std::string_view> Lines(std::string_view text) {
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
    const std::size_t space = s.find(' ');
    *rest = space == std::string_view::npos ? std::string_view() : Trim(s.substr(space + 1));
    return s.substr(0, space);
}

std::string Fault(const char* file, std::size_t line, const std::string& what) {
    return std::string(file) + " の " + std::to_string(line) + " 行目: " + what;
}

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
    return s.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), s.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

}  // namespace

bool HelpFile::IsTopicId(std::string_view id) {
    return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    });
}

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
            if (Find(id)) {
                *error = Fault(kHelpName, i + 1, "トピック「" + std::string(id) + "」が二つあります");
                return false;
            }
            m_topics.push_back(HelpTopic{std::string(id), std::string(title), std::string()});
            topicLines.push_back(i + 1);
            continue;
        }
        if (!line.empty() && line[0] == '@') {
            *error = Fault(kHelpName, i + 1, "知らない指示の行です");
            return false;
        }
        if (m_topics.empty()) {
            if (!Trim(line).empty()) {
                *error = Fault(kHelpName, i + 1, "最初のトピックより前に文字があります");
                return false;
            }
            continue;
        }
        m_topics.back().body.append(line).push_back('\n');
    }
    if (!Find(kContentsTopic)) {
        *error = Fault(kHelpName, lines.size(), "トピック「" + std::string(kContentsTopic) + "」がありません");
        return false;
    }
    for (std::size_t t = 0; t < m_topics.size(); ++t) {
        for (const std::string& link : Links(m_topics[t].body)) {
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
        if (title.empty() || (topic != "-" && !Find(topic))) {
            *error = Fault(kContentsName, i + 1, "項目にはヘルプのトピック（または -）と題名が必要です");
            return false;
        }
        lastLevel = level[0] - '0';
        m_contents.push_back(
            HelpContentsEntry{lastLevel, topic == "-" ? std::string() : std::string(topic), std::string(title)});
    }
    if (m_contents.empty()) {
        *error = Fault(kContentsName, lines.size(), "項目がありません");
        return false;
    }
    return true;
}

const HelpTopic* HelpFile::Find(std::string_view id) const {
    auto it = std::find_if(m_topics.begin(), m_topics.end(), [id](const HelpTopic& t) { return t.id == id; });
    return it == m_topics.end() ? nullptr : &*it;
}

std::string HelpFile::PageHtml(std::string_view id) const {
    const HelpTopic* topic = Find(id);
    if (!topic) return std::string();
    const std::string title = EscapeHtml(topic->title);
    return "<html><head><title>" + title + "</title></head><body><h1>" + title + "</h1>\n" + topic->body +
           "</body></html>\n";
}

std::vector<std::string> HelpFile::UnreachableTopics() const {
    std::set<std::string> reached;
    std::vector<std::string> todo;
    if (Find(kContentsTopic)) todo.emplace_back(kContentsTopic);
    while (!todo.empty()) {
        std::string id = std::move(todo.back());
        todo.pop_back();
        const HelpTopic* topic = Find(id);
        if (!topic || !reached.insert(id).second) continue;
        for (std::string& link : Links(topic->body)) todo.push_back(std::move(link));
    }
    std::vector<std::string> unreachable;
    for (const HelpTopic& t : m_topics)
        if (!reached.count(t.id)) unreachable.push_back(t.id);
    return unreachable;
}

std::vector<std::string> HelpFile::Links(std::string_view body) {
    std::vector<std::string> links;
    for (std::size_t at = 0; at < body.size(); ++at) {
        if (!StartsWithNoCase(body.substr(at), "href")) continue;
        std::size_t p = at + 4;
        while (p < body.size() && body[p] == ' ') ++p;
        if (p >= body.size() || body[p] != '=') continue;
        ++p;
        while (p < body.size() && body[p] == ' ') ++p;
        if (p >= body.size()) break;
        const char quote = body[p];
        std::size_t end = p + 1;
        if (quote == '"' || quote == '\'') {
            end = body.find(quote, p + 1);
            if (end == std::string_view::npos) end = body.size();
            links.emplace_back(body.substr(p + 1, end - p - 1));
        } else {
            while (end < body.size() && body[end] != ' ' && body[end] != '>') ++end;
            links.emplace_back(body.substr(p, end - p));
        }
        at = end;
    }
    return links;
}

/*
 * Turns a command string into names with their argument lists, reading it once from left to right.
 * The parser asks a Reader for one token after another, and the first token that does not fit ends
 * the parse. Commands gather in a local list that replaces the caller's only after the whole text
 * has parsed.
 */
#include "setup/menu/ProgmanCommand.h"

#include <cctype>

namespace {

class Reader {
public:
    explicit Reader(const std::string& text) : m_text(text) {}
    void SkipSpaces() {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t')) ++m_pos;
    }
    bool AtEnd() const { return m_pos >= m_text.size(); }
    bool Take(char c) {
        SkipSpaces();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    bool Peek(char c) {
        SkipSpaces();
        return m_pos < m_text.size() && m_text[m_pos] == c;
    }
    // Fails on an empty name, so "[]" and "[(a)]" are refused.
    bool Name(std::string* out) {
        SkipSpaces();
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() &&
               (std::isalnum(static_cast<unsigned char>(m_text[m_pos])) || m_text[m_pos] == '_'))
            ++m_pos;
        *out = m_text.substr(start, m_pos - start);
        return !out->empty();
    }
    // In a quoted argument "x""y" yields x"y. An unquoted one may be empty: "(a,,b)" gives three
    // arguments, the middle one empty.
    bool Argument(std::string* out) {
        SkipSpaces();
        out->clear();
        if (m_pos < m_text.size() && m_text[m_pos] == '"') {
            for (++m_pos; m_pos < m_text.size(); ++m_pos) {
                if (m_text[m_pos] != '"') {
                    *out += m_text[m_pos];
                } else if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '"') {
                    *out += '"';
                    ++m_pos;
                } else {
                    ++m_pos;
                    return true;
                }
            }
            return false;  // no closing quote
        }
        while (m_pos < m_text.size() && m_text[m_pos] != ',' && m_text[m_pos] != ')') {
            // A quote or bracket inside unquoted text fails the parse; such characters need a
            // quoted argument.
            if (m_text[m_pos] == '"' || m_text[m_pos] == '[' || m_text[m_pos] == ']') return false;
            *out += m_text[m_pos++];
        }
        while (!out->empty() && (out->back() == ' ' || out->back() == '\t')) out->pop_back();
        return true;
    }

private:
    // Held by reference, so the text must outlive the Reader.
    const std::string& m_text;
    std::size_t m_pos = 0;
};

}  // namespace

bool ParseProgmanCommands(const std::string& text, std::vector<ProgmanCommand>* out) {
    std::vector<ProgmanCommand> commands;
    Reader r(text);
    for (r.SkipSpaces(); !r.AtEnd(); r.SkipSpaces()) {
        ProgmanCommand c;
        if (!r.Take('[') || !r.Name(&c.name)) return false;
        if (r.Take('(')) {
            // Tested before the loop because Argument accepts empty text: "()" would otherwise
            // give one empty argument instead of none.
            if (!r.Take(')')) {
                do {
                    std::string arg;
                    if (!r.Argument(&arg)) return false;
                    c.args.push_back(arg);
                } while (r.Take(','));
                if (!r.Take(')')) return false;
            }
        }
        if (!r.Take(']')) return false;
        commands.push_back(std::move(c));
    }
    // Empty or blank text holds no command and counts as malformed.
    if (commands.empty()) return false;
    *out = std::move(commands);
    return true;
}

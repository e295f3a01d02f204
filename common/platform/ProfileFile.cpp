#include "common/platform/ProfileFile.h"

#include "common/platform/FileSystem.h"
#include "common/platform/HomeFolder.h"
#include "common/platform/LockedFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

// One line of the file: [begin, textEnd) its text, [textEnd, end) its line end ("\n", "\r\n",
// or nothing for a last line without one).
struct LineSpan {
    std::size_t begin;
    std::size_t textEnd;
    std::size_t end;
};

// Calls fn(line) for each line of `bytes` from offset `from` (a line start) in turn, while it
// returns true. Lines are found with
// memchr and nothing is kept, so a file of hundreds of megabytes costs one pass.
template <class Fn> void ForEachLine(std::string_view bytes, std::size_t from, Fn fn) {
    std::size_t at = from;
    while (at < bytes.size()) {
        const std::size_t nl = bytes.find('\n', at);
        LineSpan line{at, bytes.size(), bytes.size()};
        if (nl != std::string_view::npos) {
            line.textEnd = nl > at && bytes[nl - 1] == '\r' ? nl - 1 : nl;
            line.end = nl + 1;
        }
        if (!fn(line)) return;
        at = line.end;
    }
}

std::string_view TextOf(std::string_view bytes, const LineSpan& line) {
    return bytes.substr(line.begin, line.textEnd - line.begin);
}

// "[name]": the name between the first '[' and the last ']', so that a name holding ']' still
// reads back as itself.
bool SectionHeader(std::string_view text, std::string_view* name) {
    const std::string_view t = Trim(text);
    if (t.empty() || t.front() != '[') return false;
    const std::size_t close = t.rfind(']');
    if (close == std::string_view::npos || close == 0) return false;
    *name = Trim(t.substr(1, close - 1));
    return true;
}

bool KeyLine(std::string_view text, std::string_view* key) {
    const std::size_t eq = text.find('=');
    if (eq == std::string_view::npos) return false;
    *key = Trim(text.substr(0, eq));
    return true;
}

// Where the first section of a name stands (first occurrences win): its lines after the
// header, up to the next header, and the place after its last non-blank line, where new keys go.
struct SectionSpan {
    bool found = false;
    std::size_t headerBegin = 0;
    std::size_t bodyBegin = 0;
    std::size_t bodyEnd = 0;
    std::size_t insertAt = 0;
    bool insertAfterOpenLine = false;  // the line before insertAt has no line end
};

// The next line from `from` (a line start) whose first non-blank character is '[', the only
// lines that can be section headers. Found by their '[', so that the lines between headers are
// not walked one by one.
bool NextBracketLine(std::string_view bytes, std::size_t from, LineSpan* line) {
    for (std::size_t at = from; (at = bytes.find('[', at)) != std::string_view::npos;) {
        std::size_t begin = at;
        while (begin > from && IsBlank(bytes[begin - 1])) --begin;
        const std::size_t nl = bytes.find('\n', at);
        if (begin == from || bytes[begin - 1] == '\n') {
            *line = {begin, bytes.size(), bytes.size()};
            if (nl != std::string_view::npos) *line = {begin, nl > at && bytes[nl - 1] == '\r' ? nl - 1 : nl, nl + 1};
            return true;
        }
        if (nl == std::string_view::npos) break;
        at = nl + 1;
    }
    return false;
}

SectionSpan FindSection(std::string_view bytes, std::string_view section) {
    section = Trim(section);
    SectionSpan span;
    span.bodyEnd = bytes.size();
    LineSpan line{};
    std::string_view name;
    for (std::size_t from = 0; !span.found && NextBracketLine(bytes, from, &line); from = line.end) {
        if (SectionHeader(TextOf(bytes, line), &name) && SameName(name, section)) span.found = true;
    }
    if (!span.found) return span;
    span.headerBegin = line.begin;
    span.bodyBegin = span.insertAt = line.end;
    span.insertAfterOpenLine = line.end == line.textEnd;
    ForEachLine(bytes, span.bodyBegin, [&](const LineSpan& body) {
        const std::string_view text = TextOf(bytes, body);
        if (SectionHeader(text, &name)) {
            span.bodyEnd = body.begin;
            return false;
        }
        if (!Trim(text).empty()) {
            span.insertAt = body.end;
            span.insertAfterOpenLine = body.end == body.textEnd;
        }
        return true;
    });
    return span;
}

// The first line of `key` in the section: the offsets of its value (after the '=' and the
// blanks behind it) and of the end of its text.
bool FindKey(std::string_view bytes, const SectionSpan& span, std::string_view key, std::size_t* valueAt,
             std::size_t* textEnd) {
    if (!span.found) return false;
    bool found = false;
    ForEachLine(bytes.substr(0, span.bodyEnd), span.bodyBegin, [&](const LineSpan& line) {
        const std::string_view text = TextOf(bytes, line);
        std::string_view k;
        if (!KeyLine(text, &k) || !SameName(k, key)) return true;
        std::size_t at = text.find('=') + 1;
        while (at < text.size() && IsBlank(text[at])) ++at;
        *valueAt = line.begin + at;
        *textEnd = line.textEnd;
        found = true;
        return false;
    });
    return found;
}

// The value of a key line: blanks trimmed, and one pair of enclosing quotes (" or ') removed.
std::string_view ValueOf(std::string_view text) {
    std::string_view v = Trim(text.substr(text.find('=') + 1));
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return v;
}

// A number is read as: blanks skipped, an optional sign, an optional "0x" for hexadecimal, then
// digits up to the first other character ("12abc" is 12, no digits is 0). An empty value gives
// `def`. The digits are taken modulo 2^32 as they come, so a value of 40 digits wraps to 32
// bits and the reading never overflows.
int ProfileInt(std::string_view value, int def) {
    if (value.empty()) return def;
    std::size_t i = 0;
    while (i < value.size() && IsBlank(value[i])) ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+')) negative = value[i++] == '-';
    unsigned base = 10;
    if (i + 1 < value.size() && value[i] == '0' && (value[i + 1] == 'x' || value[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    std::uint32_t n = 0;
    for (; i < value.size(); ++i) {
        const char c = value[i];
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            break;
        n = n * base + digit;
    }
    if (negative) n = 0u - n;
    return static_cast<std::int32_t>(n);
}

// Creates the missing folders above `path` (mode 0700, as for a per-user configuration folder).
IoStatus CreateParentFolders(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) return IoStatus::Success();
    const std::string folder = path.substr(0, slash);
    struct stat st;
    if (stat(folder.c_str(), &st) == 0) return IoStatus::Success();
    for (std::size_t at = folder.find('/', 1);; at = folder.find('/', at + 1)) {
        const std::string prefix = folder.substr(0, at);
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return IoStatus::Failure(errno, "mkdir", prefix);
        if (at == std::string::npos) break;
    }
    return IoStatus::Success();
}

bool HasLineBreak(const std::string& s) {
    return s.find_first_of("\r\n") != std::string::npos;
}

// The text of the last line, as the lines are split above.
std::string_view LastLineText(std::string_view bytes) {
    if (!bytes.empty() && bytes.back() == '\n') {
        bytes.remove_suffix(1);
        if (!bytes.empty() && bytes.back() == '\r') bytes.remove_suffix(1);
    }
    const std::size_t nl = bytes.rfind('\n');
    return nl == std::string_view::npos ? bytes : bytes.substr(nl + 1);
}

// A section that was last leaves the blank line before it behind.
void DropTrailingBlankLines(std::string* s) {
    while (!s->empty()) {
        std::size_t textEnd = s->size();
        if (s->back() == '\n' && --textEnd > 0 && (*s)[textEnd - 1] == '\r') --textEnd;
        const std::size_t nl = textEnd == 0 ? std::string::npos : s->rfind('\n', textEnd - 1);
        const std::size_t begin = nl == std::string::npos ? 0 : nl + 1;
        if (!Trim(std::string_view(*s).substr(begin, textEnd - begin)).empty()) return;
        s->resize(begin);
    }
}

// The file with the keys set to their values; false when the file already says so. A key that
// is there changes only its value (the key, the '=' and the blanks after it stay as they
// were); a new one goes after the section's last non-blank line; a new section goes at the end,
// after a blank line. New lines end as the file's first line does.
bool Modify(std::string_view bytes, const std::string& section, const ProfileKeyValues& keys, std::string* out) {
    std::string_view eol = "\n";
    const std::size_t firstNl = bytes.find('\n');
    if (firstNl != std::string_view::npos && firstNl > 0 && bytes[firstNl - 1] == '\r') eol = "\r\n";
    const SectionSpan span = FindSection(bytes, section);

    struct Edit {
        std::size_t at;
        std::size_t length;
        std::string_view text;
    };
    std::vector<Edit> edits;
    std::string added;
    for (const auto& [key, value] : keys) {
        std::size_t valueAt = 0;
        std::size_t textEnd = 0;
        if (FindKey(bytes, span, Trim(key), &valueAt, &textEnd)) {
            if (bytes.substr(valueAt, textEnd - valueAt) != value) edits.push_back({valueAt, textEnd - valueAt, value});
            continue;
        }
        added.append(Trim(key)).append("=").append(value).append(eol);
    }
    if (edits.empty() && added.empty()) return false;

    out->clear();
    out->reserve(bytes.size() + added.size() + section.size() + 8);
    if (!span.found) {
        out->assign(bytes);
        if (!bytes.empty()) {
            if (bytes.back() != '\n') out->append(eol);
            if (!Trim(LastLineText(bytes)).empty()) out->append(eol);
        }
        out->append("[").append(section).append("]").append(eol).append(added);
        return true;
    }
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.at < b.at; });
    std::size_t copied = 0;
    for (const Edit& e : edits) {
        out->append(bytes.substr(copied, e.at - copied)).append(e.text);
        copied = e.at + e.length;
    }
    out->append(bytes.substr(copied, span.insertAt - copied));
    if (!added.empty() && span.insertAfterOpenLine) out->append(eol);
    out->append(added).append(bytes.substr(span.insertAt));
    return true;
}

}  // namespace

std::string ProfilePath(const std::string& fileName) {
    // Never a relative path, which would name a file below the working directory, the data
    // folder: without a home the root's ".config" is named.
    const std::string config = XdgBaseFolder("XDG_CONFIG_HOME", ".config");
    return JoinPath(config.empty() ? "/.config" : config, fileName);
}

ProfileSection ReadProfileSection(const std::string& path, const std::string& section) {
    ProfileSection result;
    std::string bytes;
    if (!ReadWholeFile(path, &bytes).ok()) return result;
    const SectionSpan span = FindSection(bytes, section);
    if (!span.found) return result;
    ForEachLine(std::string_view(bytes).substr(0, span.bodyEnd), span.bodyBegin, [&](const LineSpan& line) {
        const std::string_view text = TextOf(bytes, line);
        std::string_view key;
        if (KeyLine(text, &key) && !result.Find(key)) result.m_keys.emplace_back(key, ValueOf(text));
        return true;
    });
    return result;
}

const std::string* ProfileSection::Find(std::string_view key) const {
    key = Trim(key);
    for (const auto& [k, value] : m_keys)
        if (SameName(k, key)) return &value;
    return nullptr;
}

int ProfileSection::GetInt(const std::string& key, int def) const {
    const std::string* value = Find(key);
    return value ? ProfileInt(*value, def) : def;
}

std::string ProfileSection::GetString(const std::string& key, const std::string& def) const {
    const std::string* value = Find(key);
    return value ? *value : def;
}

int GetPrivateProfileInt(const std::string& path, const std::string& section, const std::string& key, int def) {
    return ReadProfileSection(path, section).GetInt(key, def);
}

std::string GetPrivateProfileString(const std::string& path, const std::string& section, const std::string& key,
                                    const std::string& def) {
    return ReadProfileSection(path, section).GetString(key, def);
}

IoStatus WritePrivateProfileString(const std::string& path, const std::string& section, const std::string& key,
                                   const std::string& value) {
    return WritePrivateProfileStrings(path, section, {{key, value}});
}

IoStatus WritePrivateProfileStrings(const std::string& path, const std::string& section, const ProfileKeyValues& keys) {
    // Names and values that the file could not give back as they are written are refused.
    if (HasLineBreak(section)) return IoStatus::Failure(EINVAL, "write", path);
    for (const auto& [key, value] : keys) {
        const std::string_view k = Trim(key);
        if (HasLineBreak(key) || HasLineBreak(value) || k.empty() || k.front() == '[' ||
            key.find('=') != std::string::npos)
            return IoStatus::Failure(EINVAL, "write", path);
    }

    if (IoStatus made = CreateParentFolders(path); !made.ok()) return made;
    int lock = -1;
    if (IoStatus locked = LockFileAt(ProfileLockPath(path), true, &lock); !locked.ok()) return locked;
    std::string bytes;
    IoStatus status = ReadWholeFile(path, &bytes);
    if (status.code == ENOENT) status = IoStatus::Success();
    std::string changed;
    if (status.ok() && Modify(bytes, section, keys, &changed)) status = ReplaceFileAtomically(path, changed);
    close(lock);
    return status;
}

std::string ProfileLockPath(const std::string& path) {
    return path + ".lock";
}

IoStatus DeletePrivateProfileSection(const std::string& path, const std::string& section, ProfileRemoval* removal) {
    *removal = ProfileRemoval::Nothing;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return errno == ENOENT ? IoStatus::Success() : IoStatus::Failure(errno, "stat", path);
    int lock = -1;
    const std::string lockPath = ProfileLockPath(path);
    if (IoStatus locked = LockFileAt(lockPath, true, &lock); !locked.ok()) return locked;
    std::string bytes;
    IoStatus status = ReadWholeFile(path, &bytes);
    if (status.code == ENOENT) status = IoStatus::Success();
    const SectionSpan span = FindSection(bytes, section);
    if (status.ok() && span.found) {
        // From the header line to the next header: its keys and the blank lines after them.
        std::string rest = bytes.substr(0, span.headerBegin) + bytes.substr(span.bodyEnd);
        DropTrailingBlankLines(&rest);
        if (rest.empty()) {
            if (unlink(path.c_str()) != 0 && errno != ENOENT) status = IoStatus::Failure(errno, "unlink", path);
            if (status.ok()) status = RemoveHeldLockFile(lockPath, lock);
            if (status.ok()) *removal = ProfileRemoval::SectionAndFile;
        } else {
            status = ReplaceFileAtomically(path, rest);
            if (status.ok()) *removal = ProfileRemoval::Section;
        }
    }
    close(lock);
    return status;
}

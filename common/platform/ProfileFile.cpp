#include "common/platform/ProfileFile.h"

#include "common/platform/FileSystem.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

// One line of the file: its text without the line end, and the line end ("\n", "\r\n" or, for
// a last line without one, "").
struct Line {
    std::string_view text;
    std::string_view end;
};

std::vector<Line> SplitLines(std::string_view bytes) {
    std::vector<Line> lines;
    while (!bytes.empty()) {
        const std::size_t nl = bytes.find('\n');
        if (nl == std::string_view::npos) {
            lines.push_back({bytes, {}});
            break;
        }
        const std::size_t textEnd = nl > 0 && bytes[nl - 1] == '\r' ? nl - 1 : nl;
        lines.push_back({bytes.substr(0, textEnd), bytes.substr(textEnd, nl + 1 - textEnd)});
        bytes.remove_prefix(nl + 1);
    }
    return lines;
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

// Where a section and a key stand: the first header of that name, the line after its last
// non-blank line, and the first line of the key within it (first occurrences win).
struct Place {
    bool sectionFound = false;
    std::size_t insertAt = 0;
    bool keyFound = false;
    std::size_t keyLine = 0;
};

Place Find(const std::vector<Line>& lines, std::string_view section, std::string_view key) {
    Place place;
    section = Trim(section);
    key = Trim(key);
    std::size_t i = 0;
    std::string_view name;
    for (; i < lines.size(); ++i)
        if (SectionHeader(lines[i].text, &name) && SameName(name, section)) break;
    if (i == lines.size()) return place;
    place.sectionFound = true;
    place.insertAt = i + 1;
    for (++i; i < lines.size(); ++i) {
        if (SectionHeader(lines[i].text, &name)) break;
        if (!Trim(lines[i].text).empty()) place.insertAt = i + 1;
        std::string_view k;
        if (!place.keyFound && KeyLine(lines[i].text, &k) && SameName(k, key)) {
            place.keyFound = true;
            place.keyLine = i;
        }
    }
    return place;
}

// The value of a key line as GetPrivateProfileString gives it: blanks trimmed, and one pair of
// enclosing quotes (" or ') removed.
std::string_view ValueOf(std::string_view text) {
    std::string_view v = Trim(text.substr(text.find('=') + 1));
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return v;
}

bool LookUp(const std::string& path, const std::string& section, const std::string& key, std::string* value) {
    std::string bytes;
    if (!ReadWholeFile(path, &bytes).ok()) return false;
    const std::vector<Line> lines = SplitLines(bytes);
    const Place place = Find(lines, section, key);
    if (!place.keyFound) return false;
    *value = ValueOf(lines[place.keyLine].text);
    return true;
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

// The file with the key set to `value`; false when the file already says so.
bool Modify(std::string_view bytes, const std::string& section, const std::string& key, const std::string& value,
            std::string* out) {
    const std::vector<Line> lines = SplitLines(bytes);
    std::string_view eol = "\n";
    if (!lines.empty() && !lines.front().end.empty()) eol = lines.front().end;
    const Place place = Find(lines, section, key);
    const std::string keyLine = std::string(Trim(key)) + "=" + value;

    out->clear();
    out->reserve(bytes.size() + keyLine.size() + section.size() + 8);
    const auto copyLine = [&](const Line& line) {
        out->append(line.text);
        out->append(line.end.empty() ? eol : line.end);
    };
    if (place.keyFound) {
        // Only the value changes: the key, the '=' and the blanks after it stay as they were.
        const std::string_view old = lines[place.keyLine].text;
        std::size_t valueAt = old.find('=') + 1;
        while (valueAt < old.size() && IsBlank(old[valueAt])) ++valueAt;
        if (old.substr(valueAt) == value) return false;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i != place.keyLine) {
                out->append(lines[i].text);
                out->append(lines[i].end);
                continue;
            }
            out->append(old.substr(0, valueAt));
            out->append(value);
            out->append(lines[i].end);
        }
        return true;
    }
    if (place.sectionFound) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i + 1 == place.insertAt) {
                copyLine(lines[i]);
                out->append(keyLine);
                out->append(eol);
            } else {
                out->append(lines[i].text);
                out->append(lines[i].end);
            }
        }
        return true;
    }
    out->assign(bytes);
    if (!lines.empty()) {
        if (lines.back().end.empty()) out->append(eol);
        if (!Trim(lines.back().text).empty()) out->append(eol);
    }
    out->append("[" + section + "]");
    out->append(eol);
    out->append(keyLine);
    out->append(eol);
    return true;
}

}  // namespace

std::string ProfilePath(const std::string& fileName) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') return std::string(config) + "/" + fileName;
    std::string home;
    if (const char* h = std::getenv("HOME"); h && *h) {
        home = h;
    } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
        home = pw->pw_dir;
    }
    return home + "/.config/" + fileName;
}

// The value is read as Windows reads a profile integer: blanks skipped, an optional sign, an
// optional "0x" for hexadecimal, then digits up to the first other character ("12abc" is 12, no
// digits is 0). An empty value gives `def`. The digits are taken modulo 2^32 as they come, so a
// value of 40 digits wraps to 32 bits like the 32-bit reading, and never overflows.
int GetPrivateProfileInt(const std::string& path, const std::string& section, const std::string& key, int def) {
    std::string value;
    if (!LookUp(path, section, key, &value) || value.empty()) return def;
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

std::string GetPrivateProfileString(const std::string& path, const std::string& section, const std::string& key,
                                    const std::string& def) {
    std::string value;
    return LookUp(path, section, key, &value) ? value : def;
}

IoStatus WritePrivateProfileString(const std::string& path, const std::string& section, const std::string& key,
                                   const std::string& value) {
    // Names and values that the file could not give back as they are written are refused.
    const std::string_view k = Trim(key);
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value) || k.empty() || k.front() == '[' ||
        key.find('=') != std::string::npos)
        return IoStatus::Failure(EINVAL, "write", path);

    if (IoStatus made = CreateParentFolders(path); !made.ok()) return made;
    const std::string lockPath = path + ".lock";
    const int lock = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0) return IoStatus::Failure(errno, "open", lockPath);
    while (flock(lock, LOCK_EX) != 0) {
        if (errno != EINTR) {
            const int code = errno;
            close(lock);
            return IoStatus::Failure(code, "lock", lockPath);
        }
    }
    std::string bytes;
    IoStatus status = ReadWholeFile(path, &bytes);
    if (status.code == ENOENT) status = IoStatus::Success();
    std::string changed;
    if (status.ok() && Modify(bytes, section, key, value, &changed)) status = ReplaceFileAtomically(path, changed);
    close(lock);
    return status;
}

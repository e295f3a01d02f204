/*
 * Writes version records as text after a marker and finds them again inside a file of any kind.
 * Formatting ends a record with a NUL; the reader scans for the marker, cuts the text at that NUL
 * and hands it to the parser, which accepts complete records only. A marker followed by something
 * else is passed over, so the first record that parses is the answer.
 */
#include "common/platform/VersionStamp.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>

namespace {

constexpr std::string_view kMarker = VV_VERSION_STAMP_MARKER;
// A record is short; anything longer after a marker is not one.
constexpr std::size_t kMaxRecord = 200;

// The whole text must be digits of the base, with no sign, blank or "0x"; 65535 passes and 70000
// does not. *out is written only on success.
bool ParseNumber(std::string_view text, int base, std::uint16_t* out) {
    if (text.empty()) return false;
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (ec != std::errc() || end != text.data() + text.size() || value > 0xFFFF) return false;
    *out = static_cast<std::uint16_t>(value);
    return true;
}

bool ParseVersion(std::string_view text, std::uint16_t (&out)[4]) {
    for (int i = 0; i < 4; ++i) {
        // The first three parts end at a dot and the last takes all that remains: "2.10.0" fails
        // for want of a third dot, and "1.2.3.4.5" because "4.5" is not a number.
        const std::size_t dot = i < 3 ? text.find('.') : text.size();
        if (dot == std::string_view::npos || !ParseNumber(text.substr(0, dot), 10, &out[i])) return false;
        text = i < 3 ? text.substr(dot + 1) : std::string_view();
    }
    return true;
}

char HexDigit(int v) {
    return "0123456789ABCDEF"[v & 15];
}

}  // namespace

std::uint64_t VersionStamp::Number() const {
    return (std::uint64_t(version[0]) << 48) | (std::uint64_t(version[1]) << 32) | (std::uint64_t(version[2]) << 16) |
           version[3];
}

std::string FormatVersionStamp(const VersionStamp& s) {
    std::string out(kMarker);
    out += "version=" + std::to_string(s.version[0]) + "." + std::to_string(s.version[1]) + "." +
           std::to_string(s.version[2]) + "." + std::to_string(s.version[3]);
    out += ";language=";
    // Highest digit first with zeros kept, as the parser wants exactly four: 0x0411 gives "0411".
    for (int shift = 12; shift >= 0; shift -= 4) out += HexDigit(s.language >> shift);
    out += ";codepage=" + std::to_string(s.codePage) + ";type=" + s.type + ";";
    out += '\0';
    return out;
}

bool ParseVersionStamp(const std::string& text, VersionStamp* out) {
    // Filled apart from *out, so a failed parse leaves the caller's value alone.
    VersionStamp s;
    bool seen[4] = {false, false, false, false};
    std::string_view rest(text);
    while (!rest.empty()) {
        const std::size_t semi = rest.find(';');
        if (semi == std::string_view::npos) return false;
        const std::string_view field = rest.substr(0, semi);
        rest = rest.substr(semi + 1);
        const std::size_t eq = field.find('=');
        if (eq == std::string_view::npos) return false;
        const std::string_view key = field.substr(0, eq), value = field.substr(eq + 1);
        if (key == "version" && ParseVersion(value, s.version))
            seen[0] = true;
        else if (key == "language" && value.size() == 4 && ParseNumber(value, 16, &s.language))
            seen[1] = true;
        else if (key == "codepage" && ParseNumber(value, 10, &s.codePage))
            seen[2] = true;
        else if (key == "type" && !value.empty()) {
            s.type = value;
            seen[3] = true;
        } else
            return false;
    }
    if (!(seen[0] && seen[1] && seen[2] && seen[3])) return false;
    *out = s;
    return true;
}

IoStatus ReadVersionStamp(const std::string& path, VersionStamp* out, bool* found) {
    *found = false;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return IoStatus::Failure(errno, "open", path);
    // Read in chunks, keeping the tail of each so that a record across two chunks is seen.
    constexpr std::size_t kChunk = 1 << 20;
    const std::size_t keep = kMarker.size() + kMaxRecord;
    std::string window;
    std::string chunk(kChunk, '\0');
    bool atEnd = false;
    while (!atEnd) {
        const ssize_t n = read(fd, chunk.data(), chunk.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            const int code = errno;
            close(fd);
            return IoStatus::Failure(code, "read", path);
        }
        // The last pass adds no bytes but settles a marker still waiting for its NUL.
        atEnd = n == 0;
        window.append(chunk.data(), static_cast<std::size_t>(n));
        std::size_t pos = 0;
        while ((pos = window.find(kMarker, pos)) != std::string::npos) {
            const std::size_t start = pos + kMarker.size();
            const std::size_t nul = window.find('\0', start);
            if (nul == std::string::npos && !atEnd && window.size() - start < kMaxRecord) break;  // needs more bytes
            if (nul != std::string::npos && nul - start <= kMaxRecord &&
                ParseVersionStamp(window.substr(start, nul - start), out)) {
                close(fd);
                *found = true;
                return IoStatus::Success();
            }
            ++pos;
        }
        // After a break the unfinished marker moves to the front of the window; otherwise just a
        // tail is kept, long enough for a marker cut in two, so memory does not grow with the
        // file.
        if (pos != std::string::npos)
            window.erase(0, pos);
        else if (window.size() > keep)
            window.erase(0, window.size() - keep);
    }
    close(fd);
    return IoStatus::Success();
}

/*
 * Recognises sync tools' files by name alone, without touching the disk. One function matches the
 * tools' own files, the other takes a conflict copy's name apart and rebuilds the name it was
 * copied from.
 */
#include "diary/pages/SyncToolNames.h"

namespace {

// An empty string is no number, so a missing date or time cannot pass.
bool AllDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// "YYYYMMDD-HHMMSS-DEVICEID": the date, the time and the first block of a device ID.
bool IsSyncthingStamp(std::string_view s) {
    // 17 is 8 date digits, a dash, 6 time digits, a dash and at least one ID character, so the ID
    // is not empty and the fixed positions below exist.
    if (s.size() < 17 || s[8] != '-' || s[15] != '-') return false;
    if (!AllDigits(s.substr(0, 8)) || !AllDigits(s.substr(9, 6))) return false;
    for (char c : s.substr(16)) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!ok) return false;
    }
    return true;
}

}  // namespace

bool IsSyncToolFile(std::string_view name) {
    return name == ".stfolder" || name == ".stversions" || name == ".stignore" ||
           (name.starts_with(".syncthing.") && name.ends_with(".tmp")) || name.starts_with("~syncthing~") ||
           name.starts_with(".~lock");
}

// Writes *original only when it returns true. The extension keeps its dot and is put back after
// the shortened stem.
bool ConflictCopyOriginal(std::string_view name, std::string* original) {
    const std::size_t dot = name.rfind('.');
    const std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot);
    const std::string_view stem = name.substr(0, name.size() - ext.size());
    constexpr std::string_view kSyncthing = ".sync-conflict-";
    // A match at 0 would leave an original without a stem, so it does not count.
    if (const std::size_t at = stem.find(kSyncthing); at != std::string_view::npos && at > 0) {
        if (!IsSyncthingStamp(stem.substr(at + kSyncthing.size()))) return false;
        *original = std::string(stem.substr(0, at)) + std::string(ext);
        return true;
    }
    // "<stem> (<anything>conflicted copy<anything>)<ext>"
    const std::size_t open = stem.find(" (");
    if (open == std::string_view::npos || open == 0 || !stem.ends_with(')')) return false;
    // Drops the two characters " (" and the closing ")", three in all; the checks above ensure the
    // length cannot go below zero.
    const std::string_view inside = stem.substr(open + 2, stem.size() - open - 3);
    if (inside.find("conflicted copy") == std::string_view::npos) return false;
    *original = std::string(stem.substr(0, open)) + std::string(ext);
    return true;
}

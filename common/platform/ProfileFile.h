#pragma once

#include "common/platform/IoStatus.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The settings file: "[section]" headers and "key=value" lines (UTF-8), read and written by the
// rules below (names, values, numbers, first of duplicates, where new keys go). Lines it does
// not understand, other sections and other keys are kept as they are; new keys are appended
// to their section in the order first written. Every write is a read-modify-write under an
// exclusive lock of the file (a lock file beside it) and replaces the file atomically (see
// ReplaceFileAtomically: through a symbolic link, and clearing what killed writes left). Only a
// regular file is read (see ReadWholeFile): anything else reads as no file, and is not
// replaced by a write.
//
// Section and key names compare case-insensitively in ASCII: "[videvuva]" and "X=" are the
// section "Videvuva" and the key "x".

// The default location: $XDG_CONFIG_HOME/Videvuva.ini when that is absolute, else
// HomeFolder()/.config/Videvuva.ini (a relative $HOME is not taken).
std::string ProfilePath(const std::string& fileName);

// A key's number: missing file, section or key, or an empty value, gives `def`; otherwise the
// value is read as leading blanks skipped, an optional sign, an optional "0x" for hexadecimal,
// digits up to the first other character, no digits -> 0, overflow wrapping to 32 bits. Of
// duplicate sections or keys the first one counts, for writing too.
int GetPrivateProfileInt(const std::string& path, const std::string& section, const std::string& key, int def);

// A key's text (blanks around it trimmed, one pair of enclosing quotes removed): `def` when
// missing.
std::string GetPrivateProfileString(const std::string& path, const std::string& section, const std::string& key,
                                    const std::string& def);

// One section as read from the file, for reading several keys with one read of the file: each
// key's text as GetPrivateProfileString gives it (the first line of each key counts).
class ProfileSection {
public:
    // The same rules as GetPrivateProfileInt and GetPrivateProfileString, on the file that was read.
    int GetInt(const std::string& key, int def) const;
    std::string GetString(const std::string& key, const std::string& def) const;

private:
    friend ProfileSection ReadProfileSection(const std::string& path, const std::string& section);
    const std::string* Find(std::string_view key) const;

    std::vector<std::pair<std::string, std::string>> m_keys;
};

// Reads the file once; a missing or unreadable file or section gives a section without keys.
ProfileSection ReadProfileSection(const std::string& path, const std::string& section);

// WritePrivateProfileStringA with a non-null value: creates file, section or key as needed.
[[nodiscard]] IoStatus WritePrivateProfileString(const std::string& path, const std::string& section,
                                                 const std::string& key, const std::string& value);

// Several keys (each named once) of one section, as that many WritePrivateProfileString in that
// order would write them, in one read-modify-write under the lock and one replace of the file
// (none when the file already holds every value). A name or value that cannot be written
// refuses the whole write.
using ProfileKeyValues = std::vector<std::pair<std::string, std::string>>;
[[nodiscard]] IoStatus WritePrivateProfileStrings(const std::string& path, const std::string& section,
                                                  const ProfileKeyValues& keys);

// The lock file beside the settings file that every write holds.
std::string ProfileLockPath(const std::string& path);

// Removes a section (its first occurrence: header, keys and the lines up to the next header)
// under the lock, as WritePrivateProfileStringA with a null key does. A file left with nothing
// but blank lines is removed, and its lock file with it.
enum class ProfileRemoval { Nothing, Section, SectionAndFile };
[[nodiscard]] IoStatus DeletePrivateProfileSection(const std::string& path, const std::string& section,
                                                   ProfileRemoval* removal);

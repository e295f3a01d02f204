#pragma once

#include "common/platform/IoStatus.h"

#include <string>

// The settings file: "[section]" headers and "key=value" lines (UTF-8), read and written with
// the behaviour of the Windows private-profile functions that the program uses. Lines it does
// not understand, other sections and other keys are kept as they are; new keys are appended
// to their section in the order first written. Every write is a read-modify-write under an
// exclusive lock of the file (a lock file beside it) and replaces the file atomically.
//
// Section and key names compare case-insensitively in ASCII, as Windows does.

// The default location: $XDG_CONFIG_HOME/Videvuva.ini, $XDG_CONFIG_HOME defaulting to ~/.config.
std::string ProfilePath(const std::string& fileName);

// GetPrivateProfileIntA: missing file, section or key, or an empty value, gives `def`; otherwise
// the value is read as Windows reads it (leading blanks skipped, an optional sign, an optional
// "0x" for hexadecimal, digits up to the first other character, no digits -> 0, overflow wraps
// to 32 bits). Of duplicate sections or keys the first one counts, for writing too.
int GetPrivateProfileInt(const std::string& path, const std::string& section, const std::string& key, int def);

// GetPrivateProfileStringA for one key: `def` when missing.
std::string GetPrivateProfileString(const std::string& path, const std::string& section, const std::string& key,
                                    const std::string& def);

// WritePrivateProfileStringA with a non-null value: creates file, section or key as needed.
[[nodiscard]] IoStatus WritePrivateProfileString(const std::string& path, const std::string& section,
                                                 const std::string& key, const std::string& value);

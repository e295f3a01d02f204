#pragma once

#include "common/platform/IoStatus.h"

#include <cstdint>
#include <string>

// The version record an executable of the project carries, read by the version-installation
// layer to decide whether an installed copy is newer. It is a text in the file's read-only
// data: a marker, then "version=A.B.C.D;language=XXXX;codepage=N;type=T;" and a NUL. Files
// without such a record (help, text) have no version.
struct VersionStamp {
    std::uint16_t version[4] = {0, 0, 0, 0};
    std::uint16_t language = 0;  // language identifier, 0x0411 for Japanese
    std::uint16_t codePage = 0;  // 932
    std::string type;            // "app" for a program

    // The four parts as one number, so that versions compare in order.
    std::uint64_t Number() const;
    bool operator==(const VersionStamp&) const = default;
};

#define VV_VERSION_STAMP_MARKER "\x7fVVSTAMP\x7f"

// Puts a version record into the executable that this expands in, e.g.
// VV_DEFINE_VERSION_STAMP("2.10.0.0", "0411", "932", "app"). `used` keeps it in the file.
#define VV_DEFINE_VERSION_STAMP(version, language, codepage, type)                                                     \
    [[gnu::used]] static const char g_versionStamp[] =                                                                 \
        VV_VERSION_STAMP_MARKER "version=" version ";language=" language ";codepage=" codepage ";type=" type ";"

// The record as it stands in a file, with its marker and final NUL.
std::string FormatVersionStamp(const VersionStamp& stamp);

// Parses what follows the marker (up to the NUL); false when it is not a whole record.
bool ParseVersionStamp(const std::string& text, VersionStamp* out);

// Looks for the first valid record in the file at `path`. *found says whether there was one;
// the status fails only when the file cannot be read.
IoStatus ReadVersionStamp(const std::string& path, VersionStamp* out, bool* found);

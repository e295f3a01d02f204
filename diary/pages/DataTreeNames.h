#pragma once

#include "common/platform/FileSystem.h"

#include <string>
#include <string_view>

// The names of the data tree below a data folder (the page files' paths are PagePath's):
//   level 0, the data folder: year folders (2001);
//   level 1, a year folder: month folders (01 .. 12) and holiday files (03.hol);
//   level 2, a month folder: day files (15.pla, 15.dia).
//
// Two walks read the tree, each with its own rule, and the rules differ at the edges:
//   the search's index of days (IsWantedEntry, IsDateName) counts only ASCII digits, takes the
//   year 0000 and a day file named by its two digits alone ("05"), and no holiday files;
//   import and export (IsDateFolder, IsDateFile) read a number as ReadNumber does, so " 999",
//   "+001" and "12ab" are years and "1x.pla" a day file, but not 0000 or a 2-byte day file.
// DataTreeNames_test holds one table with both answers for every name.
class DataTreeNames {
public:
    // Reads a number from the start of `text`: white space skipped, an optional sign, then
    // decimal digits up to the first other character. False when no digit comes.
    static bool ReadNumber(std::string_view text, int* value);

    // Import and export. A year folder (level 0: 4 bytes, a number >= 1) or month folder
    // (level 1: 2 bytes, 1 .. 12).
    static bool IsDateFolder(int nLevel, const DirEntry& entry);
    // A holiday file (level 1) or day file (level 2): a regular file of a 6-byte name whose
    // first 2 bytes read as a month (1 .. 12) or a day (1 .. 31). The extension is not looked at.
    static bool IsDateFile(int nLevel, const DirEntry& entry);

    // The search's index. Levels 0 and 1 take folders, level 2 regular files (what stands in
    // for the archive attribute here).
    static bool IsWantedEntry(int nLevel, const DirEntry& entry);
    // Whether a name (its bytes) names a year (exactly 4 ASCII digits), a month (2 digits,
    // 1..12) or a day file (2 or 6 bytes, the first 2 digits of 1..31; the 4 behind them are
    // not looked at and are cut off, so *strName becomes the two digits).
    static bool IsDateName(int nLevel, std::string* strName);
};

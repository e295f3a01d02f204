#pragma once

#include "common/platform/IoStatus.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Makes a data folder that looks like years of real use, the same for the same options:
// plans and diary pages on most days (code page 932: kanji, kana, half-width katakana,
// ASCII, CR LF), some days without pages, a few empty pages and a few of about 20 KB,
// holiday files for some months, and a few stray files that are not part of the tree
// (notes.txt, 2001x/, a month folder 13/).
struct DataGenOptions {
    std::string folder;  // made when missing; existing files of the same names are replaced
    int years = 30;      // the standard size
    std::uint64_t seed = 1;
    int firstYear = 1995;
};

struct DataGenStats {
    std::size_t pages = 0;  // page files written (empty ones included)
    std::size_t emptyPages = 0;
    std::size_t bigPages = 0;  // pages of 20 KB or more
    std::size_t holidayFiles = 0;
    std::size_t strayFiles = 0;
    std::size_t bytes = 0;  // bytes of all files written
};

IoStatus GenerateDataFolder(const DataGenOptions& options, DataGenStats* stats);

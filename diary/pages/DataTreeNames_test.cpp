#include "diary/pages/DataTreeNames.h"

#include "common/platform/Cp932.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DataTreeNames, NumbersAreReadAsScanfReadsThem) {
    struct Case {
        const char* text;
        bool read;
        int value;
    };
    const Case cases[] = {
        {"2001", true, 2001}, {"12ab", true, 12}, {" 7", true, 7},   {"\t\n9", true, 9},
        {"+3", true, 3},      {"-04", true, -4},  {"0000", true, 0}, {"x1", false, 0},
        {"", false, 0},       {"-", false, 0},    {"+ 1", false, 0}, {"..", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int v = -99;
        EXPECT_EQ(DataTreeNames::ReadNumber(c.text, &v), c.read);
        if (c.read) {
            EXPECT_EQ(v, c.value);
        }
    }
}

std::string Cp932(const char* utf8) {
    std::string bytes;
    EXPECT_TRUE(Cp932FromUtf8(utf8, &bytes)) << utf8;
    return bytes;
}

// Every name with both walks' answers: whether import and export copy the entry, and the key
// the search's index takes from it ("" when it takes none).
TEST(DataTreeNames, WhatEachWalkTakesFromTheTree) {
    enum Kind { Folder, File, Other };
    struct Case {
        int level;
        std::string name;
        Kind kind;
        bool copied;      // IsDateFolder for a folder, IsDateFile for a file
        const char* key;  // IsWantedEntry and IsDateName, the name as shortened
    };
    const Case cases[] = {
        // Year folders.
        {0, "2001", Folder, true, "2001"},
        {0, "0001", Folder, true, "0001"},
        {0, "9999", Folder, true, "9999"},
        {0, "0000", Folder, false, "0000"},  // the index takes year 0000, the copy does not
        {0, "12ab", Folder, true, ""},       // the copy reads a number where the index wants digits
        {0, "20a1", Folder, true, ""},
        {0, " 999", Folder, true, ""},
        {0, "+001", Folder, true, ""},
        {0, "-001", Folder, false, ""},
        {0, "temp", Folder, false, ""},
        {0, "2001x", Folder, false, ""},
        {0, "20011", Folder, false, ""},
        {0, "201", Folder, false, ""},
        {0, Cp932("２００１"), Folder, false, ""},  // full-width digits are not digits
        {0, "2001", File, false, ""},
        {0, "15.pla", File, false, ""},
        // Month folders and holiday files.
        {1, "01", Folder, true, "01"},
        {1, "03", Folder, true, "03"},
        {1, "12", Folder, true, "12"},
        {1, "1x", Folder, true, ""},
        {1, "13", Folder, false, ""},
        {1, "00", Folder, false, ""},
        {1, "3", Folder, false, ""},
        {1, "012", Folder, false, ""},
        {1, "..", Folder, false, ""},
        {1, "03.hol", File, true, ""},  // holiday files are copied, never indexed
        {1, "12.hol", File, true, ""},
        {1, "13.hol", File, false, ""},
        {1, "15.pla", File, false, ""},
        {1, "03.hol", Other, false, ""},
        // Day files.
        {2, "15.pla", File, true, "15"},
        {2, "01.dia", File, true, "01"},
        {2, "31.dia", File, true, "31"},
        {2, "15.txt", File, true, "15"},  // the four bytes behind the digits are not looked at
        {2, "30abcd", File, true, "30"},
        {2, "05", File, false, "05"},  // a 2-byte day file: the index takes it, the copy does not
        {2, "1x.pla", File, true, ""},
        {2, " 5.pla", File, true, ""},
        {2, "0a.pla", File, false, ""},
        {2, "00.pla", File, false, ""},
        {2, "32.dia", File, false, ""},
        {2, "5.pla", File, false, ""},
        {2, "015.dia", File, false, ""},
        {2, "05.pl", File, false, ""},
        {2, "05.plan", File, false, ""},
        {2, "05x", File, false, ""},
        {2, "15", Folder, false, ""},
        {2, "15.dia", Other, false, ""},
        // Nothing below a month.
        {3, "15.dia", File, false, ""},
        {3, "05", File, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + c.name + " " + std::to_string(c.kind));
        const DirEntry entry{c.name, c.kind == Folder, c.kind == File};
        EXPECT_EQ(DataTreeNames::IsDateFolder(c.level, entry), c.copied && c.kind == Folder);
        EXPECT_EQ(DataTreeNames::IsDateFile(c.level, entry), c.copied && c.kind == File);
        std::string name = c.name;
        const bool indexed = DataTreeNames::IsWantedEntry(c.level, entry) && DataTreeNames::IsDateName(c.level, &name);
        EXPECT_EQ(indexed ? name : std::string(), c.key);
    }
}

TEST(DataTreeNames, TheIndexWantsFoldersAboveAndFilesBelow) {
    const DirEntry folder{"x", true, false}, file{"x", false, true}, other{"x", false, false};
    EXPECT_TRUE(DataTreeNames::IsWantedEntry(0, folder));
    EXPECT_TRUE(DataTreeNames::IsWantedEntry(1, folder));
    EXPECT_FALSE(DataTreeNames::IsWantedEntry(2, folder));
    EXPECT_FALSE(DataTreeNames::IsWantedEntry(0, file));
    EXPECT_FALSE(DataTreeNames::IsWantedEntry(1, file));
    EXPECT_TRUE(DataTreeNames::IsWantedEntry(2, file));
    for (int level = 0; level < 3; ++level) EXPECT_FALSE(DataTreeNames::IsWantedEntry(level, other));
}

}  // namespace

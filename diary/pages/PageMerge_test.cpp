#include "diary/pages/PageMerge.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

struct ThreeWayCase {
    const char* name;
    std::string base;
    std::string mine;
    std::string theirs;
    std::string merged;
    bool bothChanged;
};

// "\x82\xa0" is HIRAGANA LETTER A in code page 932: lines are bytes, never decoded.
const ThreeWayCase kThreeWay[] = {
    {"nothing changed", "a\r\nb\r\n", "a\r\nb\r\n", "a\r\nb\r\n", "a\r\nb\r\n", false},
    {"only mine changed", "a\r\nb\r\n", "a\r\nB\r\n", "a\r\nb\r\n", "a\r\nB\r\n", false},
    {"only theirs changed", "a\r\nb\r\n", "a\r\nb\r\n", "a\r\nB\r\n", "a\r\nB\r\n", false},
    {"both append", "a\r\n", "a\r\nmine\r\n", "a\r\ntheirs\r\n", "a\r\ntheirs\r\nmine\r\n", true},
    {"both append to a page that had none", "", "mine\r\n", "theirs\r\n", "theirs\r\nmine\r\n", true},
    {"both append the same line", "a\r\n", "a\r\nx\r\n", "a\r\nx\r\n", "a\r\nx\r\n", false},
    {"edits of different lines", "a\r\nb\r\nc\r\nd\r\n", "A\r\nb\r\nc\r\nd\r\n", "a\r\nb\r\nc\r\nD\r\n",
     "A\r\nb\r\nc\r\nD\r\n", false},
    {"edits of adjacent lines", "a\r\nb\r\n", "A\r\nb\r\n", "a\r\nB\r\n", "A\r\nB\r\n", false},
    {"insertion before a line the other side edited", "a\r\nb\r\n", "a\r\nnew\r\nb\r\n", "a\r\nB\r\n",
     "a\r\nnew\r\nB\r\n", false},
    {"the same line edited twice", "a\r\nb\r\nc\r\n", "a\r\nmine\r\nc\r\n", "a\r\ntheirs\r\nc\r\n",
     "a\r\ntheirs\r\nmine\r\nc\r\n", true},
    {"the same line edited alike", "a\r\nb\r\n", "a\r\nB\r\n", "a\r\nB\r\n", "a\r\nB\r\n", false},
    {"deleted here, edited there", "a\r\nb\r\nc\r\n", "a\r\nc\r\n", "a\r\nB\r\nc\r\n", "a\r\nB\r\nc\r\n", true},
    {"edited here, deleted there", "a\r\nb\r\nc\r\n", "a\r\nB\r\nc\r\n", "a\r\nc\r\n", "a\r\nB\r\nc\r\n", true},
    {"deleted here, untouched there", "a\r\nb\r\nc\r\n", "a\r\nc\r\n", "a\r\nb\r\nc\r\n", "a\r\nc\r\n", false},
    {"deleted there, untouched here", "a\r\nb\r\nc\r\n", "a\r\nb\r\nc\r\n", "a\r\nc\r\n", "a\r\nc\r\n", false},
    // The other device stores LF: the lines are the same, and each keeps the bytes of the
    // side it comes from.
    {"CR LF against LF", "a\r\nb\r\n", "a\r\nb\r\nmine\r\n", "a\nb\n", "a\nb\nmine\r\n", false},
    {"CR LF against LF, both appended", "a\r\n", "a\r\nmine\r\n", "a\ntheirs\n", "a\ntheirs\nmine\r\n", true},
    {"last line without a line end gets one", "a", "a\r\nmine", "a\r\ntheirs", "a\r\ntheirs\r\nmine", true},
    {"theirs ends without a line end", "a\r\n", "a\r\nmine\r\n", "a\r\nb", "a\r\nb\r\nmine\r\n", true},
    {"double-byte text", "\x82\xa0\r\n", "\x82\xa0\r\n\x82\xa2\r\n", "\x82\xa4\r\n\x82\xa0\r\n",
     "\x82\xa4\r\n\x82\xa0\r\n\x82\xa2\r\n", false},
    // Not code page 932, with a NUL: still merged as bytes, nothing of either side lost.
    {"theirs undecodable", "a\r\n", "a\r\nmine\r\n", "a\r\n\x81\x7f\xff\0z\r\n"s, "a\r\n\x81\x7f\xff\0z\r\nmine\r\n"s, true},
    // Emptied there, lines added here: the lines the user left as they were go with the other
    // side's deletion, what the user added stays. (A file deleted there is the saving page's
    // case: it writes the user's page whole.)
    {"theirs emptied, mine appended", "a\r\nb\r\n", "a\r\nb\r\nmine\r\n", "", "mine\r\n", false},
};

TEST(PageMergeTest, ThreeWayTable) {
    for (const ThreeWayCase& c : kThreeWay) {
        const PageMergeResult r = MergePageLines(c.base, c.mine, c.theirs);
        EXPECT_EQ(r.bytes, c.merged) << c.name;
        EXPECT_EQ(r.bothChanged, c.bothChanged) << c.name;
    }
}

// Every line of mine and theirs that is not a base line one of them deleted is in the result,
// whatever the two did: many edits at once over a longer page.
TEST(PageMergeTest, NoLineOfEitherSideIsLost) {
    std::string base, mine, theirs;
    for (int i = 0; i < 200; ++i) {
        const std::string line = "line " + std::to_string(i) + "\r\n";
        base += line;
        mine += i % 7 == 0 ? "mine " + std::to_string(i) + "\r\n" : line;
        theirs += i % 5 == 0 ? "theirs " + std::to_string(i) + "\r\n" : line;
        if (i % 11 == 0) theirs += "new " + std::to_string(i) + "\r\n";
    }
    const std::string merged = MergePageLines(base, mine, theirs).bytes;
    for (int i = 0; i < 200; ++i) {
        const std::string n = std::to_string(i);
        if (i % 7 == 0) {
            EXPECT_NE(merged.find("mine " + n + "\r\n"), std::string::npos) << i;
        }
        if (i % 5 == 0) {
            EXPECT_NE(merged.find("theirs " + n + "\r\n"), std::string::npos) << i;
        }
        if (i % 11 == 0) {
            EXPECT_NE(merged.find("new " + n + "\r\n"), std::string::npos) << i;
        }
        if (i % 7 != 0 && i % 5 != 0) {
            EXPECT_NE(merged.find("line " + n + "\r\n"), std::string::npos) << i;
        }
        if (i % 35 != 0 && (i % 7 == 0 || i % 5 == 0)) {
            EXPECT_EQ(merged.find("line " + n + "\r\n"), std::string::npos) << i;
        }
    }
}

// Pages too long to compare line by line in the middle still keep every line of both sides.
TEST(PageMergeTest, HugeMiddleKeepsBothSides) {
    std::string base, mine, theirs;
    for (int i = 0; i < 3000; ++i) {
        base += "b" + std::to_string(i) + "\n";
        mine += "m" + std::to_string(i) + "\n";
        theirs += "t" + std::to_string(i) + "\n";
    }
    const PageMergeResult r = MergePageLines(base, mine, theirs);
    EXPECT_TRUE(r.bothChanged);
    EXPECT_EQ(r.bytes, theirs + mine);
}

struct TwoWayCase {
    const char* name;
    std::string page;
    std::string copy;
    std::string merged;
    bool added;
};

const TwoWayCase kTwoWay[] = {
    {"same text", "a\r\nb\r\n", "a\r\nb\r\n", "a\r\nb\r\n", false},
    {"copy has a line more at the end", "a\r\n", "a\r\nb\r\n", "a\r\nb\r\n", true},
    {"copy has a line in the middle", "a\r\nc\r\n", "a\r\nb\r\nc\r\n", "a\r\nb\r\nc\r\n", true},
    {"copy lacks a line of the page", "a\r\nb\r\nc\r\n", "a\r\nc\r\n", "a\r\nb\r\nc\r\n", false},
    {"both have their own line there", "a\r\npage\r\n", "a\r\ncopy\r\n", "a\r\npage\r\ncopy\r\n", true},
    {"moved line not added twice", "b\r\na\r\n", "a\r\nb\r\n", "b\r\na\r\n", false},
    {"empty lines come only with added lines", "a\r\nb\r\n", "a\r\n\r\nb\r\n", "a\r\nb\r\n", false},
    {"empty line between added lines", "a\r\n", "a\r\nx\r\n\r\ny\r\n", "a\r\nx\r\n\r\ny\r\n", true},
    {"empty page", "", "x\n", "x\n", true},
    {"page without a last line end", "a", "a\r\nb\r\n", "a\r\nb\r\n", true},
};

TEST(PageMergeTest, ConflictCopyTable) {
    for (const TwoWayCase& c : kTwoWay) {
        const PageMergeResult r = MergeConflictCopy(c.page, c.copy);
        EXPECT_EQ(r.bytes, c.merged) << c.name;
        EXPECT_EQ(r.bothChanged, c.added) << c.name;
    }
}

}  // namespace

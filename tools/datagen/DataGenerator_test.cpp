/*
 * Runs the generator into temporary folders and judges the result from what is on disk. Each test
 * calls the fixture's Generate, which reads the finished tree back into a map from relative path
 * to bytes. One test compares whole maps across seeds; the other sorts the entries by the shape of
 * their path and checks formats, proportions and the reported statistics.
 */
#include "tools/datagen/DataGenerator.h"

#include "testing/TestDir.h"
#include "diary/calendar/HolidayStore.h"
#include "diary/pages/PageText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Directories get a trailing slash and empty contents, so empty ones still take part in
// comparisons and cannot be confused with empty files.
std::map<std::string, std::string> ReadTree(const std::string& root) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string name = e.path().lexically_relative(root).string();
        if (e.is_directory()) {
            files[name + "/"] = "";
            continue;
        }
        std::ifstream in(e.path(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        files[name] = s.str();
    }
    return files;
}

class DataGeneratorTest : public ::testing::Test {
protected:
    // Runs within one test need different names, since they share m_dir. A failed status is only
    // an EXPECT because ASSERT cannot be used in a function that returns a value.
    std::map<std::string, std::string> Generate(const std::string& name, std::uint64_t seed, DataGenStats* stats) {
        DataGenOptions options;
        options.folder = m_dir / name;
        options.years = 3;
        options.seed = seed;
        options.firstYear = 1999;
        IoStatus status = GenerateDataFolder(options, stats);
        EXPECT_TRUE(status.ok()) << status.Message();
        return ReadTree(options.folder);
    }
    TestDir m_dir;
};

TEST_F(DataGeneratorTest, TheSameSeedGivesTheSameFolder) {
    DataGenStats a, b, c;
    const auto first = Generate("a", 7, &a);
    EXPECT_EQ(first, Generate("b", 7, &b));
    EXPECT_NE(first, Generate("c", 8, &c));
    EXPECT_EQ(a.bytes, b.bytes);
}

TEST_F(DataGeneratorTest, TheFolderLooksLikeRealUse) {
    DataGenStats stats;
    const auto files = Generate("d", 1, &stats);
    std::size_t pages = 0, crlf = 0, halfWidth = 0, kanji = 0, big = 0, empty = 0, holidays = 0;
    // Three years from 1999 include 29 February 2000, which this leaves out; the bounds below are
    // therefore 1095 and 2190.
    const std::size_t days = 365 * 3;
    for (const auto& [name, bytes] : files) {
        // "1999/01/02.pla" has 14 characters. The length test must come first to make the indexing
        // valid, and the month test keeps files under "1999/13/" out of the page count.
        const bool page = name.size() == 14 && name[4] == '/' && name[7] == '/' && name.substr(5, 2) <= "12" &&
                          (name.ends_with(".pla") || name.ends_with(".dia"));
        if (page) {
            ++pages;
            PageText text;
            text.SetFileBytes(bytes);
            EXPECT_FALSE(text.IsReadOnly()) << name << ": " << text.ReadOnlyReason();
            crlf += bytes.find("\r\n") != std::string::npos;
            halfWidth += text.EditText().find_first_of(u"ｱｶｷｻｺﾃﾊﾐﾚ") != std::u16string::npos;
            kanji += text.EditText().find_first_of(u"日会予表") != std::u16string::npos;
            big += bytes.size() >= 20 * 1024;
            empty += bytes.empty();
            // Visits each LF and requires a CR just before it; i > 0 guards a page that starts
            // with LF.
            for (std::size_t i = bytes.find('\n'); i != std::string::npos; i = bytes.find('\n', i + 1)) {
                ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << name << " has a line end other than CR LF";
            }
        } else if (name.ends_with(".hol")) {
            ++holidays;
            EXPECT_EQ(name.size(), 11u) << name;
            // Records are four bytes, two digits and CR LF, such as "15\r\n".
            for (std::size_t i = 0; i < bytes.size(); i += 4) {
                const int day = ParseTwoDigits(std::string_view(bytes).substr(i, 2));
                EXPECT_TRUE(day >= 1 && day <= 31) << name;
                EXPECT_EQ(bytes.substr(i + 2, 2), "\r\n") << name;
            }
        }
    }
    EXPECT_EQ(pages, stats.pages);
    EXPECT_GT(pages, days);  // most days have pages of both kinds
    EXPECT_LT(pages, 2 * days);
    EXPECT_GT(crlf, pages / 2);
    EXPECT_GT(halfWidth, 0u);
    EXPECT_GT(kanji, pages / 2);
    EXPECT_GE(big, 1u);
    EXPECT_GT(empty, 0u);
    EXPECT_EQ(big, stats.bigPages);
    EXPECT_EQ(empty, stats.emptyPages);
    EXPECT_EQ(holidays, stats.holidayFiles);
    EXPECT_GT(holidays, 0u);
    // Stray entries that are not diary data; the trailing slash matches ReadTree's keys for
    // directories.
    EXPECT_TRUE(files.count("notes.txt"));
    EXPECT_TRUE(files.count("2001x/"));
    EXPECT_TRUE(files.count("1999/13/"));
}

}  // namespace

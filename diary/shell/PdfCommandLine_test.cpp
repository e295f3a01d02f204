/*
 * Feeds argument lists to ParsePdfCommandLine without starting the program. One test checks the
 * defaults and the options that override them; the other runs a table of refused command lines and
 * looks for a telling part of each message.
 */
#include "diary/shell/PdfCommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Puts a program name in front, since the parser skips the first argument. The pointers lead into
// the strings of the local copy, so that vector must not change once they are collected.
bool Parse(std::vector<std::string> args, PdfCommand* command, std::string* error) {
    args.insert(args.begin(), "videvuva");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return ParsePdfCommandLine(static_cast<int>(argv.size()), argv.data(), command, error);
}

TEST(PdfCommandLine, ReadsEveryOption) {
    PdfCommand c;
    std::string error;
    // Only the required options are given, so the layout, paper, content and orientation below are
    // the defaults.
    ASSERT_TRUE(Parse({"--pdf", "out.pdf", "--from", "2026-01-01", "--to", "2026-12-31"}, &c, &error)) << error;
    EXPECT_EQ(c.output, "out.pdf");
    EXPECT_EQ(c.request.layout, SheetLayout::Week);
    EXPECT_EQ(c.request.paper, PaperSize::A4);
    EXPECT_EQ(c.request.content, PrintContent::Both);
    EXPECT_FALSE(c.request.landscape);
    // The key is the date's digits as one number: 2026-01-01 gives 20260101.
    EXPECT_EQ(DayKey(c.request.from), 20260101);
    EXPECT_EQ(DayKey(c.request.to), 20261231);

    // The options come in another order, with the last day before the first. In the British change
    // of calendar 2 September 1752 was followed directly by the 14th, so this range is two days
    // long.
    ASSERT_TRUE(Parse({"--layout", "month", "--paper", "B5", "--landscape", "--include", "diary", "--to",
                       "1752-09-14", "--from", "1752-09-02", "--pdf", "a.pdf"},
                      &c, &error))
        << error;
    EXPECT_EQ(c.request.layout, SheetLayout::Month);
    EXPECT_EQ(c.request.paper, PaperSize::B5);
    EXPECT_EQ(c.request.content, PrintContent::Diary);
    EXPECT_TRUE(c.request.landscape);
    EXPECT_EQ(c.request.to.DayNumber(), 14);
}

struct Refused {
    std::vector<std::string> args;
    const char* message;  // a part of the Japanese message
};

TEST(PdfCommandLine, RefusesWithAJapaneseMessage) {
    const std::vector<std::string> range = {"--from", "2026-01-01", "--to", "2026-01-31"};
    // Adds the extra arguments to a complete, valid command line, so they are the only possible
    // reason for the refusal.
    const auto with = [&range](std::vector<std::string> more) {
        std::vector<std::string> all = {"--pdf", "out.pdf"};
        all.insert(all.end(), range.begin(), range.end());
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    // Among the dates, 1752-09-05 falls in the days the calendar change skipped, 2026/01/01 has
    // the wrong separators, and 10000-01-01 has a year of five digits.
    const Refused cases[] = {
        {{"--pdf", "out.pdf", "--from", "2026-02-30", "--to", "2026-03-01"}, "日付が不正です: 2026-02-30"},
        {{"--pdf", "out.pdf", "--from", "1752-09-05", "--to", "1752-09-30"}, "日付が不正です: 1752-09-05"},
        {{"--pdf", "out.pdf", "--from", "2026/01/01", "--to", "2026-03-01"}, "日付が不正です: 2026/01/01"},
        {{"--pdf", "out.pdf", "--from", "2026-01-01", "--to", "10000-01-01"}, "日付が不正です: 10000-01-01"},
        {{"--pdf", "out.pdf", "--from", "2026-01-02", "--to", "2026-01-01"}, "範囲が空です"},
        {{"--pdf", "out.pdf", "--from", "2026-01-02"}, "--from と --to"},
        {{"--from", "2026-01-01", "--to", "2026-01-02"}, "--pdf の後に"},
        {{"--pdf"}, "--pdf の後に値がありません"},
        {with({"--layout", "year"}), "--layout は day, week, month"},
        {with({"--paper", "Letter"}), "--paper は A4, B5, A5"},
        {with({"--include", "all"}), "--include は plans, diary, both"},
        {with({"--portrait"}), "知らない引数です: --portrait"},
    };
    for (const Refused& c : cases) {
        PdfCommand command;
        std::string error;
        EXPECT_FALSE(Parse(c.args, &command, &error)) << c.message;
        // A part of the message is enough, so the rest of the wording can change without breaking
        // the table.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

}  // namespace

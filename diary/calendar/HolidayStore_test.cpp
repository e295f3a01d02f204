/*
 * Checks how holiday marks pass between a month's text file, the bit set a grid holds and the
 * holiday flag of a single day. The conversions are tested on their own; the other tests go
 * through real files, typically loading a month, toggling marks, saving and comparing the bytes on
 * disk. Paths are relative, so the fixture makes its data folder the working directory before a
 * test touches a file. The later tests make reads or writes fail, or change the file between load
 * and save, to pin down what a save may overwrite.
 */
#include "diary/calendar/HolidayStore.h"

#include "common/platform/FileSystem.h"
#include "testing/TestDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Every test runs in a fresh data folder of its own.
class HolidayStoreTest : public ::testing::Test {
protected:
    // The store builds relative paths such as "2001/02.hol", so the working directory decides
    // which files a test reads and writes.
    void SetUp() override {
        ASSERT_TRUE(m_dir.ok());
        m_dir.SetXdgEnvironment();
        m_oldDir = fs::current_path();
        fs::current_path(m_dir.Path());
    }
    // Turns off a write fault that a failed assertion may have left on, then leaves the data
    // folder while m_dir still exists.
    void TearDown() override {
        InjectWriteFaultForTesting(0);
        fs::current_path(m_oldDir);
    }
    static void Write(const std::string& path, const std::string& bytes) { TestDir::WriteBytes(path, bytes); }
    static std::string Read(const std::string& path) { return TestDir::ReadBytes(path); }
    static CalDate Day(int y, int m, int d) {
        CalDate date;
        date.Set(y, m, d);
        return date;
    }
    // Turns marked positions into day numbers, so expectations read as calendar days: in September
    // 1752 positions 6 and 13 come out as 17 and 24.
    static std::vector<int> MarkedDays(const MonthHolidays& h) {
        std::vector<int> days;
        for (int p = 1; p <= h.monthLength(); ++p) {
            if (h.IsMarked(p)) {
                days.push_back(DayNumberFromIndex(p, h.isSep1752()));
            }
        }
        return days;
    }

    TestDir m_dir;
    fs::path m_oldDir;
};

TEST(HolidayConversions, DayNumbersAndPositions) {
    struct Case {
        int position, isSep1752, number;
    };
    // In September 1752 position 3 is the 14th (3 + 11) and position 19 the 30th, so that month
    // has 19 positions. Each row is checked in both directions.
    const Case cases[] = {
        {1, 0, 1}, {3, 0, 3}, {31, 0, 31}, {1, 1, 1}, {2, 1, 2}, {3, 1, 14}, {6, 1, 17}, {19, 1, 30},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DayNumberFromIndex(c.position, c.isSep1752), c.number) << c.position;
        EXPECT_EQ(DayIndexFromNumber(c.number, c.isSep1752), c.position) << c.number;
    }
    // The days that month skipped give 0, which is no position, so a file line naming one marks
    // nothing. In other months the same numbers are their own positions.
    for (int n = 3; n <= 13; ++n) {
        EXPECT_EQ(DayIndexFromNumber(n, 1), 0) << n;
        EXPECT_EQ(DayIndexFromNumber(n, 0), n) << n;
    }
}

TEST(HolidayConversions, ParseTwoDigits) {
    struct Case {
        const char* line;
        int value;
    };
    // The digits count by place: "7" is 7 tens and no units, hence 70, while " 5" and "x5" have no
    // tens and give 5. Characters after the second are not looked at.
    const Case cases[] = {
        {"07", 7}, {"7", 70},  {"", 0},   {"31", 31},  {"99", 99},      {"05x", 5},
        {"x5", 5}, {"5x", 50}, {" 5", 5}, {"123", 12}, {"\x93\xfa", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseTwoDigits(c.line), c.value) << '"' << c.line << '"';
    }
}

TEST(HolidayConversions, PathHasFourDigitYearAndTwoDigitMonth) {
    EXPECT_EQ(HolidayPath(2001, 2), "2001/02.hol");
    EXPECT_EQ(HolidayPath(1752, 9), "1752/09.hol");
    EXPECT_EQ(HolidayPath(999, 12), "0999/12.hol");
    EXPECT_EQ(HolidayPath(1, 1), "0001/01.hol");
}

// Sundays come from the weekday of the 1st, with Sunday as 0. February 2001 starts on a Thursday
// (4), so position 4 is the first with (4 + p - 1) % 7 == 0.
TEST_F(HolidayStoreTest, WithoutFileTheSundaysAreMarked) {
    MonthHolidays h;
    h.LoadHolidays(Day(2001, 2, 1));
    EXPECT_EQ(MarkedDays(h), (std::vector<int>{4, 11, 18, 25}));
    EXPECT_FALSE(h.dirty());
    EXPECT_EQ(h.path(), "2001/02.hol");

    // Loading into the same object also shows that the marks of February are dropped. 1 September
    // 1752 is a Tuesday (2), so position 6 is a Sunday (2 + 5 = 7), which is the 17th.
    h.LoadHolidays(Day(1752, 9, 1));
    EXPECT_EQ(MarkedDays(h), (std::vector<int>{17, 24}));
    EXPECT_TRUE(h.IsMarked(6));
    EXPECT_TRUE(h.IsMarked(13));
}

// What a file marks in the grid, and what the next write of that month holds.
TEST_F(HolidayStoreTest, FileLinesToggleAndUnknownLinesAreDroppedOnNextWrite) {
    struct Case {
        const char* name;
        int year, month;
        std::string file;
        std::vector<int> marked;
        int toggleDay;  // a day number to toggle before the write
        std::string written;
    };
    // For "05x" and "7" the lines parse as 5 and 70: day 5 is marked, 70 is outside February, and
    // toggling 5 leaves nothing to write. In April the line "31" is dropped because the month has
    // 30 days.
    const Case cases[] = {
        {"empty file: no holidays", 2001, 2, "", {}, 3, "03\r\n"},
        {"Sep 1752 line 05 ignored", 1752, 9, "05\r\n", {}, 14, "14\r\n"},
        {"out of range lines", 2001, 4, "32\r\n99\r\n00\r\n31\r\n10\r\n", {10}, 11, "10\r\n11\r\n"},
        {"a day listed twice ends unmarked", 2001, 2, "05\r\n05\r\n", {}, 6, "06\r\n"},
        {"three times is marked", 2001, 2, "05\r\n05\r\n05\r\n", {5}, 6, "05\r\n06\r\n"},
        {"first two characters count", 2001, 2, "05x\r\n7\r\n", {5}, 5, ""},
        {"LF alone and no last line end", 2001, 2, "20\n04\n11", {4, 11, 20}, 11, "04\r\n20\r\n"},
        {"unordered lines are written in day order", 2001, 3, "28\r\n02\r\n", {2, 28}, 15, "02\r\n15\r\n28\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(HolidayPath(c.year, c.month), c.file);
        MonthHolidays h;
        h.LoadHolidays(Day(c.year, c.month, 1));
        EXPECT_EQ(MarkedDays(h), c.marked);
        EXPECT_FALSE(h.dirty());
        // ToggleColour takes a position, not a day number: the 14th of September 1752 has to be
        // passed as 3.
        h.ToggleColour(DayIndexFromNumber(c.toggleDay, h.isSep1752()));
        EXPECT_TRUE(h.dirty());
        ASSERT_TRUE(h.SaveHolidays().ok());
        EXPECT_FALSE(h.dirty());
        EXPECT_EQ(Read(h.path()), c.written);
    }
}

TEST_F(HolidayStoreTest, September1752WithoutFileTurningOnThe14th) {
    MonthHolidays h;
    // The day given does not matter, for the load uses only the date's month data. Position 3, the
    // 14th, then joins the default Sundays 17 and 24.
    h.LoadHolidays(Day(1752, 9, 14));
    h.ToggleColour(3);
    ASSERT_TRUE(h.SaveHolidays().ok());
    EXPECT_EQ(Read("1752/09.hol"), "14\r\n17\r\n24\r\n");
}

TEST_F(HolidayStoreTest, WritesOnlyWhenDirtyAndMakesTheYearFolder) {
    MonthHolidays h;
    h.LoadHolidays(Day(2001, 2, 1));
    // A clean save returns before it touches the disk, so merely looking at a month leaves no year
    // folder behind.
    ASSERT_TRUE(h.SaveHolidays().ok());
    EXPECT_FALSE(fs::exists("2001"));

    h.ToggleColour(3);  // a Saturday
    ASSERT_TRUE(h.SaveHolidays().ok());
    EXPECT_EQ(Read("2001/02.hol"), "03\r\n04\r\n11\r\n18\r\n25\r\n");

    // A second save without a change leaves the file alone, even one edited meanwhile.
    Write("2001/02.hol", "09\r\n");
    ASSERT_TRUE(h.SaveHolidays().ok());
    EXPECT_EQ(Read("2001/02.hol"), "09\r\n");
}

TEST_F(HolidayStoreTest, EveryMarkOffLeavesAnEmptyFileThatMeansNoHolidays) {
    MonthHolidays h;
    h.LoadHolidays(Day(2001, 2, 1));
    for (int d : {4, 11, 18, 25}) {
        h.ToggleColour(d);
    }
    ASSERT_TRUE(h.SaveHolidays().ok());
    // The file has to exist although it holds no bytes: without it the next load would mark the
    // Sundays again.
    ASSERT_TRUE(fs::exists("2001/02.hol"));
    EXPECT_EQ(fs::file_size("2001/02.hol"), 0u);

    MonthHolidays again;
    again.LoadHolidays(Day(2001, 2, 1));
    EXPECT_TRUE(MarkedDays(again).empty());
    // The flag of a single day follows the same rule: an empty file that can be read makes even a
    // Sunday an ordinary day.
    CalDate sunday = Day(2001, 2, 4);
    ComputeHolidayFlag(sunday);
    EXPECT_EQ(sunday.holiday, 0);
}

TEST_F(HolidayStoreTest, PositionsOutsideTheMonthAreNotToggled) {
    MonthHolidays h;
    h.LoadHolidays(Day(2001, 4, 1));
    const uint32_t before = h.marks();
    h.ToggleColour(0);
    // April ends at position 30. Bit 31 would still fit in the mark word, so it is the month
    // length that has to stop this one.
    h.ToggleColour(31);
    h.ToggleColour(-3);
    EXPECT_EQ(h.marks(), before);
    EXPECT_FALSE(h.dirty());
}

TEST_F(HolidayStoreTest, FileWhereTheYearFolderShouldBeFailsAndStaysDirty) {
    // Reading below a plain file gives ENOTDIR, which counts as no file. The load therefore shows
    // the Sundays, and the save gets past its own read and fails only when it goes on to write.
    Write("2001", "not a folder");
    MonthHolidays h;
    h.LoadHolidays(Day(2001, 2, 1));
    h.ToggleColour(3);
    IoStatus status = h.SaveHolidays();
    EXPECT_FALSE(status.ok());
    EXPECT_EQ(status.code, ENOTDIR) << status.Message();
    EXPECT_FALSE(status.Message().empty());
    EXPECT_TRUE(h.dirty());
    EXPECT_EQ(Read("2001"), "not a folder");

    // The marks stayed dirty, so the same object can save again once the obstacle is gone, with no
    // reload and no second toggle.
    fs::remove("2001");
    ASSERT_TRUE(h.SaveHolidays().ok());
    EXPECT_FALSE(h.dirty());
    EXPECT_EQ(Read("2001/02.hol"), "03\r\n04\r\n11\r\n18\r\n25\r\n");
}

// As a user that permissions stop (root gives root up in a child): a holiday file that this
// user may not read or not write is never replaced.
TEST_F(HolidayStoreTest, AFileThisUserMayNotReadOrWriteIsKept) {
    // The read-only file passes the read, so the replace itself has to refuse it. The other two
    // already stop the save at its read, because EACCES does not count as a missing file.
    const std::pair<mode_t, const char*> cases[] = {{0444, "read-only"}, {0200, "write-only"}, {0, "no permissions"}};
    for (const auto& [mode, name] : cases) {
        SCOPED_TRACE(name);
        fs::remove_all("2001");
        Write("2001/02.hol", "05\r\n12\r\n");
        ASSERT_TRUE(TestDir::GiveToNonRoot("2001") && TestDir::GiveToNonRoot("2001/02.hol"));
        ASSERT_EQ(chmod("2001/02.hol", mode), 0);
        const int code = m_dir.RunAsNonRoot([] {
            MonthHolidays h;
            h.LoadHolidays(Day(2001, 2, 1));
            h.ToggleColour(6);
            const IoStatus status = h.SaveHolidays();
            // The result comes back as one number, so 254 stands for marks that went clean. EACCES
            // thus proves both the reason of the failure and that the change is still pending.
            return h.dirty() ? status.code : 254;
        });
        ASSERT_NE(code, 255) << "could not give up root";
        EXPECT_EQ(code, EACCES);
        struct stat st {};
        ASSERT_EQ(stat("2001/02.hol", &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
        chmod("2001/02.hol", 0644);
        EXPECT_EQ(Read("2001/02.hol"), "05\r\n12\r\n");
    }
}

// Once the file can be read, the days the user changed keep the marks they were given and the
// other days take theirs from the file, not from the Sundays shown meanwhile.
TEST_F(HolidayStoreTest, AFileThatCouldNotBeReadIsReadAgainBeforeTheWrite) {
    // A folder in the file's place makes the read fail with EISDIR even for root. That is not a
    // missing file, so the Sundays are shown but may not be written.
    fs::create_directories("2001/02.hol");
    MonthHolidays h;
    h.LoadHolidays(Day(2001, 2, 1));
    EXPECT_EQ(MarkedDays(h), (std::vector<int>{4, 11, 18, 25}));
    h.ToggleColour(4);  // a Sunday turned off
    h.ToggleColour(6);  // a Tuesday turned on
    IoStatus status = h.SaveHolidays();
    EXPECT_EQ(status.code, EISDIR) << status.Message();
    EXPECT_TRUE(h.dirty());
    EXPECT_TRUE(fs::is_directory("2001/02.hol"));

    fs::remove("2001/02.hol");
    Write("2001/02.hol", "04\r\n05\r\n12\r\n");
    // The changed days are 4 and 6, now off and on. The file's 4, 5 and 12 lose the 4, and the 6
    // is added, giving 5, 6 and 12. The Sundays 11, 18 and 25 were only defaults and drop out.
    status = h.SaveHolidays();
    ASSERT_TRUE(status.ok()) << status.Message();
    EXPECT_EQ(Read("2001/02.hol"), "05\r\n06\r\n12\r\n");
    EXPECT_EQ(MarkedDays(h), (std::vector<int>{5, 6, 12}));

    // A file that went away meanwhile: the marks as shown are written.
    fs::remove("2001/02.hol");
    fs::create_directories("2001/02.hol");
    // The new load makes the Sundays the starting marks again, so 6 is the only changed day from
    // here on.
    h.LoadHolidays(Day(2001, 2, 1));
    h.ToggleColour(6);
    EXPECT_FALSE(h.SaveHolidays().ok());
    fs::remove("2001/02.hol");
    // With no file left there is nothing to merge with, so the whole set shown is written: the
    // four Sundays and the 6th.
    ASSERT_TRUE(h.SaveHolidays().ok());
    EXPECT_EQ(Read("2001/02.hol"), "04\r\n06\r\n11\r\n18\r\n25\r\n");
}

// Another device marked and unmarked days of the month while it was shown here: its marks
// stay, except on the days changed here, which keep the marks given here.
TEST_F(HolidayStoreTest, MarksChangedElsewhereMergeAsSets) {
    fs::create_directories("2001");
    Write("2001/02.hol", "04\r\n11\r\n");
    MonthHolidays h;
    h.LoadHolidays(Day(2001, 2, 1));
    h.ToggleColour(20);  // on here
    h.ToggleColour(4);   // off here
    Write("2001/02.hol.other", "04\r\n07\r\n");  // 11 off, 7 on there
    // The rename puts a new file in place after the load, so the save can only learn of it by
    // reading again.
    fs::rename("2001/02.hol.other", "2001/02.hol");
    // Changed here are 4 and 20. Of the file's 4 and 7 only 7 is kept, and 20 is added. The 11th
    // was loaded as marked but not touched here, so its removal there wins.
    ASSERT_TRUE(h.SaveHolidays().ok());
    EXPECT_EQ(Read("2001/02.hol"), "07\r\n20\r\n");
    // The merged set also replaces the marks in memory, so the grid's data agrees with the file
    // after the save.
    EXPECT_EQ(MarkedDays(h), (std::vector<int>{7, 20}));
}

TEST_F(HolidayStoreTest, FullDiskKeepsTheOldFileAndTheChange) {
    Write("2001/02.hol", "04\r\n");
    MonthHolidays h;
    h.LoadHolidays(Day(2001, 2, 1));
    h.ToggleColour(5);
    InjectWriteFaultForTesting(ENOSPC, 2);
    IoStatus status = h.SaveHolidays();
    InjectWriteFaultForTesting(0);
    EXPECT_EQ(status.code, ENOSPC) << status.Message();
    EXPECT_TRUE(h.dirty());
    EXPECT_EQ(Read("2001/02.hol"), "04\r\n");
    // The failed save did not move the loaded marks forward, so day 5 still counts as changed here
    // and is merged into the old file's 4.
    ASSERT_TRUE(h.SaveHolidays().ok());
    EXPECT_EQ(Read("2001/02.hol"), "04\r\n05\r\n");
}

TEST_F(HolidayStoreTest, ComputeHolidayFlagComparesWholeLines) {
    struct Case {
        const char* name;
        const char* file;  // null: no file
        int year, month, day;
        int holiday;
    };
    // The flag compares whole lines with the two-digit day, unlike a month load. "05x" marks the
    // 5th in a grid but does not set its flag, and a day listed twice is unmarked in a grid but
    // still flagged here.
    const Case cases[] = {
        {"no file, Sunday", nullptr, 2001, 2, 4, 1},
        {"no file, Saturday", nullptr, 2001, 2, 3, 0},
        {"no file, Sep 1752 Sunday 17th", nullptr, 1752, 9, 17, 1},
        {"listed", "04\r\n05\r\n", 2001, 2, 5, 1},
        {"listed with LF alone", "05\n", 2001, 2, 5, 1},
        {"listed last without line end", "04\r\n05", 2001, 2, 5, 1},
        {"Sunday not listed", "05\r\n", 2001, 2, 4, 0},
        {"empty file", "", 2001, 2, 4, 0},
        {"listed twice is still a holiday", "05\r\n05\r\n", 2001, 2, 5, 1},
        {"a longer line is not the day", "05x\r\n", 2001, 2, 5, 0},
        {"a single digit is not the day", "5\r\n", 2001, 2, 5, 0},
        {"Sep 1752 by day number", "14\r\n", 1752, 9, 14, 1},
        {"Sep 1752 position is not the number", "03\r\n", 1752, 9, 14, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the year folder with the previous case's file, so that a case without a file
        // really finds none.
        fs::remove_all(fs::path(HolidayPath(c.year, c.month)).parent_path());
        if (c.file) {
            Write(HolidayPath(c.year, c.month), c.file);
        }
        CalDate date = Day(c.year, c.month, c.day);
        // Starting from the opposite value shows that the call writes the flag in both directions,
        // clearing it as well as setting it.
        date.holiday = 1 - c.holiday;
        ComputeHolidayFlag(date);
        EXPECT_EQ(date.holiday, c.holiday);
    }
}

}  // namespace

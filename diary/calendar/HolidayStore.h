#pragma once

#include "common/platform/IoStatus.h"
#include "diary/calendar/CalDate.h"
#include "diary/calendar/HolidayFileCache.h"

#include <cstdint>
#include <string>
#include <string_view>

// The holiday file of a month, "%04d/%02d.hol": one "%02d" day number a line, CR LF, in day
// order. No file means the Sundays; an empty file means no holidays at all.

// Day number of a position: September 1752 skips the 3rd to the 13th.
int DayNumberFromIndex(int position, int isSep1752);
// Position of a day number; 0 for the days that September 1752 does not have.
int DayIndexFromNumber(int number, int isSep1752);
// 10 * d0 + d1 of the line's first two characters; a missing or non-digit character counts 0.
int ParseTwoDigits(std::string_view line);
// "2001/02.hol"; the year folder is the first 4 characters.
std::string HolidayPath(int year, int month);

// The holiday marks of one month, as a month grid holds them.
class MonthHolidays {
public:
    // Reads the month's file: every line toggles the day it names (so a day listed twice
    // ends unmarked), lines naming no day of the month are ignored. Without a readable file
    // the Sundays are marked. Leaves the marks clean. With `files`, the file is read through it.
    void LoadHolidays(const CalDate& month, HolidayFileCache* files = nullptr);
    // Writes the file when a mark changed since the last load or save: the year folder, then
    // an atomic replace. A failure keeps the marks dirty and says what failed and why.
    // A file that is there but could not be read at the load is never replaced (its days
    // would become the Sundays): the save reads it again and fails with that read's failure
    // while it still cannot be read. Once it can, the days whose marks were changed keep the
    // marks they were given and every other day takes its mark from the file.
    [[nodiscard]] IoStatus SaveHolidays();
    void ToggleColour(int position);  // 1..monthLength; others are ignored
    bool IsMarked(int position) const;
    bool dirty() const { return m_bDirty; }
    const std::string& path() const { return m_strHolPath; }

    int year() const { return m_nYear; }
    int month() const { return m_nMonth; }
    int monthLength() const { return m_nMonthLength; }
    int isSep1752() const { return m_isSep1752; }
    uint32_t marks() const { return m_marks; }  // bit p for position p

    // The file's bytes for the current marks.
    std::string FileText() const;

private:
    uint32_t MarksOfFile(std::string_view text) const;

    uint32_t m_marks = 0;
    uint32_t m_loadedMarks = 0;  // as the last load or save left them
    IoStatus m_readFailure;      // of the last load, when a file was there but could not be read
    bool m_bDirty = false;
    int m_nYear = 0;
    int m_nMonth = 0;
    int m_nMonthLength = 0;
    int m_isSep1752 = 0;
    std::string m_strHolPath;
};

// Sets date.holiday: with a readable holiday file, whether one whole line equals the day's
// "%02d" (byte for byte); without one, whether the day is a Sunday. With `files`, the file is
// read through it.
void ComputeHolidayFlag(CalDate& date, HolidayFileCache* files = nullptr);

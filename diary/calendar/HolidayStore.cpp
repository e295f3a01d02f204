#include "diary/calendar/HolidayStore.h"

#include "common/platform/FileSystem.h"
#include "common/platform/MbString.h"

#include <cerrno>
#include <cstdio>

namespace {

// Calls fn(line) for each line of a text file as a text-mode line reader hands it over:
// split at LF, a CR before the LF dropped, a last line without line end included. A line
// is read into a C string, so it ends at its first NUL.
template <class Fn> void ForEachLine(std::string_view text, Fn fn) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) {
            end = text.size();
        } else if (end > start && text[end - 1] == '\r') {
            --end;
        }
        std::string_view line = text.substr(start, end - start);
        line = line.substr(0, line.find('\0'));
        if (!fn(line)) {
            return;
        }
        start = next;
    }
}

std::string TwoDigits(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

// A missing file, or a file where the year folder should be: the month has no file.
bool IsNoFile(const IoStatus& status) {
    return status.code == ENOENT || status.code == ENOTDIR;
}

IoStatus ReadHolidayFile(const std::string& path, std::string* text, HolidayFileCache* files) {
    return files ? files->Read(path, text) : ReadWholeFile(path, text);
}

}  // namespace

int DayNumberFromIndex(int position, int isSep1752) {
    return isSep1752 && position > 2 ? position + 11 : position;
}

int DayIndexFromNumber(int number, int isSep1752) {
    if (!isSep1752 || number < 3) {
        return number;
    }
    return number <= 13 ? 0 : number - 11;
}

int ParseTwoDigits(std::string_view line) {
    auto digit = [&](std::size_t i) { return i < line.size() && line[i] >= '0' && line[i] <= '9' ? line[i] - '0' : 0; };
    return 10 * digit(0) + digit(1);
}

std::string HolidayPath(int year, int month) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d/%02d.hol", year, month);
    return buf;
}

void MonthHolidays::LoadHolidays(const CalDate& month, HolidayFileCache* files) {
    m_nYear = month.year;
    m_nMonth = month.month;
    m_nMonthLength = month.monthLength;
    m_isSep1752 = month.isSep1752;
    m_strHolPath = HolidayPath(month.year, month.month);
    m_marks = 0;
    m_bDirty = false;
    m_readFailure = IoStatus::Success();

    std::string text;
    const IoStatus status = ReadHolidayFile(m_strHolPath, &text, files);
    if (status.ok()) {
        m_marks = MarksOfFile(text);
    } else {
        if (!IsNoFile(status)) m_readFailure = status;
        for (int p = 1; p <= m_nMonthLength; ++p) {
            if ((month.firstWeekday + p - 1) % 7 == 0) {
                m_marks |= 1u << p;
            }
        }
    }
    m_loadedMarks = m_marks;
}

uint32_t MonthHolidays::MarksOfFile(std::string_view text) const {
    uint32_t marks = 0;
    ForEachLine(text, [&](std::string_view line) {
        int p = DayIndexFromNumber(ParseTwoDigits(line), m_isSep1752);
        if (p >= 1 && p <= m_nMonthLength) {
            marks ^= 1u << p;
        }
        return true;
    });
    return marks;
}

std::string MonthHolidays::FileText() const {
    std::string text;
    for (int p = 1; p <= m_nMonthLength; ++p) {
        if (IsMarked(p)) {
            text += TwoDigits(DayNumberFromIndex(p, m_isSep1752));
            text += "\r\n";
        }
    }
    return text;
}

IoStatus MonthHolidays::SaveHolidays() {
    if (!m_bDirty) {
        return IoStatus::Success();
    }
    // The file is read again, for it may have been unreadable at the load or written since by
    // another device: the days whose marks were changed here keep the marks given them, every
    // other day takes its mark from the file (the marks merge as sets).
    std::string text;
    const IoStatus read = ReadWholeFile(m_strHolPath, &text);
    if (read.ok()) {
        const uint32_t changed = m_marks ^ m_loadedMarks;
        m_marks = (MarksOfFile(text) & ~changed) | (m_marks & changed);
    } else if (!IsNoFile(read)) {
        return read;
    }
    m_readFailure = IoStatus::Success();
    IoStatus status = CreateFolder(m_strHolPath.substr(0, 4));
    if (status.ok()) {
        status = ReplaceFileAtomically(m_strHolPath, FileText());
    }
    if (status.ok()) {
        m_bDirty = false;
        m_loadedMarks = m_marks;
    }
    return status;
}

void MonthHolidays::ToggleColour(int position) {
    if (position < 1 || position > m_nMonthLength || position > 31) {
        return;
    }
    m_marks ^= 1u << position;
    m_bDirty = true;
}

bool MonthHolidays::IsMarked(int position) const {
    return position >= 1 && position <= 31 && (m_marks >> position & 1u) != 0;
}

void ComputeHolidayFlag(CalDate& date, HolidayFileCache* files) {
    std::string text;
    if (!ReadHolidayFile(HolidayPath(date.year, date.month), &text, files).ok()) {
        date.holiday = date.Weekday() == 0 ? 1 : 0;
        return;
    }
    const std::string key = TwoDigits(date.DayNumber());
    date.holiday = 0;
    ForEachLine(text, [&](std::string_view line) {
        if (MbsCmp(line, key) == 0) {
            date.holiday = 1;
            return false;
        }
        return true;
    });
}

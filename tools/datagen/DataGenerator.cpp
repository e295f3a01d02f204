/*
 * Fills a folder with generated diary data from a seed. GenerateDataFolder builds a Generator,
 * whose Run converts the phrase tables to code page 932, walks the years, months and days, and
 * adds the stray files last. File and folder steps pass an IoStatus up, and the first failure ends
 * the run, leaving what was already written. The choices all draw from one random stream, so
 * adding, removing or moving a single draw changes what is generated after it.
 */
#include "tools/datagen/DataGenerator.h"

#include "common/platform/Cp932.h"
#include "common/platform/FileSystem.h"
#include "diary/calendar/CalDate.h"
#include "diary/calendar/HolidayStore.h"
#include "diary/pages/PageFile.h"
#include "diary/pages/PaneKind.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace {

// splitmix64: the same numbers on every machine for the same seed.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // n must be above 0, since it is the divisor; the result is 0 to n - 1.
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
    // Takes one draw whatever p is; Percent(2) is true for 0 and 1 out of 0 to 99.
    bool Percent(int p) { return Below(100) < p; }

private:
    std::uint64_t m_state;
};

// Phrases in UTF-8, turned into code page 932 once. They mix kanji, kana, half-width
// katakana (ｶﾀｶﾅ), full-width signs and ASCII, and several hold trail bytes 0x5C (表, 予, ソ).
const char* const kPlanItems[] = {
    "会議",
    "打ち合わせ (本社 3F)",
    "歯医者",
    "ｶｲｷﾞ",
    "買い物: 牛乳、卵、パン",
    "図書館へ本を返す",
    "田中さんと昼食",
    "プロジェクト締切",
    "ﾐｰﾃｨﾝｸﾞ",
    "電話: 03-1234-5678",
    "ジム",
    "散髪",
    "銀行振込 ￥12,000",
    "予定表の確認",
    "ソフトの更新",
    "友人の誕生日",
    "資料作成①②",
    "出張～大阪",
    "review meeting",
    "call Mr. Smith",
    "ﾚﾎﾟｰﾄ提出",
    "※ 傘を持っていく",
};
const char* const kDiarySentences[] = {
    "今日は晴れ。",
    "朝から雨が降っていた。",
    "久しぶりに友人と会った。",
    "夕食はカレーライス。",
    "ｺｰﾋｰを飲みながら本を読んだ。",
    "駅前の桜が満開だった。",
    "仕事が忙しくて疲れた。",
    "明日は早起きしなければならない。",
    "Walked 5 km in the park.",
    "映画「七人の侍」を観た。",
    "気温 28℃、蒸し暑い。",
    "新しいﾊﾟｿｺﾝを買った。",
    "母から電話があった。",
    "ﾃﾞｰﾀのﾊﾞｯｸｱｯﾌﾟを取った。",
    "表示の不具合を直した。",
    "能力試験の結果が届いた。",
    "ソースコードを読み返す。",
    "風が強い一日。",
    "庭の手入れをした。",
    "Read two chapters tonight.",
    "夜は静かだった。",
    "郵便局で荷物を受け取る。",
};
// Two of the nine entries are empty, so about 2 in 9 plan lines have no time; the others carry the
// space that parts them from the plan.
const char* const kTimes[] = {"", "", "09:00 ", "09:30 ", "10:00 ", "11:15 ", "13:00 ", "15:30 ", "18:45 "};

struct Vocabulary {
    std::vector<std::string> plans, sentences, times;
};

// Keeps the table's order, which matters because Pick chooses by index. A phrase that cannot be
// converted is named in the failure.
IoStatus Convert(const char* const* from, std::size_t count, std::vector<std::string>* to) {
    for (std::size_t i = 0; i < count; ++i) {
        std::string bytes;
        if (!Cp932FromUtf8(from[i], &bytes)) {
            return IoStatus::Failure(EILSEQ, "convert", from[i]);
        }
        to->push_back(std::move(bytes));
    }
    return IoStatus::Success();
}

IoStatus WriteFile(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        return IoStatus::Failure(errno, "open", path);
    }
    std::size_t done = 0;
    // write may take only part of the bytes, so the loop goes on from done. An empty page skips
    // the loop and stays the zero-length file that open made.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            // close may overwrite errno, so the write's error is kept first.
            const int code = errno;
            ::close(fd);
            return IoStatus::Failure(code, "write", path);
        }
        done += static_cast<std::size_t>(n);
    }
    // Some file systems report a failed write only at close.
    if (::close(fd) != 0) {
        return IoStatus::Failure(errno, "close", path);
    }
    return IoStatus::Success();
}

class Generator {
public:
    Generator(const DataGenOptions& options, DataGenStats* stats)
        : m_options(options), m_stats(stats), m_random(options.seed) {}

    IoStatus Run() {
        IoStatus status = Convert(kPlanItems, std::size(kPlanItems), &m_words.plans);
        if (status.ok()) status = Convert(kDiarySentences, std::size(kDiarySentences), &m_words.sentences);
        if (status.ok()) status = Convert(kTimes, std::size(kTimes), &m_words.times);
        if (status.ok()) status = CreateFolder(m_options.folder);
        // Years are held to 1 to 9999: 1995 with 30 years ends at 2024, and -2 with 5 years leaves
        // 1 and 2.
        const int lastYear = std::min(9999, m_options.firstYear + m_options.years - 1);
        for (int year = std::max(1, m_options.firstYear); status.ok() && year <= lastYear; ++year) {
            status = Year(year);
        }
        if (status.ok()) status = Strays();
        return status;
    }

private:
    std::string Under(const std::string& relative) const { return m_options.folder + "/" + relative; }

    // Counts before writing, so the totals match the folder only when the run succeeds.
    IoStatus Put(const std::string& relative, const std::string& bytes) {
        m_stats->bytes += bytes.size();
        return WriteFile(Under(relative), bytes);
    }

    IoStatus Year(int year) {
        // WriteFile makes no folders, so this must come before the year's files. The name is the
        // first four characters of a holiday path.
        IoStatus status = CreateFolder(Under(HolidayPath(year, 1).substr(0, 4)));
        for (int month = 1; status.ok() && month <= 12; ++month) {
            status = Month(year, month);
        }
        return status;
    }

    IoStatus Month(int year, int month) {
        CalDate first;
        first.Set(year, month, 1);
        // Seven characters cover year, slash and month, as in 1995/01.
        IoStatus status = CreateFolder(Under(PagePath(first, "pla").substr(0, 7)));
        if (status.ok() && m_random.Percent(8)) {
            status = Holidays(first);
        }
        // A quiet month now and then: few pages.
        const int busy = m_random.Percent(10) ? 30 : 90;
        for (int position = 1; status.ok() && position <= first.monthLength; ++position) {
            CalDate day = first;
            day.SetDayIndex(position);
            // At 90 percent, a day gets plans with a chance of 0.90 x 0.85 = 76.5 percent and a
            // diary page with 67.5; a day that passes here can still get neither.
            if (!m_random.Percent(busy)) {
                continue;  // a day without pages
            }
            if (m_random.Percent(85)) status = Page(day, KindPlans);
            if (status.ok() && m_random.Percent(75)) status = Page(day, KindDiary);
        }
        return status;
    }

    IoStatus Holidays(const CalDate& first) {
        MonthHolidays holidays;
        holidays.LoadHolidays(first);  // no file in the new folder yet: the Sundays
        // Draws 0 to 3 toggles, possibly of the same day twice; with 0 the file is still written.
        for (int i = m_random.Below(4); i > 0; --i) {
            holidays.ToggleColour(1 + m_random.Below(first.monthLength));
        }
        ++m_stats->holidayFiles;
        return Put(holidays.path(), holidays.FileText());
    }

    IoStatus Page(const CalDate& day, int kind) {
        std::string text;
        // Raised before the tests below, so pages count from 1 and the big ones fall on 17, 2020,
        // 4023 and so on, unless the 2 percent draw makes that page empty first.
        ++m_stats->pages;
        if (m_random.Percent(2)) {
            ++m_stats->emptyPages;
        } else if (m_stats->pages % 2003 == 17) {
            // Ends with the first line that reaches 20480 bytes. A plans page gets diary lines
            // here too.
            while (text.size() < 20 * 1024) {
                text += DiaryLine();
                text += "\r\n";
            }
            ++m_stats->bigPages;
        } else {
            text = kind == KindPlans ? Plans() : Diary();
        }
        return Put(PagePath(day, PaneExtension(kind)), text);
    }

    std::string Plans() {
        std::string text;
        const int lines = 1 + m_random.Below(5);
        for (int i = 0; i < lines; ++i) {
            if (i > 0) text += "\r\n";
            text += Pick(m_words.times) + Pick(m_words.plans);
        }
        // About 3 in 10 plans pages lack a final line end, so both forms occur.
        if (m_random.Percent(70)) text += "\r\n";
        return text;
    }

    std::string DiaryLine() {
        std::string line;
        // The count, 1 to 4, is drawn once. Sentences are joined without a separator, and the
        // caller adds the line end.
        for (int i = 1 + m_random.Below(4); i > 0; --i) {
            line += Pick(m_words.sentences);
        }
        return line;
    }

    std::string Diary() {
        std::string text;
        const int lines = 1 + m_random.Below(6);
        for (int i = 0; i < lines; ++i) {
            // About 15 percent of the breaks are doubled, leaving an empty line between
            // paragraphs.
            if (i > 0) text += m_random.Percent(15) ? "\r\n\r\n" : "\r\n";
            text += DiaryLine();
        }
        if (m_random.Percent(60)) text += "\r\n";
        return text;
    }

    // The list must not be empty; Run fills all three before the first page. The reference stays
    // valid because they do not change afterwards.
    const std::string& Pick(const std::vector<std::string>& from) {
        return from[static_cast<std::size_t>(m_random.Below(static_cast<int>(from.size())))];
    }

    // Files and folders that a real data folder gathers beside the tree.
    IoStatus Strays() {
        std::string notes;
        Cp932FromUtf8("メモ: バックアップは月に一度。\r\n", &notes);
        IoStatus status = Put("notes.txt", notes);
        if (status.ok()) status = CreateFolder(Under("2001x"));
        if (status.ok()) status = CreateFolder(Under("2001x/01"));
        if (status.ok()) status = Put("2001x/01/01.pla", Pick(m_words.plans));
        char year[16];
        // Uses Run's lower bound, so month 13 lands in the first generated year; firstYear 0 gives
        // 0001.
        std::snprintf(year, sizeof year, "%04d", std::max(1, m_options.firstYear));
        if (status.ok()) status = CreateFolder(Under(std::string(year) + "/13"));
        if (status.ok()) status = Put(std::string(year) + "/13/01.pla", Pick(m_words.plans));
        // Counts the three files, not their folders, and only once all are written.
        if (status.ok()) m_stats->strayFiles += 3;
        return status;
    }

    // A reference, not a copy: the options must outlive the Generator.
    const DataGenOptions& m_options;
    DataGenStats* m_stats;
    Random m_random;
    Vocabulary m_words;
};

}  // namespace

// stats may be null; otherwise it is reset, so repeated calls do not add up.
IoStatus GenerateDataFolder(const DataGenOptions& options, DataGenStats* stats) {
    DataGenStats local;
    DataGenStats* out = stats ? stats : &local;
    *out = DataGenStats();
    return Generator(options, out).Run();
}

// A page or holiday file is either the old one or the new one, whole, whatever happens to
// the process or the disk while it is written.

#include "diary/calendar/HolidayStore.h"
#include "diary/pages/PageDocument.h"
#include "testing/PageTestSupport.h"

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>

namespace fs = std::filesystem;

namespace {

// The page of generation n: a header line naming n, then n-dependent filler, so that a torn
// or mixed file cannot pass for a whole one.
std::u16string Generation(int n, std::size_t lines) {
    std::u16string text = u"世代 " + std::u16string(1, static_cast<char16_t>(u'0' + n % 10)) + u" ";
    for (char c : std::to_string(n)) {
        text += static_cast<char16_t>(c);
    }
    text += u'\n';
    for (std::size_t i = 0; i < lines; ++i) {
        text += u"日記の行 ｶﾀｶﾅ abc ";
        text += static_cast<char16_t>(u'A' + (n + i) % 26);
        text += u'\n';
    }
    return text;
}

// Which generation a file's bytes are, or -1 when they are no whole generation.
int WhichGeneration(const std::string& bytes, std::size_t lines) {
    PageText text;
    text.SetFileBytes(bytes);
    const std::u16string t = text.EditText();
    const std::size_t space = t.find(u' ', 3);
    if (t.size() < 4 || space == std::u16string::npos) {
        return -1;
    }
    int n = 0;
    for (std::size_t i = space + 1; i < t.size() && t[i] != u'\n'; ++i) {
        if (t[i] < u'0' || t[i] > u'9') {
            return -1;
        }
        n = n * 10 + (t[i] - u'0');
    }
    std::string expected;
    text.BytesFromEditText(Generation(n, lines), &expected);
    return bytes == expected ? n : -1;
}

class PageDurabilityTest : public DataFolderTest {
protected:
    // The temporary files of saves of 2001/02/05.dia, finished or not.
    static int TemporaryFiles() {
        int n = 0;
        for (const auto& e : fs::directory_iterator("2001/02")) {
            n += e.path().filename().string().rfind(".05.dia.", 0) == 0;
        }
        return n;
    }
};

TEST_F(PageDurabilityTest, AKilledWriterLeavesTheOldOrTheNewPageWhole) {
    constexpr std::size_t kLines = 8000;  // about 200 KB a page
    const CalDate day = Day(2001, 2, 5);
    {
        PageDocument doc;
        doc.LoadPage(day, "dia");
        ASSERT_TRUE(doc.SavePage(Generation(0, kLines)).ok());
    }
    std::uint32_t seed = 2024;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    int last = 0;
    int advanced = 0;
    int duringWrites = 0;
    for (int kill = 0; kill < 40; ++kill) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves ever newer generations until it is killed.
            PageDocument doc;
            for (int n = last + 1;; ++n) {
                doc.LoadPage(day, "dia");
                if (!doc.SavePage(Generation(n, kLines)).ok()) {
                    _exit(3);
                }
            }
        }
        if (kill % 8 == 7) {
            // Now and then the kill waits for a new generation to be in place, so that kills
            // land after finished saves too however slow the machine is.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (WhichGeneration(ReadBytes("2001/02/05.dia"), kLines) <= last &&
                   std::chrono::steady_clock::now() < until) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(next() % 30000));
        }
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own: " << status;

        const int n = WhichGeneration(ReadBytes("2001/02/05.dia"), kLines);
        ASSERT_GE(n, last) << "after kill " << kill << " the page is not a whole generation";
        // A kill during a write leaves its temporary file; the next save removes it.
        const int temporaries = TemporaryFiles();
        EXPECT_LE(temporaries, 1) << "after kill " << kill;
        duringWrites += temporaries;
        advanced += n > last;
        last = n;
    }
    // The kills landed while saves were done and while they were under way.
    EXPECT_GT(advanced, 0);

    RecordProperty("kills_during_a_write", duringWrites);
    PageDocument doc;
    doc.LoadPage(day, "dia");
    ASSERT_TRUE(doc.SavePage(Generation(last + 1, kLines)).ok());
    EXPECT_EQ(Tree(), "2001/\n2001/02/\n2001/02/05.dia\n");
}

// A small file system of its own that runs out of space, mounted in a private mount
// namespace so that nothing outside the test sees it.
class FullDiskTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        if (geteuid() != 0) {
            GTEST_SKIP() << "mounting a small tmpfs needs root; the injected failures of "
                            "PageDocumentTest cover a full disk otherwise";
        }
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            GTEST_SKIP() << "no private mount namespace: " << std::strerror(errno);
        }
        fs::create_directory("small");
        if (mount("vv-small", "small", "tmpfs", 0, "size=64k") != 0) {
            GTEST_SKIP() << "tmpfs: " << std::strerror(errno);
        }
        m_bMounted = true;
        fs::current_path("small");
    }
    void TearDown() override {
        fs::current_path(m_dir / "data");
        if (m_bMounted) {
            umount2("small", MNT_DETACH);
        }
        DataFolderTest::TearDown();
    }
    // Fills the file system; returns the bytes written.
    static std::size_t Fill() {
        const std::string block(4096, 'f');
        std::size_t total = 0;
        FILE* f = std::fopen("filler", "wb");
        if (!f) {
            return 0;
        }
        setvbuf(f, nullptr, _IONBF, 0);
        while (std::fwrite(block.data(), 1, block.size(), f) == block.size()) {
            total += block.size();
        }
        std::fclose(f);
        return total;
    }
    bool m_bMounted = false;
};

TEST_F(FullDiskTest, SavesFailWithTheReasonAndLeaveTheOldFilesWhole) {
    const CalDate day = Day(2001, 2, 5);
    PageDocument doc;
    doc.LoadPage(day, "pla");
    ASSERT_TRUE(doc.SavePage(u"古いページ").ok());
    MonthHolidays holidays;
    holidays.LoadHolidays(day);
    holidays.ToggleColour(5);
    ASSERT_TRUE(holidays.SaveHolidays().ok());
    const std::string oldPage = ReadBytes("2001/02/05.pla");
    const std::string oldHolidays = ReadBytes("2001/02.hol");
    const std::string treeBefore = Tree();

    ASSERT_GT(Fill(), 0u);
    const std::u16string big(20000, u'字');
    IoStatus status = doc.SavePage(big);
    EXPECT_EQ(status.code, ENOSPC) << status.Message();
    EXPECT_EQ(ReadBytes("2001/02/05.pla"), oldPage);
    holidays.ToggleColour(6);
    status = holidays.SaveHolidays();
    EXPECT_EQ(status.code, ENOSPC) << status.Message();
    EXPECT_TRUE(holidays.dirty());
    EXPECT_EQ(ReadBytes("2001/02.hol"), oldHolidays);
    // No half-written temporary file stays behind.
    EXPECT_EQ(Tree(), treeBefore + "filler\n");

    fs::remove("filler");
    ASSERT_TRUE(doc.SavePage(big).ok());
    ASSERT_TRUE(holidays.SaveHolidays().ok());
    EXPECT_EQ(ReadBytes("2001/02.hol"), "04\r\n05\r\n06\r\n11\r\n18\r\n25\r\n");
    EXPECT_EQ(ReadBytes("2001/02/05.pla").size(), 40000u);
}

}  // namespace

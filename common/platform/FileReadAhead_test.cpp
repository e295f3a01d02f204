#include "common/platform/FileReadAhead.h"

#include "common/platform/FileSystem.h"
#include "testing/TestDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace {

class FileReadAheadTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.ok()); }

    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(m_dir / name, std::ios::binary) << bytes;
    }
    std::string Read(FileReadAhead& ahead, const std::string& name, IoStatus* status = nullptr) {
        std::size_t length = 99;
        bool waited = true;
        const IoStatus read = ahead.Read(m_dir / name, &m_buffer, &length, &waited);
        // Every file here was just written, so the page cache holds it.
        EXPECT_FALSE(waited) << name;
        if (status) *status = read;
        return std::string(m_buffer.data(), length);
    }
    static std::size_t OpenFiles() {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
        return n;
    }

    TestDir m_dir;
    std::vector<char> m_buffer;
};

}  // namespace

// Each file of the announced order gives its bytes; one that cannot be read fails at its turn
// as a direct read fails, and the files after it are still read.
TEST_F(FileReadAheadTest, FilesReadInTheAnnouncedOrderGiveTheirBytesOrTheirFailure) {
    Write("a", "first");
    Write("b", "");
    Write("d", std::string(70000, 'd'));
    ASSERT_EQ(mkfifo((m_dir / "fifo").c_str(), 0600), 0);
    const std::size_t before = OpenFiles();
    FileReadAhead ahead;
    for (const char* name : {"a", "missing", "b", "fifo", "d"}) ahead.Ahead(m_dir / name);
    EXPECT_EQ(ahead.Pending(), 5u);
    EXPECT_EQ(OpenFiles(), before + 3);  // a, b and d

    IoStatus status;
    EXPECT_EQ(Read(ahead, "a", &status), "first");
    EXPECT_TRUE(status.ok());
    EXPECT_EQ(Read(ahead, "missing", &status), "");
    EXPECT_EQ(status.code, ENOENT);
    EXPECT_EQ(status.step, "open");
    EXPECT_EQ(Read(ahead, "b", &status), "");
    EXPECT_TRUE(status.ok());
    Read(ahead, "fifo", &status);
    std::vector<char> direct;
    std::size_t length = 0;
    const IoStatus directStatus = ReadWholeFileInto(m_dir / "fifo", &direct, &length);
    EXPECT_EQ(status.code, directStatus.code);
    EXPECT_EQ(status.step, directStatus.step);
    EXPECT_EQ(Read(ahead, "d", &status), std::string(70000, 'd'));
    EXPECT_EQ(ahead.Pending(), 0u);
    EXPECT_EQ(OpenFiles(), before);
}

// Another order than the announced one still reads the right file, and lets go of the rest.
TEST_F(FileReadAheadTest, AReadOutOfOrderReadsTheFileItselfAndEmptiesTheQueue) {
    Write("a", "A");
    Write("b", "B");
    const std::size_t before = OpenFiles();
    FileReadAhead ahead;
    ahead.Ahead(m_dir / "a");
    ahead.Ahead(m_dir / "b");
    EXPECT_EQ(Read(ahead, "b"), "B");
    EXPECT_EQ(ahead.Pending(), 0u);
    EXPECT_EQ(OpenFiles(), before);
    EXPECT_EQ(Read(ahead, "a"), "A");
}

// A file opened ahead is read as it was at its opening; the queue closes its files when cleared
// and when it goes.
TEST_F(FileReadAheadTest, AFileIsReadAsItWasWhenItWasOpenedAhead) {
    Write("page", "old");
    const std::size_t before = OpenFiles();
    {
        FileReadAhead ahead;
        ahead.Ahead(m_dir / "page");
        Write("page.new", "new");
        std::filesystem::rename(m_dir / "page.new", m_dir / "page");
        EXPECT_EQ(Read(ahead, "page"), "old");
        EXPECT_EQ(Read(ahead, "page"), "new");
        ahead.Ahead(m_dir / "page");
        ahead.Clear();
        EXPECT_EQ(OpenFiles(), before);
        ahead.Ahead(m_dir / "page");
    }
    EXPECT_EQ(OpenFiles(), before);
}

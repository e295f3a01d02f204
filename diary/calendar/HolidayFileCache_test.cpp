#include "diary/calendar/HolidayFileCache.h"

#include "common/platform/FileSystem.h"
#include "testing/TestDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

// A clock ten seconds on: every file read counts as settled since its last change.
long long Later() {
    return WallClockNs() + 10'000'000'000LL;
}

class HolidayFileCacheTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.ok()); }
    std::string Path() const { return m_dir / "2001/03.hol"; }
    std::string Read(HolidayFileCache& files) {
        std::string text;
        EXPECT_TRUE(files.Read(Path(), &text).ok());
        return text;
    }
    // Waits out a tick of the kernel's clock, so that the next write has another change time.
    static void NextTick() { std::this_thread::sleep_for(std::chrono::milliseconds(30)); }

    TestDir m_dir;
};

TEST_F(HolidayFileCacheTest, AnUnchangedFileIsReadOnce) {
    TestDir::WriteBytes(Path(), "04\r\n11\r\n");
    HolidayFileCache files(Later);
    EXPECT_EQ(Read(files), "04\r\n11\r\n");
    EXPECT_EQ(Read(files), "04\r\n11\r\n");
    EXPECT_EQ(files.FileReads(), 1u);
    files.Forget();
    EXPECT_EQ(Read(files), "04\r\n11\r\n");
    EXPECT_EQ(files.FileReads(), 2u);
}

// Written in place with the same size (another copy of the program, a copy keeping the
// modification time) or replaced by a rename (a sync tool, the program's own save).
TEST_F(HolidayFileCacheTest, AChangedFileIsReadAgain) {
    TestDir::WriteBytes(Path(), "04\r\n11\r\n");
    HolidayFileCache files(Later);
    EXPECT_EQ(Read(files), "04\r\n11\r\n");
    NextTick();
    TestDir::WriteBytes(Path(), "05\r\n12\r\n");
    EXPECT_EQ(Read(files), "05\r\n12\r\n");
    ASSERT_TRUE(ReplaceFileAtomically(Path(), "06\r\n13\r\n").ok());
    EXPECT_EQ(Read(files), "06\r\n13\r\n");
    EXPECT_EQ(files.FileReads(), 3u);
}

// Two writes within one tick may leave the same change time: a file read within moments of
// its last change is not kept, so the second write is seen.
TEST_F(HolidayFileCacheTest, AFileJustWrittenIsNotKept) {
    TestDir::WriteBytes(Path(), "04\r\n11\r\n");
    HolidayFileCache files;
    EXPECT_EQ(Read(files), "04\r\n11\r\n");
    TestDir::WriteBytes(Path(), "05\r\n12\r\n");
    EXPECT_EQ(Read(files), "05\r\n12\r\n");
    EXPECT_EQ(files.FileReads(), 2u);
}

TEST_F(HolidayFileCacheTest, AMissingFileFailsAsItsReadAndIsLookedForAgain) {
    HolidayFileCache files(Later);
    std::string text, direct;
    const IoStatus status = files.Read(Path(), &text);
    const IoStatus expected = ReadWholeFile(Path(), &direct);
    EXPECT_FALSE(status.ok());
    EXPECT_EQ(status.code, ENOENT);
    EXPECT_EQ(status.code, expected.code);
    EXPECT_EQ(status.step, expected.step);
    // Not opened again while it is still missing; seen as soon as it is there.
    text = "left";
    const IoStatus again = files.Read(Path(), &text);
    EXPECT_EQ(again.code, ENOENT);
    EXPECT_EQ(again.step, expected.step);
    EXPECT_EQ(text, "");
    EXPECT_EQ(files.FileReads(), 1u);
    TestDir::WriteBytes(Path(), "04\r\n");
    EXPECT_EQ(Read(files), "04\r\n");
    EXPECT_EQ(files.FileReads(), 2u);
    // And missing again once removed.
    ASSERT_EQ(::unlink(Path().c_str()), 0);
    EXPECT_EQ(files.Read(Path(), &text).code, ENOENT);
}

TEST_F(HolidayFileCacheTest, ALargeFileIsNotKept) {
    const std::string large(5000, '1');
    TestDir::WriteBytes(Path(), large);
    HolidayFileCache files(Later);
    EXPECT_EQ(Read(files), large);
    EXPECT_EQ(Read(files), large);
    EXPECT_EQ(files.FileReads(), 2u);
}

}  // namespace

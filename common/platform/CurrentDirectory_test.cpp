/*
 * Checks the reading of the working directory and the section name, partly against real
 * directories. The working directory belongs to the whole process, so the tests that change it go
 * back to the old one before they check what they read.
 */
#include "common/platform/CurrentDirectory.h"

#include "testing/TestDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(CurrentDirectory, SectionNameIsTheLastComponent) {
    const std::pair<std::string, std::string> cases[] = {
        {"/home/u/Videvuva", "Videvuva"},
        {"/", ""},
        {"/data/日記", "日記"},
        {"/a/表", "表"},
    };
    for (const auto& [path, section] : cases) EXPECT_EQ(SectionNameOf(path), section) << path;
}

// A path far longer than the system's old 256-byte buffer is read whole.
TEST(CurrentDirectory, ReadsAPathOfAnyLength) {
    TestDir dir;
    ASSERT_TRUE(dir.ok());
    std::string path = dir.Path();
    // Twelve components of more than 180 bytes pass 2048, so the 256-byte buffer has to double at
    // least four times.
    for (int i = 0; i < 12; ++i) {
        path += "/" + std::string(180, 'f') + "-" + std::to_string(i) + "-日記";
        ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    }
    const std::string old = ReadCurrentDirectory();
    ASSERT_FALSE(old.empty());
    ASSERT_EQ(chdir(path.c_str()), 0);
    const std::string read = ReadCurrentDirectory();
    ASSERT_EQ(chdir(old.c_str()), 0);
    EXPECT_GT(read.size(), 2000u);
    EXPECT_EQ(read, path);
    EXPECT_EQ(SectionNameOf(read), std::string(180, 'f') + "-11-日記");
}

TEST(CurrentDirectory, ARemovedDirectoryReadsAsEmpty) {
    TestDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string old = ReadCurrentDirectory();
    const std::string gone = dir / "gone";
    ASSERT_EQ(mkdir(gone.c_str(), 0700), 0);
    ASSERT_EQ(chdir(gone.c_str()), 0);
    ASSERT_EQ(rmdir(gone.c_str()), 0);
    // The process still stands in the removed directory, where getcwd fails with an error other
    // than ERANGE.
    const std::string read = ReadCurrentDirectory();
    ASSERT_EQ(chdir(old.c_str()), 0);
    EXPECT_EQ(read, "");
}

}  // namespace

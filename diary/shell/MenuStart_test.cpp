#include "diary/shell/MenuStart.h"

#include "testing/TestDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

TEST(MenuStart, TheDiaryFolderBelowHomeIsMadeAndEntered) {
    TestDir dir;
    dir.SetEnv("HOME", dir.Path() + "/home/");
    dir.SetEnv("VIDEVUVA_DATA", nullptr);
    EXPECT_EQ(MenuDataFolder(), dir.Path() + "/home/Videvuva/Diary");
    ASSERT_TRUE(EnterMenuDataFolder().ok());
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir.Path() + "/home/Videvuva/Diary"));
    ASSERT_TRUE(EnterMenuDataFolder().ok());  // already there
}

TEST(MenuStart, VidevuvaDataNamesAnotherFolder) {
    TestDir dir;
    dir.SetEnv("VIDEVUVA_DATA", dir.Path() + "/diary here");
    EXPECT_EQ(MenuDataFolder(), dir.Path() + "/diary here");
    ASSERT_TRUE(EnterMenuDataFolder().ok());
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir.Path() + "/diary here"));
    dir.SetEnv("VIDEVUVA_DATA", "relative");  // not absolute: the default
    dir.SetEnv("HOME", dir.Path());
    EXPECT_EQ(MenuDataFolder(), dir.Path() + "/Videvuva/Diary");
}

TEST(MenuStart, AFileWhereTheFolderShouldBeIsAFailureWithItsPath) {
    TestDir dir;
    dir.SetEnv("VIDEVUVA_DATA", dir.Path() + "/file/Diary");
    TestDir::WriteBytes(dir.Path() + "/file", "x");
    const IoStatus entered = EnterMenuDataFolder();
    EXPECT_FALSE(entered.ok());
    EXPECT_EQ(entered.path, dir.Path() + "/file/Diary");
}

/*
 * Checks the order in which the menu start chooses its folder, and that entering the folder
 * creates it and moves the process there. Each test steers the choice through environment
 * variables and, for the installed folder, through the start folder record. Expected paths are
 * built from the TestDir, so they stay absolute although the tests change the working directory.
 */
#include "diary/shell/MenuStart.h"

#include "common/platform/HomeFolder.h"
#include "common/platform/StartFolderRecord.h"

#include "testing/TestDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

TEST(MenuStart, TheDiaryFolderBelowHomeIsMadeAndEntered) {
    TestDir dir;
    // The slash at the end of HOME must not show up as a double slash in the joined path.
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
    // With the root as home the result must start with one slash, not two.
    dir.SetEnv("HOME", "/");
    EXPECT_EQ(MenuDataFolder(), "/Videvuva/Diary");
    dir.SetEnv("HOME", "relative");  // not absolute: the account's home
    EXPECT_EQ(MenuDataFolder(), HomeFolder() + "/Videvuva/Diary");
    EXPECT_EQ(HomeFolder().front(), '/');
}

TEST(MenuStart, AFileWhereTheFolderShouldBeIsAFailureWithItsPath) {
    TestDir dir;
    dir.SetEnv("VIDEVUVA_DATA", dir.Path() + "/file/Diary");
    // A regular file takes the place of a parent folder. The failure is expected to name the whole
    // folder, not the "/file" level that blocks it.
    TestDir::WriteBytes(dir.Path() + "/file", "x");
    const IoStatus entered = EnterMenuDataFolder();
    EXPECT_FALSE(entered.ok());
    EXPECT_EQ(entered.path, dir.Path() + "/file/Diary");
}

// The folder chosen at the installation is the menu start's folder while it is a folder; a
// removed one is not made again, and $VIDEVUVA_DATA still comes first.
TEST(MenuStart, TheFolderChosenAtTheInstallationIsUsedWhileItIsThere) {
    TestDir dir;
    dir.SetXdgEnvironment();
    dir.SetEnv("HOME", dir.Path() + "/home");
    dir.SetEnv("VIDEVUVA_DATA", nullptr);
    // The space at the end and the brackets, which look like a section header, check that the
    // record gives the name back unchanged.
    const std::string chosen = dir.Path() + "/ my diary [1] ";
    std::filesystem::create_directories(chosen);
    ASSERT_TRUE(RecordStartFolder(chosen).ok());
    EXPECT_EQ(MenuDataFolder(), chosen);
    ASSERT_TRUE(EnterMenuDataFolder().ok());
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(chosen));

    // This folder does not exist: the variable's value is returned without looking at the disk,
    // unlike the recorded folder.
    dir.SetEnv("VIDEVUVA_DATA", dir.Path() + "/env");
    EXPECT_EQ(MenuDataFolder(), dir.Path() + "/env");
    dir.SetEnv("VIDEVUVA_DATA", nullptr);

    std::filesystem::remove(chosen);
    EXPECT_EQ(MenuDataFolder(), dir.Path() + "/home/Videvuva/Diary");
    // Something exists at the recorded path again, but a regular file does not count as the
    // folder.
    TestDir::WriteBytes(chosen, "a file now");
    EXPECT_EQ(MenuDataFolder(), dir.Path() + "/home/Videvuva/Diary");
    // A record that is not an absolute path counts as none.
    TestDir::WriteBytes(StartFolderRecordPath(), "[menu]\nfolder=relative\n");
    EXPECT_EQ(RecordedStartFolder(), "");
    EXPECT_EQ(MenuDataFolder(), dir.Path() + "/home/Videvuva/Diary");
}

TEST(MenuStart, TheRecordIsForgottenOnlyForItsOwnFolder) {
    TestDir dir;
    dir.SetXdgEnvironment();
    // The folder itself is never created here; recording and reading back need only an absolute
    // path.
    ASSERT_TRUE(RecordStartFolder(dir.Path() + "/a/Diary").ok());
    ProfileRemoval removal;
    ASSERT_TRUE(ForgetStartFolder(dir.Path() + "/b/Diary", &removal).ok());
    EXPECT_EQ(removal, ProfileRemoval::Nothing);
    EXPECT_EQ(RecordedStartFolder(), dir.Path() + "/a/Diary");
    // The doubled slash, the "." and the slash at the end still name the recorded folder, so the
    // comparison cannot be one of plain text.
    ASSERT_TRUE(ForgetStartFolder(dir.Path() + "//a/./Diary/", &removal).ok());
    EXPECT_EQ(removal, ProfileRemoval::SectionAndFile);
    EXPECT_FALSE(std::filesystem::exists(StartFolderRecordPath()));
    EXPECT_FALSE(RecordStartFolder("relative").ok());
}

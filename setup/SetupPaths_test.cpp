/*
 * Checks the path functions on plain strings, and those that depend on the environment or the disk
 * inside a TestDir. A last test drives InstallSetupFile on a source and a destination folder and
 * reads its result bits. Several tests build on their own earlier steps: a folder is made,
 * recorded and then removed, so the order of their lines matters.
 */
#include "setup/SetupPaths.h"

#include "common/platform/HomeFolder.h"
#include "common/platform/StartFolderRecord.h"

#include "testing/TestDir.h"
#include "common/platform/VerInstallFile.h"
#include "setup/FileInstall.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

namespace {

TEST(SetupPaths, TheSubFolderIsOnePlainName) {
    struct Case {
        const char* typed;
        const char* cleaned;
        SubFolderCheck check;
    };
    const Case cases[] = {
        {"Diary", "Diary", SubFolderCheck::Ok},
        {"\\Diary\\", "Diary", SubFolderCheck::Ok},
        {"a\\b", "ab", SubFolderCheck::Ok},
        {"a/b", "ab", SubFolderCheck::Ok},
        {"/../", "..", SubFolderCheck::NotAName},
        {".", ".", SubFolderCheck::NotAName},
        {"...", "...", SubFolderCheck::Ok},
        {"\\/\\", "", SubFolderCheck::Empty},
        {"日記 \"1\" 100% $x", "日記 \"1\" 100% $x", SubFolderCheck::Ok},
    };
    // The check gets the cleaned text, since cleaning can itself produce a forbidden name: "/../"
    // loses its separators and becomes "..".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(CleanSubFolder(c.typed), c.cleaned);
        EXPECT_EQ(CheckSubFolder(CleanSubFolder(c.typed)), c.check);
    }
    // 255 and 256 bytes are the two sides of NAME_MAX.
    EXPECT_EQ(CheckSubFolder(std::string(255, 'x')), SubFolderCheck::Ok);
    EXPECT_EQ(CheckSubFolder(std::string(256, 'x')), SubFolderCheck::TooLong);
    EXPECT_FALSE(InstallPathTooLong("/home/u/Videvuva/Diary"));
    EXPECT_FALSE(InstallPathTooLong("/" + std::string(4000, 'x')));
    // 4081 bytes of folder plus the 9 added for separator and temporary name give 4090, so a
    // longest file name of 6 bytes already reaches a PATH_MAX of 4096. The 4001 bytes above leave
    // room for names up to 85.
    EXPECT_TRUE(InstallPathTooLong("/" + std::string(4080, 'x')));
}

TEST(SetupPaths, FoldersAndNamesOfTheInstallation) {
    EXPECT_EQ(InstallFolder("/home/u/Videvuva", "Diary"), "/home/u/Videvuva/Diary");
    EXPECT_EQ(InstallFolder("/media/usb/", "Diary"), "/media/usb//Diary");  // a root keeps its '/'
    EXPECT_EQ(ProgramTitle("/home/u/Videvuva/Notes"), "Notes");
    EXPECT_EQ(SourceFolder("/media/cd/videvuva-setup"), "/media/cd");
    EXPECT_EQ(SourceFolder("/videvuva-setup"), "");
    // Holds while the path of the test program contains "setup_tests"; renaming the program means
    // changing this line.
    EXPECT_NE(ModuleFileName().find("setup_tests"), std::string::npos);
    TestDir dir;
    // A home ending in '/' must not give a doubled separator, unlike the base passed to
    // InstallFolder above.
    dir.SetEnv("HOME", dir.Path() + "/");
    EXPECT_EQ(DefaultBaseFolder(), dir.Path() + "/Videvuva");
    dir.SetEnv("HOME", "/");
    EXPECT_EQ(DefaultBaseFolder(), "/Videvuva");
    // A relative home would put the installation below the working directory: the account's is taken.
    dir.SetEnv("HOME", "relative");
    EXPECT_EQ(DefaultBaseFolder(), HomeFolder() + "/Videvuva");
    EXPECT_EQ(HomeFolder().front(), '/');
}

TEST(SetupPaths, AnUninstallWithoutAFolderTakesTheRecordedInstallation) {
    TestDir dir;
    dir.SetXdgEnvironment();
    dir.SetEnv("HOME", dir.Path());
    // Nothing is recorded yet. The default comes back although the folder does not exist, because
    // only a recorded folder has to be there.
    EXPECT_EQ(DefaultUninstallFolder(), dir / "Videvuva/Diary");
    ASSERT_TRUE(CreateDirectoryTree(dir / "Elsewhere/Nikki").ok());
    ASSERT_TRUE(RecordStartFolder(dir / "Elsewhere/Nikki").ok());
    EXPECT_EQ(DefaultUninstallFolder(), dir / "Elsewhere/Nikki");
    // A recorded folder removed since is nothing to uninstall.
    ASSERT_EQ(rmdir((dir / "Elsewhere/Nikki").c_str()), 0);
    EXPECT_EQ(DefaultUninstallFolder(), dir / "Videvuva/Diary");
}

TEST(SetupPaths, CreateDirectoryTreeMakesTheMissingFoldersFromTheTop) {
    TestDir dir;
    std::filesystem::create_directories(dir / "Program Files");
    EXPECT_TRUE(CreateDirectoryTree(dir / "Program Files/Videvuva/Diary").ok());
    EXPECT_TRUE(std::filesystem::is_directory(dir / "Program Files/Videvuva/Diary"));
    EXPECT_TRUE(CreateDirectoryTree(dir / "Program Files/Videvuva/Diary").ok());  // again: exists
    // Cutting at the last '/' leaves a parent that itself ends in '/', so the recursion asks for
    // the same folder twice and relies on an existing one being accepted.
    EXPECT_TRUE(CreateDirectoryTree(dir.Path() + "//Diary").ok());                // doubled separator
    EXPECT_TRUE(std::filesystem::is_directory(dir / "Diary"));
    TestDir::WriteBytes(dir / "file", "x");
    const IoStatus below = CreateDirectoryTree(dir / "file/Diary");  // a file where a folder goes
    // The error names the folder below the file: the step for `file` itself passes, and the system
    // refuses the next one.
    EXPECT_EQ(below.code, ENOTDIR);
    EXPECT_EQ(below.path, dir / "file/Diary");
}

TEST(FileInstall, ARefusedFileKeepsTheInstalledOneAndLeavesNoTemporaryCopy) {
    TestDir dir;
    TestDir::WriteBytes(dir / "src/README.TXT", "new");
    TestDir::WriteBytes(dir / "dest/README.TXT", "old");
    ASSERT_EQ(chmod((dir / "dest").c_str(), 0755), 0);
    const SetupFile readme = {"README.TXT", "Readme", SF_INSTALL};
    // A result of 0 means no bit is set; the old content must be gone afterwards.
    EXPECT_EQ(InstallSetupFile(readme, dir / "dest", dir / "src"), 0u);
    EXPECT_EQ(TestDir::ReadBytes(dir / "dest/README.TXT"), "new");
    // MANUAL.TXT was never written to the source folder, so reading it has to fail.
    const SetupFile missing = {"MANUAL.TXT", nullptr, SF_INSTALL};
    const std::uint32_t bits = InstallSetupFile(missing, dir / "dest", dir / "src");
    EXPECT_TRUE(FileNotInstalled(bits));
    EXPECT_EQ(bits, VIF_CANNOTREADSRC);
    // VIF_TEMPFILE alone does not count as a file that was not installed.
    EXPECT_FALSE(FileNotInstalled(VIF_TEMPFILE));
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir / "dest")) ++files;
    // README.TXT is the one file expected; a temporary copy left by the failed install would make
    // it two.
    EXPECT_EQ(files, 1u);
}

}  // namespace

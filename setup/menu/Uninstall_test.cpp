#include "setup/menu/Uninstall.h"

#include "setup/menu/DesktopMenu.h"
#include "testing/TestDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// An installation as the installer and the menu service leave it: the five files in
// <base>/Diary, the group with its three items, the icons.
class UninstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.ok());
        m_install = m_dir / "Videvuva/Diary";
        for (const char* f : {"VIDEVUVA.EXE", "VIDEVUVA.HLP", "VIDEVUVA.CNT", "README.TXT", "MANUAL.TXT"})
            TestDir::WriteBytes(m_install + "/" + f, f);
        chmod((m_install + "/VIDEVUVA.EXE").c_str(), 0755);
        for (const std::string& file : DesktopMenu::IconFiles())
            TestDir::WriteBytes(m_dir / "disk/icons/hicolor/" + file, file);
        m_menu.SetIconSource(m_dir / "disk/icons");
        ASSERT_TRUE(m_menu.CreateGroup("Videvuva").ok());
        ASSERT_TRUE(m_menu.AddItem(m_install + "/VIDEVUVA.EXE", "Diary").ok());
        ASSERT_TRUE(m_menu.AddItem(m_install + "/VIDEVUVA.HLP", "Help").ok());
        ASSERT_TRUE(m_menu.AddItem(m_install + "/README.TXT", "Readme").ok());
        ASSERT_TRUE(Exists(m_dir / "data/icons/hicolor/scalable/apps/videvuva.svg"));
    }

    TestDir m_dir;
    std::string m_install;
    DesktopMenu m_menu{m_dir / "data", m_dir / "config"};
};

TEST_F(UninstallTest, RemovesWhatTheInstallationWroteAndKeepsTheDiary) {
    TestDir::WriteBytes(m_install + "/2026/12/20.pla", "page");
    TestDir::WriteBytes(m_install + "/2026/12.hol", "20\r\n");
    TestDir::WriteBytes(m_install + "/notes.txt", "mine");
    TestDir::WriteBytes(m_dir / "data/applications/other.desktop", "someone else's");
    const UninstallResult result = Uninstall(m_install, m_menu, "Videvuva");
    EXPECT_TRUE(result.failures.empty());
    for (const char* f : {"VIDEVUVA.EXE", "VIDEVUVA.HLP", "VIDEVUVA.CNT", "README.TXT", "MANUAL.TXT"}) {
        EXPECT_FALSE(Exists(m_install + "/" + f)) << f;
        EXPECT_NE(std::find(result.removed.begin(), result.removed.end(), m_install + "/" + f), result.removed.end());
    }
    for (const std::string& f : {m_menu.MenuFile("Videvuva"), m_menu.DirectoryFile("Videvuva"),
                                 m_menu.ItemFile("Videvuva", "Diary"), m_menu.ItemFile("Videvuva", "Help"),
                                 m_menu.ItemFile("Videvuva", "Readme")}) {
        EXPECT_FALSE(Exists(f)) << f;
        EXPECT_NE(std::find(result.removed.begin(), result.removed.end(), f), result.removed.end()) << f;
    }
    for (const std::string& f : DesktopMenu::IconFiles()) EXPECT_FALSE(Exists(m_dir / "data/icons/hicolor/" + f));
    // The diary, the user's own file and another program's entry stay, and so does the folder.
    EXPECT_EQ(TestDir::ReadBytes(m_install + "/2026/12/20.pla"), "page");
    EXPECT_EQ(TestDir::ReadBytes(m_install + "/2026/12.hol"), "20\r\n");
    EXPECT_EQ(TestDir::ReadBytes(m_install + "/notes.txt"), "mine");
    EXPECT_TRUE(Exists(m_dir / "data/applications/other.desktop"));
    EXPECT_EQ(result.removed.size(), 5u + 5u + DesktopMenu::IconFiles().size());
}

TEST_F(UninstallTest, EmptyFoldersGoAndASecondRunFindsNothing) {
    UninstallResult result = Uninstall(m_install, m_menu, "Videvuva");
    EXPECT_TRUE(result.failures.empty());
    EXPECT_FALSE(Exists(m_install));
    EXPECT_FALSE(Exists(m_dir / "Videvuva"));
    EXPECT_NE(std::find(result.removed.begin(), result.removed.end(), m_install + "/"), result.removed.end());
    result = Uninstall(m_install, m_menu, "Videvuva");
    EXPECT_TRUE(result.failures.empty());
    EXPECT_TRUE(result.removed.empty());
}

TEST_F(UninstallTest, AFolderWhereAnInstalledFileWasIsLeftAlone) {
    std::filesystem::remove(m_install + "/MANUAL.TXT");
    TestDir::WriteBytes(m_install + "/MANUAL.TXT/inside", "a folder of the user's");
    const UninstallResult result = Uninstall(m_install, m_menu, "Videvuva");
    EXPECT_TRUE(result.failures.empty());
    EXPECT_EQ(TestDir::ReadBytes(m_install + "/MANUAL.TXT/inside"), "a folder of the user's");
}

}  // namespace

/*
 * Runs Uninstall on an installation built on disk and checks both what is left there and what the
 * result lists. The fixture writes the files, the menu group, the settings and the lock file
 * through the same helpers that the removal relies on. Each test then changes one circumstance,
 * such as extra files in the folder, a held lock or an entry that cannot be examined, before it
 * calls Uninstall. The order of the removed list matters as well as its contents, since the
 * uninstaller has to outlast the rest.
 */
#include "setup/menu/Uninstall.h"

#include "common/platform/InstanceLock.h"
#include "common/platform/ProfileFile.h"
#include "common/platform/StartFolderRecord.h"
#include "setup/SetupFile.h"
#include "setup/menu/DesktopMenu.h"
#include "testing/TestDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

namespace {

// Uses lstat, so a symbolic link counts as present even when its target is gone.
bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Gives v.size() when the string is absent. A result below the size therefore means "listed", one
// equal to it "not listed", and two results compared give the order of removal.
std::size_t IndexOf(const std::vector<std::string>& v, const std::string& s) {
    return static_cast<std::size_t>(std::find(v.begin(), v.end(), s) - v.begin());
}

// An installation as the installer and the menu service leave it: the five files and the
// installer's copy in <home>/Videvuva/Diary, the group with its four items, the icons, the
// folder recorded for the menu start; the diary has run there (its settings section and lock
// file), and another diary's settings section beside it.
class UninstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.ok());
        // The environment comes before the helpers below, which find the settings, the record and
        // the lock without being given a folder.
        m_dir.SetXdgEnvironment();
        m_dir.SetEnv("HOME", m_dir.Path());
        m_install = m_dir / "Videvuva/Diary";
        for (const char* f : {"VIDEVUVA.EXE", "VIDEVUVA.HLP", "VIDEVUVA.CNT", "README.TXT", "MANUAL.TXT", "videvuva-setup"})
            TestDir::WriteBytes(m_install + "/" + f, f);
        chmod((m_install + "/VIDEVUVA.EXE").c_str(), 0755);
        chmod((m_install + "/videvuva-setup").c_str(), 0755);
        for (const std::string& file : DesktopMenu::IconFiles())
            TestDir::WriteBytes(m_dir / "disk/icons/hicolor/" + file, file);
        m_menu.SetIconSource(m_dir / "disk/icons");
        ASSERT_TRUE(m_menu.CreateGroup("Videvuva").ok());
        ASSERT_TRUE(m_menu.AddItem(m_install + "/VIDEVUVA.EXE", "Diary").ok());
        ASSERT_TRUE(m_menu.AddItem(m_install + "/VIDEVUVA.HLP", "Help").ok());
        ASSERT_TRUE(m_menu.AddItem(m_install + "/README.TXT", "Readme").ok());
        ASSERT_TRUE(m_menu.AddItem(m_install + "/videvuva-setup", "Uninstall").ok());
        // Makes sure that the menu calls really installed an icon, so that the removal has one to
        // take away.
        ASSERT_TRUE(Exists(m_dir / "data/icons/hicolor/scalable/apps/videvuva.svg"));
        ASSERT_TRUE(RecordStartFolder(m_install).ok());
        // Two sections, so that removing "Diary" alone leaves the file in place with "Notes" in
        // it.
        ASSERT_TRUE(WritePrivateProfileStrings(m_settings, "Diary", {{"x", "10"}, {"w0", "150"}}).ok());
        ASSERT_TRUE(WritePrivateProfileString(m_settings, "Notes", "x", "20").ok());
        // Taken and let go at the end of SetUp, which leaves the lock file behind. Uninstall lists
        // that file only if it existed before its own Acquire, so the tests that expect m_lock in
        // the list depend on this.
        InstanceLock ran;
        ASSERT_EQ(ran.Acquire("DIARY"), InstanceLock::Result::Acquired);
        m_lock = ran.path();
    }

    std::vector<std::string> InstalledFiles() const {
        std::vector<std::string> files;
        for (const char* f : {"VIDEVUVA.EXE", "VIDEVUVA.HLP", "VIDEVUVA.CNT", "README.TXT", "MANUAL.TXT", "videvuva-setup"})
            files.push_back(m_install + "/" + f);
        return files;
    }
    std::vector<std::string> GroupFiles() const {
        return {m_menu.ItemFile("Videvuva", "Diary"), m_menu.ItemFile("Videvuva", "Help"),
                m_menu.ItemFile("Videvuva", "Readme"), m_menu.ItemFile("Videvuva", "Uninstall"),
                m_menu.DirectoryFile("Videvuva"), m_menu.MenuFile("Videvuva")};
    }

    // Must stay the first member: the initializers of m_settings and m_menu below use it, and
    // members are initialized in the order of declaration.
    TestDir m_dir;
    std::string m_install, m_lock;
    std::string m_settings = m_dir / "config/Videvuva.ini";
    DesktopMenu m_menu{m_dir / "data", m_dir / "config"};
};

TEST_F(UninstallTest, RemovesWhatTheInstallationWroteAndKeepsTheDiary) {
    // Any one of these files keeps the install folder from being empty, so rmdir leaves it, and
    // the settings section and the record stay too.
    TestDir::WriteBytes(m_install + "/2026/12/20.pla", "page");
    TestDir::WriteBytes(m_install + "/2026/12.hol", "20\r\n");
    TestDir::WriteBytes(m_install + "/notes.txt", "mine");
    TestDir::WriteBytes(m_dir / "data/applications/other.desktop", "someone else's");
    // The slash at the end is stripped by Uninstall; the listed paths still have to match those
    // built from m_install.
    const UninstallResult result = Uninstall(m_install + "/", m_menu, "Videvuva");
    EXPECT_FALSE(result.refused);
    EXPECT_TRUE(result.failures.empty());
    std::vector<std::string> expected = InstalledFiles();
    for (const std::string& f : GroupFiles()) expected.push_back(f);
    // Each icon accounts for three entries: ".../scalable/apps/videvuva.svg", ".../scalable/apps/"
    // and ".../scalable/". This counts on one icon per size folder, as a shared folder would be
    // expected twice but listed once.
    for (const std::string& f : m_menu.InstalledIconFiles()) {
        const std::string apps = f.substr(0, f.rfind('/'));
        for (const std::string& g : {f, apps + "/", apps.substr(0, apps.rfind('/')) + "/"}) expected.push_back(g);
    }
    expected.push_back(m_lock);
    for (const std::string& f : expected) {
        // Folders are listed with a slash at the end, which is cut off for the lookup on disk.
        EXPECT_FALSE(Exists(f.back() == '/' ? f.substr(0, f.size() - 1) : f)) << f;
        EXPECT_LT(IndexOf(result.removed, f), result.removed.size()) << f;
    }
    // The loop shows that nothing expected is missing; the equal count shows that nothing else was
    // listed.
    EXPECT_EQ(result.removed.size(), expected.size());
    // The installer's copy and its item go after everything else of the installation.
    const std::size_t uninstaller = IndexOf(result.removed, m_install + "/videvuva-setup");
    const std::size_t item = IndexOf(result.removed, m_menu.ItemFile("Videvuva", "Uninstall"));
    for (const std::string& f : {m_install + "/VIDEVUVA.EXE", m_install + "/MANUAL.TXT",
                                 m_menu.ItemFile("Videvuva", "Readme"), m_menu.InstalledIconFiles().back()}) {
        EXPECT_LT(IndexOf(result.removed, f), item) << f;
        EXPECT_LT(IndexOf(result.removed, f), uninstaller) << f;
    }
    // The diary, the user's own file and another program's entry stay, and so does the folder;
    // with them what describes this diary: its settings section and the recorded folder.
    EXPECT_EQ(TestDir::ReadBytes(m_install + "/2026/12/20.pla"), "page");
    EXPECT_EQ(TestDir::ReadBytes(m_install + "/2026/12.hol"), "20\r\n");
    EXPECT_EQ(TestDir::ReadBytes(m_install + "/notes.txt"), "mine");
    EXPECT_TRUE(Exists(m_dir / "data/applications/other.desktop"));
    EXPECT_TRUE(Exists(m_dir / "data/icons/hicolor"));
    EXPECT_EQ(GetPrivateProfileInt(m_settings, "Diary", "w0", 0), 150);
    EXPECT_EQ(RecordedStartFolder(), m_install);
}

TEST_F(UninstallTest, WithTheEmptyFoldersGoTheSettingsSectionAndTheRecordedFolder) {
    UninstallResult result = Uninstall(m_install, m_menu, "Videvuva");
    EXPECT_TRUE(result.failures.empty());
    EXPECT_FALSE(Exists(m_install));
    EXPECT_FALSE(Exists(m_dir / "Videvuva"));
    // The settings file appears only as "FILE [Diary]", because another section remains in it. The
    // record file held nothing else, so it is listed itself, together with its lock.
    for (const std::string& f : {m_install + "/", m_dir / "Videvuva/", m_settings + " [Diary]",
                                 StartFolderRecordPath(), ProfileLockPath(StartFolderRecordPath()), m_lock})
        EXPECT_LT(IndexOf(result.removed, f), result.removed.size()) << f;
    // Another diary's section stays, and so does the file that holds it.
    EXPECT_EQ(GetPrivateProfileInt(m_settings, "Diary", "w0", 0), 0);
    EXPECT_EQ(GetPrivateProfileInt(m_settings, "Notes", "x", 0), 20);
    EXPECT_EQ(IndexOf(result.removed, m_settings), result.removed.size());
    EXPECT_FALSE(Exists(StartFolderRecordPath()));
    EXPECT_FALSE(Exists(m_lock));

    // A second run finds nothing: missing files and folders are no failures, and the lock file it
    // takes for itself is not listed because none was there before.
    result = Uninstall(m_install, m_menu, "Videvuva");
    EXPECT_TRUE(result.failures.empty());
    EXPECT_TRUE(result.removed.empty());
}

TEST_F(UninstallTest, ASettingsFileLeftEmptyGoesWithItsLockAndAnotherRecordStays) {
    ProfileRemoval removal;
    // With "Notes" gone, "Diary" is the last section, and its removal takes the whole file.
    ASSERT_TRUE(DeletePrivateProfileSection(m_settings, "Notes", &removal).ok());
    // The record now names another folder, so forgetting m_install must not touch it.
    ASSERT_TRUE(RecordStartFolder(m_dir / "elsewhere").ok());
    const UninstallResult result = Uninstall(m_install, m_menu, "Videvuva");
    EXPECT_TRUE(result.failures.empty());
    EXPECT_FALSE(Exists(m_settings));
    EXPECT_FALSE(Exists(ProfileLockPath(m_settings)));
    EXPECT_LT(IndexOf(result.removed, m_settings), result.removed.size());
    EXPECT_EQ(RecordedStartFolder(), m_dir / "elsewhere");
}

TEST_F(UninstallTest, ARunningDiaryOfThatNameRefusesEverything) {
    InstanceLock running;
    ASSERT_EQ(running.Acquire("DIARY"), InstanceLock::Result::Acquired);
    // The path differs from m_install and the case from "DIARY", yet the lock is the same: its
    // name comes from the folder's last part, not from the whole path.
    const UninstallResult result = Uninstall(m_dir / "Other/diary", m_menu, "Videvuva");
    EXPECT_TRUE(result.refused);
    EXPECT_TRUE(result.removed.empty());
    for (const std::string& f : InstalledFiles()) EXPECT_TRUE(Exists(f)) << f;
    EXPECT_TRUE(Exists(m_lock));
}

// After a failure the installer's copy, its item and the group stay, to start again from.
TEST_F(UninstallTest, AfterAFailureTheUninstallerAndItsItemStay) {
    // A name of the group that cannot be looked at: a path through a file.
    std::string menu = TestDir::ReadBytes(m_menu.MenuFile("Videvuva"));
    // Looking up this entry gives ENOTDIR, while RemoveFile passes over ENOENT alone, so it counts
    // as a failure.
    menu.insert(menu.find("</Include>"), "<Filename>other.desktop/x.desktop</Filename>\n");
    TestDir::WriteBytes(m_menu.MenuFile("Videvuva"), menu);
    TestDir::WriteBytes(m_dir / "data/applications/other.desktop", "a file");
    UninstallResult result = Uninstall(m_install, m_menu, "Videvuva");
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(result.failures[0].code, ENOTDIR);
    // A failure does not stop the loops over files, items and icons; Uninstall returns only after
    // them, before the last group and the lock file.
    EXPECT_FALSE(Exists(m_install + "/VIDEVUVA.EXE"));
    EXPECT_FALSE(Exists(m_menu.ItemFile("Videvuva", "Diary")));
    for (const std::string& f : {m_install + "/videvuva-setup", m_menu.ItemFile("Videvuva", "Uninstall"),
                                 m_menu.MenuFile("Videvuva"), m_menu.DirectoryFile("Videvuva"), m_lock})
        EXPECT_TRUE(Exists(f)) << f;
    EXPECT_EQ(RecordedStartFolder(), m_install);

    // Once the cause is gone, the second run finishes.
    std::filesystem::remove(m_dir / "data/applications/other.desktop");
    // The odd entry is still in the menu file, but its lookup now gives ENOENT, as do the files
    // that the first run removed.
    result = Uninstall(m_install, m_menu, "Videvuva");
    EXPECT_TRUE(result.failures.empty());
    EXPECT_FALSE(Exists(m_install));
    EXPECT_FALSE(Exists(m_menu.MenuFile("Videvuva")));
}

TEST_F(UninstallTest, AFolderWhereAnInstalledFileWasIsLeftAlone) {
    std::filesystem::remove(m_install + "/MANUAL.TXT");
    // RemoveFile skips whatever is not a regular file without reporting a failure, and the folder
    // then keeps the install folder from being empty.
    TestDir::WriteBytes(m_install + "/MANUAL.TXT/inside", "a folder of the user's");
    const UninstallResult result = Uninstall(m_install, m_menu, "Videvuva");
    EXPECT_TRUE(result.failures.empty());
    EXPECT_EQ(TestDir::ReadBytes(m_install + "/MANUAL.TXT/inside"), "a folder of the user's");
}

// The home folder is never removed as the base folder, even when it is left empty.
TEST_F(UninstallTest, AnEmptyHomeStaysWhenItWasTheBaseFolder) {
    const std::string home = m_dir / "home";
    m_dir.SetEnv("HOME", home);
    // The only file in the install folder, so both it and the home folder end up empty. Nothing
    // but the comparison with HomeFolder() then keeps the home folder.
    TestDir::WriteBytes(home + "/Diary/VIDEVUVA.EXE", "x");
    const UninstallResult result = Uninstall(home + "/Diary", m_menu, "Videvuva");
    EXPECT_TRUE(result.failures.empty());
    EXPECT_FALSE(Exists(home + "/Diary"));
    EXPECT_TRUE(Exists(home));
}

}  // namespace

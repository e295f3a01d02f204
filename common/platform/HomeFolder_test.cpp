#include "common/platform/HomeFolder.h"

#include "common/platform/FileSystem.h"
#include "common/platform/ProfileFile.h"
#include "common/platform/RecoveryStore.h"
#include "testing/TestDir.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace {

// A $HOME that is missing, empty or relative is not taken: the account's home is.
TEST(HomeFolder, OnlyAnAbsoluteHomeIsTaken) {
    const passwd* pw = getpwuid(geteuid());
    ASSERT_TRUE(pw && pw->pw_dir && pw->pw_dir[0] == '/');
    std::string account = pw->pw_dir;
    while (account.size() > 1 && account.back() == '/') account.pop_back();
    const struct {
        const char* home;
        std::string expected;
    } cases[] = {
        {nullptr, account},        {"", account},   {"relative/home", account}, {"./home", account},
        {"/abs/home/", "/abs/home"}, {"/abs/home", "/abs/home"}, {"/", "/"}, {"//", "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.home ? c.home : "(unset)");
        TestDir dir;
        dir.SetEnv("HOME", c.home);
        EXPECT_EQ(HomeFolder(), c.expected);
        // A caller that names a folder below it, "/.local/state/Videvuva" for the root.
        dir.SetEnv("XDG_STATE_HOME", nullptr);
        EXPECT_EQ(RecoveryFolders().front(), JoinPath(c.expected, ".local/state/Videvuva"));
    }
}

// The settings, the lock's cache folder, the recovery store and the desktop menu all find
// their base folder so: the variable when absolute, else the folder below the home.
TEST(HomeFolder, XdgBaseFolderTakesAnAbsoluteVariableElseTheFolderBelowTheHome) {
    const struct {
        const char* home;
        const char* value;
        const char* expected;
    } cases[] = {
        {"/h", nullptr, "/h/.cache"}, {"/h/", nullptr, "/h/.cache"}, {"/", nullptr, "/.cache"},
        {"/h", "", "/h/.cache"},      {"/h", "rel/cache", "/h/.cache"}, {"/h", "/c", "/c"},
        {"/", "/c/", "/c/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.home) + " " + (c.value ? c.value : "(unset)"));
        TestDir dir;
        dir.SetEnv("HOME", c.home);
        dir.SetEnv("XDG_CACHE_HOME", c.value);
        EXPECT_EQ(XdgBaseFolder("XDG_CACHE_HOME", ".cache"), c.expected);
    }
    // With the home at the root, the other lookups name the root's folders with one '/'.
    TestDir dir;
    dir.SetEnv("HOME", "/");
    dir.SetEnv("XDG_CONFIG_HOME", nullptr);
    dir.SetEnv("XDG_STATE_HOME", nullptr);
    EXPECT_EQ(ProfilePath("Videvuva.ini"), "/.config/Videvuva.ini");
    EXPECT_EQ(RecoveryFolders().front(), "/.local/state/Videvuva");
    EXPECT_EQ(BelowHome(".local/share"), "/.local/share");
}

}  // namespace

#include "common/platform/HomeFolder.h"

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
        // A caller that appends below it.
        dir.SetEnv("XDG_STATE_HOME", nullptr);
        EXPECT_EQ(RecoveryFolders().front(), c.expected + "/.local/state/Videvuva");
    }
}

}  // namespace

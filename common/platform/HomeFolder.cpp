/*
 * Works out the user's base folders from the environment afresh at each call: XdgBaseFolder falls
 * back to BelowHome, which joins its path onto what HomeFolder finds.
 */
#include "common/platform/HomeFolder.h"

#include "common/platform/FileSystem.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

std::string HomeFolder() {
    std::string home;
    if (const char* h = std::getenv("HOME"); h && h[0] == '/')
        home = h;
    else if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
        home = pw->pw_dir;
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    return home;
}

std::string BelowHome(const char* path) {
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : JoinPath(home, path);
}

std::string XdgBaseFolder(const char* variable, const char* belowHome) {
    // Returned as it stands: "/c/" keeps its trailing slash, unlike a home folder.
    if (const char* value = std::getenv(variable); value && value[0] == '/') return value;
    return BelowHome(belowHome);
}

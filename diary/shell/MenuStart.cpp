/*
 * Picks the data folder for a start from the desktop menu, creates it one path level at a time and
 * makes it the working directory, so relative paths used afterwards resolve inside it.
 */
#include "diary/shell/MenuStart.h"

#include "common/platform/FileSystem.h"
#include "common/platform/HomeFolder.h"
#include "common/platform/StartFolderRecord.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

std::string MenuDataFolder() {
    if (const char* data = std::getenv("VIDEVUVA_DATA"); data && data[0] == '/') return data;
    if (std::string chosen = RecordedStartFolderIfPresent(); !chosen.empty()) return chosen;
    return JoinPath(HomeFolder(), "Videvuva/Diary");
}

IoStatus EnterMenuDataFolder() {
    const std::string folder = MenuDataFolder();
    // For "/a/b" this makes "/a", then the whole path when no slash is left. The search starts at
    // 1 because the leading slash would give an empty name.
    for (std::size_t slash = folder.find('/', 1); ; slash = folder.find('/', slash + 1)) {
        if (IoStatus made = CreateFolder(folder.substr(0, slash)); !made.ok()) return made;
        if (slash == std::string::npos) break;
    }
    if (chdir(folder.c_str()) != 0) return IoStatus::Failure(errno, "open", folder);
    return IoStatus::Success();
}

#pragma once

#include "common/platform/IoStatus.h"

#include <string>
#include <vector>

class DesktopMenu;

// `videvuva-setup --uninstall`: removes what an installation into `installFolder` wrote, and
// nothing else: the installed files (a regular file of each installed name), the install folder
// and its base folder when they are left empty, the program group `group` with its items, and
// the icon theme entry the menu service put into the user's icons. Pages, holiday files and
// anything else in the folder stay where they are.
struct UninstallResult {
    std::vector<std::string> removed;  // in the order removed
    std::vector<IoStatus> failures;
};
UninstallResult Uninstall(const std::string& installFolder, const DesktopMenu& menu, const std::string& group);

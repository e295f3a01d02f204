#pragma once

#include "common/platform/IoStatus.h"

#include <string>
#include <vector>

class DesktopMenu;

// `videvuva-setup --uninstall`: removes what an installation into `installFolder` wrote, and
// nothing else: the installed files (a regular file of each installed name), the program group
// `group` with its items, the icon theme entry the menu service put into the user's icons, then
// the installer's own copy and its item, the install folder and its base folder when they are
// left empty. Pages, holiday files and anything else in the folder stay where they are.
//
// The instance lock of the folder's name is held throughout, so that no diary starts in a
// folder of that name meanwhile; one running already refuses the whole removal. The lock file
// itself is removed at the end.
//
// What the diary keeps about that folder elsewhere (its settings section, the record of the
// folder chosen at the installation) describes the diary's data: it goes only when the install
// folder itself went, that is when nothing of the diary was left in it.
//
// After a failure the installer's copy, its item and the group stay, so that the removal can be
// started again from the menu.
struct UninstallResult {
    bool refused = false;              // a diary runs in a folder of that name; nothing was removed
    std::vector<std::string> removed;  // in the order removed; a settings section as "FILE [NAME]"
    std::vector<IoStatus> failures;
};
UninstallResult Uninstall(std::string installFolder, const DesktopMenu& menu, const std::string& group);

#pragma once

#include "common/platform/IoStatus.h"

#include <string>

// The data folder of the packaged diary started from its desktop entry ("--from-menu"), whose
// working directory the launcher chooses: $VIDEVUVA_DATA when set to an absolute path, else the
// folder chosen when the diary was installed (StartFolderRecord) while it exists, else
// ~/Videvuva/Diary, the folder the installer's menu item uses by default.
std::string MenuDataFolder();
// Makes that folder (and its parents) when missing and makes it the working directory.
[[nodiscard]] IoStatus EnterMenuDataFolder();

#pragma once

#include "common/platform/IoStatus.h"
#include "common/platform/ProfileFile.h"

#include <string>

// The data folder the user chose for the diary when installing it (the install folder), kept
// for the packaged diary's start from the desktop menu, which has no folder of its own to start
// in. A file of its own beside the settings file, in the settings file's format:
//   $XDG_CONFIG_HOME/Videvuva-start.ini   [menu] folder="<absolute path>"
std::string StartFolderRecordPath();
inline constexpr const char* kStartFolderSection = "menu";

// Records `folder` (absolute) as the chosen one, replacing what was recorded.
[[nodiscard]] IoStatus RecordStartFolder(const std::string& folder);
// The recorded folder, "" when none is recorded or it is not an absolute path.
std::string RecordedStartFolder();
// The recorded folder while a folder stands there, else "": a removed one is not made again.
std::string RecordedStartFolderIfPresent();
// Forgets the record when it names `folder` (a file left empty goes with its lock file);
// *removal tells what went. A record of another folder stays.
[[nodiscard]] IoStatus ForgetStartFolder(const std::string& folder, ProfileRemoval* removal);

#pragma once

#include "common/platform/IoStatus.h"

#include <cstdint>
#include <string>
#include <string_view>

// The installer's folders and names, from what the user typed and where the installer runs.

// Creates `path` with every missing parent, from the top down; a folder that exists counts as
// made. The root ("/" at the start) is never asked for. Fails with the first folder that could
// not be made.
IoStatus CreateDirectoryTree(const std::string& path);

// The sub folder as typed made one plain folder name: every '\' and '/' removed.
std::string CleanSubFolder(std::string_view typed);

enum class SubFolderCheck {
    Ok,
    Empty,     // nothing left: nothing happens
    NotAName,  // "." or "..", which would name the base folder or its parent
    TooLong,   // longer than a folder name can be
};
SubFolderCheck CheckSubFolder(const std::string& cleaned);

// The install folder: base, a separator, sub folder. A base that is a root ("/", or a mount
// point chosen in the browser) already ends with '/', which then stands doubled.
std::string InstallFolder(const std::string& base, const std::string& sub);
// Whether a file the installer makes in `installDir` would have a path the system refuses.
bool InstallPathTooLong(const std::string& installDir);

// The text after the last '/': the program's item title.
std::string ProgramTitle(const std::string& installDir);
// The folder of a program file: its path cut at the last '/' ("" for a program in the root).
std::string SourceFolder(const std::string& modulePath);
// The full path of the running program, "" when it cannot be read.
std::string ModuleFileName();
// $HOME/Videvuva, the default base folder.
std::string DefaultBaseFolder();
// The installation an uninstall without a folder removes: the folder the last installation
// recorded while it is a folder, else the default install folder ($HOME/Videvuva/Diary).
std::string DefaultUninstallFolder();

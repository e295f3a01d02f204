#pragma once

#include <cstdint>

constexpr std::uint32_t SF_INSTALL = 1;  // the file is copied

// One file of the installation: the same name in the source and the install folder, and the
// title of its item in the program group (null: no item).
struct SetupFile {
    const char* fileName;
    const char* itemTitle;
    std::uint32_t flags;
};

// The files in the order they are installed, ended by a record with a null name. The first
// one's title is set at install time to the install folder's last name.
extern SetupFile g_setupFiles[];

// The installer itself, installed after the table's files under the name it has on the setup
// disk, with an item that runs it to remove the installation again (--uninstall-dialog). It is
// the last thing an uninstallation removes.
extern const SetupFile g_uninstallFile;

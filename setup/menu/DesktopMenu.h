#pragma once

#include "common/platform/IoStatus.h"

#include <optional>
#include <string>
#include <vector>

// Program groups and their items as freedesktop menu entries of the user:
//   $XDG_CONFIG_HOME/menus/applications-merged/videvuva-GROUP.menu  the group, its items in order
//   $XDG_DATA_HOME/desktop-directories/videvuva-GROUP.directory     its name
//   $XDG_DATA_HOME/applications/videvuva-GROUP-ITEM.desktop         each item
// where GROUP and ITEM are DesktopFileId of the names. An item for a program runs it with its
// own folder as the working directory; one for a help file FOO.HLP runs the program FOO.EXE
// beside it with --help; one for a text file FOO.TXT beside a program *.EXE runs that program
// with --readme FOO.TXT (it shows the text decoded from code page 932); one for the installer
// videvuva-setup runs it with --uninstall-dialog and its folder; one for any other file
// opens it with the desktop's opener (gio open), so that no path is ever read by a shell.
class DesktopMenu {
public:
    DesktopMenu(std::string dataHome, std::string configHome);
    // The user's folders: $XDG_DATA_HOME and $XDG_CONFIG_HOME when absolute, else the defaults
    // below $HOME. Empty folders when there is no home either.
    static DesktopMenu ForUser();
    // A folder with the diary's icon theme entry (hicolor/SIZE/apps/videvuva.png and
    // hicolor/scalable/apps/videvuva.svg), installed into $XDG_DATA_HOME/icons with the first
    // item that the diary program runs. Items of the diary program name that icon and the
    // window class "videvuva" (StartupWMClass), so that docks match its windows to them; the
    // installer's uninstall item names the icon only.
    void SetIconSource(std::string folder) { m_strIconSource = std::move(folder); }
    // The icon theme files, relative to a hicolor folder.
    static const std::vector<std::string>& IconFiles();

    // Makes the group (keeping the items of one that exists) and makes it the current group.
    IoStatus CreateGroup(const std::string& name);
    // Makes an existing group the current group.
    IoStatus ShowGroup(const std::string& name);
    // Removes the item of that title from the current group, if it has one; the next AddItem
    // puts its item in that place.
    IoStatus ReplaceItem(const std::string& title);
    // Adds an item for the file at `path` (absolute) to the current group.
    IoStatus AddItem(const std::string& path, const std::string& title);

    // What the group consists of: its items' entries, its directory entry, its menu file.
    std::vector<std::string> GroupFiles(const std::string& group) const;
    // The icon theme files as installed into the user's icons.
    std::vector<std::string> InstalledIconFiles() const;

    std::string MenuFile(const std::string& group) const;
    std::string DirectoryFile(const std::string& group) const;
    std::string ItemFile(const std::string& group, const std::string& title) const;

private:
    std::vector<std::string> ReadItems(const std::string& group) const;
    IoStatus WriteMenu(const std::string& group, const std::vector<std::string>& items) const;

    IoStatus InstallIcons() const;

    std::string m_strDataHome, m_strConfigHome, m_strIconSource;
    std::string m_strGroup;  // current group; empty before CreateGroup or ShowGroup
    std::optional<std::size_t> m_nReplacedAt;
};

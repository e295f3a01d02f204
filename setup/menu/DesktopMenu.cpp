/*
 * Keeps program groups as files in the user's data and configuration folders. The menu file is the
 * one record of which items a group has and in what order: ReadItems parses it back, and a change
 * to the list rewrites it whole through WriteMenu. CreateGroup or ShowGroup has to select a group
 * before ReplaceItem or AddItem can work. ReplaceItem leaves the position of the removed item in
 * m_nReplacedAt, and the next successful AddItem uses it up. Titles and group names reach file
 * names through DesktopFileId.
 */
#include "setup/menu/DesktopMenu.h"

#include "common/platform/FileSystem.h"
#include "common/platform/HomeFolder.h"
#include "setup/SetupFile.h"
#include "setup/SetupPaths.h"
#include "setup/menu/DesktopEntry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <strings.h>

namespace {

constexpr const char* kPrefix = "videvuva-";

// Without a '/', rfind gives npos, and npos + 1 is 0, so the whole string is the name.
std::string FileName(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

bool EndsWithNoCase(const std::string& s, const char* suffix) {
    const std::size_t n = std::char_traits<char>::length(suffix);
    return s.size() >= n && strcasecmp(s.c_str() + s.size() - n, suffix) == 0;
}

// The test for a regular file matters because a folder usually passes X_OK too.
bool IsProgram(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The first program (by name) of the folder whose name ends in .EXE, or "".
std::string ProgramBeside(const std::string& folder) {
    // Sorting makes the choice independent of the order in which the folder is listed. An
    // unreadable folder counts as one without a program.
    std::vector<DirEntry> entries;
    if (!ListDirectory(folder, &entries).ok()) return std::string();
    std::vector<std::string> names;
    for (const DirEntry& e : entries)
        if (e.isFile) names.push_back(e.name);
    std::sort(names.begin(), names.end());
    for (const std::string& n : names)
        if (std::string path = JoinPath(folder, n); EndsWithNoCase(n, ".EXE") && IsProgram(path)) return path;
    return std::string();
}

// Writes a file, making its folders first.
IoStatus WriteFile(const std::string& path, const std::string& bytes) {
    if (IoStatus folder = CreateDirectoryTree(path.substr(0, path.rfind('/'))); !folder.ok()) return folder;
    return ReplaceFileAtomically(path, bytes);
}

}  // namespace

DesktopMenu::DesktopMenu(std::string dataHome, std::string configHome)
    : m_strDataHome(std::move(dataHome)), m_strConfigHome(std::move(configHome)) {}

DesktopMenu DesktopMenu::ForUser() {
    return DesktopMenu(XdgBaseFolder("XDG_DATA_HOME", ".local/share"), XdgBaseFolder("XDG_CONFIG_HOME", ".config"));
}

std::string DesktopMenu::MenuFile(const std::string& group) const {
    return m_strConfigHome + "/menus/applications-merged/" + kPrefix + DesktopFileId(group) + ".menu";
}

std::string DesktopMenu::DirectoryFile(const std::string& group) const {
    return m_strDataHome + "/desktop-directories/" + kPrefix + DesktopFileId(group) + ".directory";
}

// The name depends on nothing but group and title, so adding a title again overwrites its own
// entry. Title "a b" in group Videvuva gives videvuva-Videvuva-a_20b.desktop.
std::string DesktopMenu::ItemFile(const std::string& group, const std::string& title) const {
    return m_strDataHome + "/applications/" + kPrefix + DesktopFileId(group) + "-" + DesktopFileId(title) + ".desktop";
}

// The directory entry is rewritten on each call, but the menu file is made just when there is
// none, since writing an empty list over it would lose the items. The group becomes current after
// both files are in place, and a position left by an earlier ReplaceItem is forgotten.
IoStatus DesktopMenu::CreateGroup(const std::string& name) {
    if (m_strDataHome.empty() || m_strConfigHome.empty()) return IoStatus::Failure(ENOENT, "find home", "");
    std::string escaped;
    if (name.empty() || !EscapeDesktopValue(name, &escaped)) return IoStatus::Failure(EINVAL, "group name", name);
    const std::string directory = "[Desktop Entry]\nType=Directory\nName=" + escaped + "\n";
    if (IoStatus written = WriteFile(DirectoryFile(name), directory); !written.ok()) return written;
    struct stat st;
    if (stat(MenuFile(name).c_str(), &st) != 0)
        if (IoStatus menu = WriteMenu(name, {}); !menu.ok()) return menu;
    m_strGroup = name;
    m_nReplacedAt.reset();
    return IoStatus::Success();
}

IoStatus DesktopMenu::ShowGroup(const std::string& name) {
    struct stat st;
    if (name.empty() || stat(MenuFile(name).c_str(), &st) != 0)
        return IoStatus::Failure(ENOENT, "find group", MenuFile(name));
    m_strGroup = name;
    return IoStatus::Success();
}

// A title the group does not list is a success with no position kept, so the next AddItem appends.
// With items A, B, C, replacing B records 1 and leaves A, C. An entry file that is already gone is
// no failure, because the menu still has to drop its name.
IoStatus DesktopMenu::ReplaceItem(const std::string& title) {
    if (m_strGroup.empty()) return IoStatus::Failure(ENOENT, "find group", "");
    const std::string file = ItemFile(m_strGroup, title);
    std::vector<std::string> items = ReadItems(m_strGroup);
    const auto it = std::find(items.begin(), items.end(), FileName(file));
    m_nReplacedAt.reset();
    if (it == items.end()) return IoStatus::Success();
    m_nReplacedAt = static_cast<std::size_t>(it - items.begin());
    items.erase(it);
    if (unlink(file.c_str()) != 0 && errno != ENOENT) return IoStatus::Failure(errno, "unlink", file);
    return WriteMenu(m_strGroup, items);
}

// The kind of file decides the command, tested in this order: installer, other program, help file,
// text with a program beside it, anything else. A text file with execute permission is therefore
// run as a program itself.
IoStatus DesktopMenu::AddItem(const std::string& path, const std::string& title) {
    if (m_strGroup.empty()) return IoStatus::Failure(ENOENT, "find group", "");
    struct stat st;
    if (path.empty() || path[0] != '/') return IoStatus::Failure(EINVAL, "item path", path);
    if (stat(path.c_str(), &st) != 0) return IoStatus::Failure(errno, "stat", path);
    const std::string folder = path.substr(0, path.rfind('/'));
    const std::string name = FileName(path);

    std::vector<std::string> exec;
    bool inFolder = true;
    const bool program = IsProgram(path);
    const bool uninstaller = program && name == g_uninstallFile.fileName;
    if (uninstaller) {
        // The installer in an install folder is there to remove that installation.
        exec = {path, "--uninstall-dialog", folder};
    } else if (program) {
        exec = {path};
    } else if (EndsWithNoCase(name, ".HLP")) {
        // A help file is shown by the program it belongs to, named like it.
        const std::string stem = name.substr(0, name.size() - 4);
        // File names here depend on case, so the usual two spellings of the extension are tried,
        // upper case first.
        std::string program = JoinPath(folder, stem + ".EXE");
        if (!IsProgram(program)) program = JoinPath(folder, stem + ".exe");
        if (!IsProgram(program)) return IoStatus::Failure(ENOENT, "find the program of", path);
        exec = {program, "--help"};
    } else if (const std::string program = EndsWithNoCase(name, ".TXT") ? ProgramBeside(folder) : std::string();
               !program.empty()) {
        // A text of the installation (code page 932, CR LF) is shown decoded by its program:
        // the desktop's opener would take it for another encoding, or find no handler at all.
        exec = {program, "--readme", path};
    } else {
        // The opener needs no working folder. TryExec lets a desktop leave the item out where gio
        // is not installed.
        exec = {"gio", "open", path};
        inFolder = false;
    }
    // Kept before "nice" may be put in front, because the icon test below looks at the program
    // that really runs.
    const std::string runner = exec[0];
    // GLib looks a program up by its Exec text before it undoes the doubled '%', so a program
    // whose path has a '%' would never start; started through nice (by 0) it is an argument.
    if (exec[0].find('%') != std::string::npos) exec.insert(exec.begin(), {"nice", "-n", "0", "--"});
    // Text that cannot be written is refused here, before icons, entry or menu are touched. An
    // empty title would pass the escaping, so it has its own test.
    std::string execValue, nameValue, folderValue;
    if (!ExecValue(exec, &execValue) || !EscapeDesktopValue(title, &nameValue) || title.empty() ||
        !EscapeDesktopValue(folder.empty() ? "/" : folder, &folderValue))
        return IoStatus::Failure(EINVAL, "write a desktop entry for", path);
    std::string entry = "[Desktop Entry]\nType=Application\nName=" + nameValue + "\nExec=" + execValue + "\n";
    if (inFolder)
        entry += "Path=" + folderValue + "\n";
    else
        entry += "TryExec=gio\n";
    entry += "Terminal=false\n";
    // The runner is compared, not the item's file, so the help and readme items that start the
    // diary program get its icon and window class as well.
    if (EndsWithNoCase(runner, "/VIDEVUVA.EXE")) {
        if (IoStatus icons = InstallIcons(); !icons.ok()) return icons;
        entry += "Icon=videvuva\nStartupWMClass=videvuva\n";
    } else if (uninstaller) {
        // The diary's icon, installed with the diary's item; the windows are the installer's own.
        entry += "Icon=videvuva\n";
    }
    // The Japanese names of the installation's items.
    for (const auto& [en, ja] : {std::pair{"Diary", "日記"}, {"Help", "ヘルプ"}, {"Readme", "お読みください"},
                                 {"Uninstall", "アンインストール"}})
        if (title == en) entry += std::string("Name[ja]=") + ja + "\n";

    // The entry is written before the menu names it; if this fails, the list stays as it was.
    const std::string file = ItemFile(m_strGroup, title);
    if (IoStatus written = WriteFile(file, entry); !written.ok()) return written;
    std::vector<std::string> items = ReadItems(m_strGroup);
    // Adding a title that is already listed must not list it twice.
    std::erase(items, FileName(file));
    // Without a recorded position the item goes to the end. After A, B, C lost B at position 1,
    // the new item lands between A and C. The position is limited to the list's size because the
    // list is read afresh and may be shorter by now.
    const std::size_t at = std::min(m_nReplacedAt.value_or(items.size()), items.size());
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), FileName(file));
    m_nReplacedAt.reset();
    return WriteMenu(m_strGroup, items);
}

const std::vector<std::string>& DesktopMenu::IconFiles() {
    static const std::vector<std::string> files = {
        "16x16/apps/videvuva.png",   "24x24/apps/videvuva.png",   "32x32/apps/videvuva.png",
        "48x48/apps/videvuva.png",   "64x64/apps/videvuva.png",   "128x128/apps/videvuva.png",
        "256x256/apps/videvuva.png", "scalable/apps/videvuva.svg",
    };
    return files;
}

// These are the paths the icons would have; InstallIcons skips sizes its source lacks, so some of
// the files may not exist.
std::vector<std::string> DesktopMenu::InstalledIconFiles() const {
    std::vector<std::string> files;
    for (const std::string& file : IconFiles()) files.push_back(m_strDataHome + "/icons/hicolor/" + file);
    return files;
}

// The items are known from the menu file alone, so this has to be called before that file is
// removed.
std::vector<std::string> DesktopMenu::GroupFiles(const std::string& group) const {
    std::vector<std::string> files;
    for (const std::string& item : ReadItems(group)) files.push_back(m_strDataHome + "/applications/" + item);
    files.push_back(DirectoryFile(group));
    files.push_back(MenuFile(group));
    return files;
}

// Having no icon source is a success with nothing copied. A size missing from the source is
// skipped, but another read error or a failed write stops the copying, with the earlier icons left
// in place.
IoStatus DesktopMenu::InstallIcons() const {
    if (m_strIconSource.empty()) return IoStatus::Success();
    for (const std::string& file : IconFiles()) {
        std::string bytes;
        const std::string from = m_strIconSource + "/hicolor/" + file;
        if (IoStatus read = ReadWholeFile(from, &bytes); !read.ok()) {
            if (read.code == ENOENT) continue;  // a disk without that size
            return read;
        }
        if (IoStatus written = WriteFile(m_strDataHome + "/icons/hicolor/" + file, bytes); !written.ok()) return written;
    }
    return IoStatus::Success();
}

// Gives an empty list when the menu file cannot be read or has no Include part. The search ends at
// </Include> because the Layout part repeats the same names, and reading on would return each item
// twice.
std::vector<std::string> DesktopMenu::ReadItems(const std::string& group) const {
    std::vector<std::string> items;
    std::string text;
    if (!ReadWholeFile(MenuFile(group), &text).ok()) return items;
    const std::size_t begin = text.find("<Include>"), end = text.find("</Include>");
    if (begin == std::string::npos || end == std::string::npos) return items;
    for (std::size_t pos = text.find("<Filename>", begin); pos != std::string::npos && pos < end;
         pos = text.find("<Filename>", pos)) {
        // Steps over the 10 characters of "<Filename>" to the name itself.
        pos += 10;
        const std::size_t close = text.find("</Filename>", pos);
        if (close == std::string::npos) break;
        items.push_back(text.substr(pos, close - pos));
    }
    return items;
}

IoStatus DesktopMenu::WriteMenu(const std::string& group, const std::vector<std::string>& items) const {
    // Every name written here is made of letters, digits, '_', '-' and '.', so nothing needs
    // XML escaping.
    const std::string id = kPrefix + DesktopFileId(group);
    // The same lines go into Include, which chooses the entries, and into Layout, which fixes
    // their order.
    std::string files;
    for (const std::string& item : items) files += "      <Filename>" + item + "</Filename>\n";
    std::string menu = "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
                       " \"http://www.freedesktop.org/standards/menu-spec/1.0/menu.dtd\">\n"
                       "<Menu>\n"
                       "  <Name>Applications</Name>\n"
                       "  <Menu>\n"
                       "    <Name>" +
                       id +
                       "</Name>\n"
                       "    <Directory>" +
                       id +
                       ".directory</Directory>\n"
                       "    <Include>\n" +
                       files +
                       "    </Include>\n"
                       "    <Layout>\n" +
                       files +
                       "    </Layout>\n"
                       "  </Menu>\n"
                       "</Menu>\n";
    return WriteFile(MenuFile(group), menu);
}

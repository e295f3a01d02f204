/*
 * Derives the installer's folders by cutting and joining text at '/', and turns to the system to
 * make folders, read the running program's link and look up a recorded installation.
 * CheckSubFolder expects what CleanSubFolder returns, and InstallFolder joins base and name
 * without checking either. ProgramTitle takes the name back out of such a path.
 */
#include "setup/SetupPaths.h"

#include "common/platform/FileSystem.h"
#include "common/platform/HomeFolder.h"
#include "common/platform/StartFolderRecord.h"
#include "res/setup/SetupResources.h"
#include "setup/SetupFile.h"

#include <limits.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

IoStatus CreateDirectoryTree(const std::string& path) {
    if (const std::size_t slash = path.rfind('/'); slash != std::string::npos && slash > 0)
        if (IoStatus parent = CreateDirectoryTree(path.substr(0, slash)); !parent.ok()) return parent;
    return CreateFolder(path);
}

std::string CleanSubFolder(std::string_view typed) {
    std::string out;
    for (const char c : typed)
        if (c != '\\' && c != '/') out += c;
    return out;
}

SubFolderCheck CheckSubFolder(const std::string& cleaned) {
    if (cleaned.empty()) return SubFolderCheck::Empty;
    if (cleaned == "." || cleaned == ".." || cleaned.find('\0') != std::string::npos) return SubFolderCheck::NotAName;
    // NAME_MAX counts bytes, not characters: 85 kana of three UTF-8 bytes make 255 and pass, one
    // more is too long.
    if (cleaned.size() > NAME_MAX) return SubFolderCheck::TooLong;
    return SubFolderCheck::Ok;
}

std::string InstallFolder(const std::string& base, const std::string& sub) {
    return base + "/" + sub;
}

bool InstallPathTooLong(const std::string& installDir) {
    // The longest name is a temporary copy: "." + file name + ".XXXXXX".
    std::size_t longest = 0;
    for (const SetupFile* f = g_setupFiles; f->fileName; ++f) longest = std::max(longest, std::strlen(f->fileName));
    // The 1 is the separator, the 8 the leading "." and the seven of ".XXXXXX". PATH_MAX includes
    // the ending NUL, so a path of exactly PATH_MAX bytes is refused too.
    return installDir.size() + 1 + longest + 8 >= PATH_MAX;
}

std::string ProgramTitle(const std::string& installDir) {
    // Without a '/', npos + 1 wraps to 0 and the whole text is the title.
    return installDir.substr(installDir.rfind('/') + 1);
}

std::string SourceFolder(const std::string& modulePath) {
    const std::size_t slash = modulePath.rfind('/');
    return slash == std::string::npos ? std::string() : modulePath.substr(0, slash);
}

std::string ModuleFileName() {
    std::string path(PATH_MAX, '\0');
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    // readlink cuts a long target silently, so a completely filled buffer counts as a failure.
    if (n <= 0 || static_cast<std::size_t>(n) >= path.size()) return {};
    path.resize(static_cast<std::size_t>(n));
    return path;
}

std::string DefaultBaseFolder() {
    return JoinPath(HomeFolder(), kBaseDirName);
}

std::string DefaultUninstallFolder() {
    if (std::string recorded = RecordedStartFolderIfPresent(); !recorded.empty()) return recorded;
    return InstallFolder(DefaultBaseFolder(), kDefaultSubDir);
}

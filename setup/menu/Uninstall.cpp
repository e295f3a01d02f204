#include "setup/menu/Uninstall.h"

#include "setup/SetupFile.h"
#include "setup/menu/DesktopMenu.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Removes the regular file at `path`; a missing one is no failure.
void RemoveFile(const std::string& path, UninstallResult* result) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) result->failures.push_back(IoStatus::Failure(errno, "stat", path));
        return;
    }
    if (!S_ISREG(st.st_mode)) return;
    if (unlink(path.c_str()) != 0) {
        result->failures.push_back(IoStatus::Failure(errno, "unlink", path));
        return;
    }
    result->removed.push_back(path);
}

// Removes the folder when it is empty.
bool RemoveEmptyFolder(const std::string& path, UninstallResult* result) {
    if (rmdir(path.c_str()) != 0) {
        if (errno != ENOTEMPTY && errno != EEXIST && errno != ENOENT)
            result->failures.push_back(IoStatus::Failure(errno, "rmdir", path));
        return false;
    }
    result->removed.push_back(path + "/");
    return true;
}

}  // namespace

UninstallResult Uninstall(const std::string& installFolder, const DesktopMenu& menu, const std::string& group) {
    UninstallResult result;
    for (const SetupFile* f = g_setupFiles; f->fileName; ++f)
        if (f->flags & SF_INSTALL) RemoveFile(installFolder + "/" + f->fileName, &result);
    if (RemoveEmptyFolder(installFolder, &result)) {
        const std::string base = installFolder.substr(0, installFolder.rfind('/'));
        if (!base.empty()) RemoveEmptyFolder(base, &result);
    }
    for (const std::string& file : menu.GroupFiles(group)) RemoveFile(file, &result);
    for (const std::string& file : menu.InstalledIconFiles()) RemoveFile(file, &result);
    return result;
}

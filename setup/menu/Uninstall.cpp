#include "setup/menu/Uninstall.h"

#include "common/platform/HomeFolder.h"
#include "common/platform/InstanceLock.h"
#include "common/platform/ProfileFile.h"
#include "common/platform/StartFolderRecord.h"
#include "setup/SetupFile.h"
#include "setup/SetupPaths.h"
#include "setup/menu/DesktopMenu.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

void Note(IoStatus status, UninstallResult* result) {
    if (!status.ok()) result->failures.push_back(std::move(status));
}

// Lists what a section's removal took: the section, and the file and its lock when nothing else
// was left in it.
void ListRemoval(const std::string& file, const std::string& section, ProfileRemoval removal,
                 UninstallResult* result) {
    if (removal == ProfileRemoval::Nothing) return;
    result->removed.push_back(file + " [" + section + "]");
    if (removal == ProfileRemoval::SectionAndFile) {
        result->removed.push_back(file);
        result->removed.push_back(ProfileLockPath(file));
    }
}

}  // namespace

UninstallResult Uninstall(std::string installFolder, const DesktopMenu& menu, const std::string& group) {
    while (installFolder.size() > 1 && installFolder.back() == '/') installFolder.pop_back();
    UninstallResult result;
    const std::string section = ProgramTitle(installFolder);
    const std::string name = InstanceLock::NameForSection(section);
    // The lock file is the diary's only if it was there before this removal took the lock.
    struct stat st;
    const std::string lockPath = InstanceLock::LockPath(name);
    const bool hadLockFile = !lockPath.empty() && lstat(lockPath.c_str(), &st) == 0;
    InstanceLock lock;
    if (lock.Acquire(name) == InstanceLock::Result::HeldElsewhere) {
        result.refused = true;
        return result;
    }

    for (const SetupFile* f = g_setupFiles; f->fileName; ++f)
        if (f->flags & SF_INSTALL) RemoveFile(installFolder + "/" + f->fileName, &result);
    // The group's own files and the uninstaller's item go last, with the uninstaller.
    const std::vector<std::string> last = {menu.ItemFile(group, g_uninstallFile.itemTitle), menu.DirectoryFile(group),
                                           menu.MenuFile(group)};
    for (const std::string& file : menu.GroupFiles(group))
        if (std::find(last.begin(), last.end(), file) == last.end()) RemoveFile(file, &result);
    for (const std::string& file : menu.InstalledIconFiles()) {
        RemoveFile(file, &result);
        // Its SIZE/apps folders when nothing else is in them; the theme's own folder stays.
        const std::string apps = file.substr(0, file.rfind('/'));
        if (RemoveEmptyFolder(apps, &result)) RemoveEmptyFolder(apps.substr(0, apps.rfind('/')), &result);
    }
    if (!result.failures.empty()) return result;
    for (const std::string& file : last) RemoveFile(file, &result);
    RemoveFile(installFolder + "/" + g_uninstallFile.fileName, &result);

    if (RemoveEmptyFolder(installFolder, &result)) {
        // The base folder, unless it is the home folder itself (an empty one, say, in a fresh account).
        const std::string base = installFolder.substr(0, installFolder.rfind('/'));
        if (!base.empty() && base != HomeFolder()) RemoveEmptyFolder(base, &result);
        ProfileRemoval removal = ProfileRemoval::Nothing;
        if (!section.empty()) {
            const std::string settings = ProfilePath("Videvuva.ini");
            Note(DeletePrivateProfileSection(settings, section, &removal), &result);
            ListRemoval(settings, section, removal, &result);
        }
        Note(ForgetStartFolder(installFolder, &removal), &result);
        ListRemoval(StartFolderRecordPath(), kStartFolderSection, removal, &result);
    }
    if (lock.held()) {
        bool removed = false;
        const std::string path = lock.path();
        Note(lock.RemoveLockFile(&removed), &result);
        if (removed && hadLockFile) result.removed.push_back(path);
    }
    return result;
}

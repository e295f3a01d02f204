/*
 * Keeps one folder path in a small profile file: writing checks that it is absolute, and both the
 * lookup of an existing folder and the removal go through the plain reader, so they share its rule
 * that a bad record reads as none.
 */
#include "common/platform/StartFolderRecord.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

namespace {

constexpr const char* kKey = "folder";

// The same folder however it is written: "//a/./b/" is "/a/b".
std::string Normal(const std::string& path) {
    // Works on the text alone, so a symbolic link and its target stay different; "/a/c/../b/"
    // becomes "/a/b/", and the loop drops the last slash, but "/" keeps its own.
    std::string normal = std::filesystem::path(path).lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
    return normal;
}

}  // namespace

std::string StartFolderRecordPath() {
    return ProfilePath("Videvuva-start.ini");
}

IoStatus RecordStartFolder(const std::string& folder) {
    if (folder.empty() || folder[0] != '/') return IoStatus::Failure(EINVAL, "write", StartFolderRecordPath());
    // Quoted, so that blanks at either end of the path are read back as they are.
    return WritePrivateProfileString(StartFolderRecordPath(), kStartFolderSection, kKey, "\"" + folder + "\"");
}

std::string RecordedStartFolder() {
    std::string folder = GetPrivateProfileString(StartFolderRecordPath(), kStartFolderSection, kKey, "");
    return !folder.empty() && folder[0] == '/' ? folder : std::string();
}

std::string RecordedStartFolderIfPresent() {
    const std::string folder = RecordedStartFolder();
    struct stat st;
    return !folder.empty() && stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? folder : std::string();
}

IoStatus ForgetStartFolder(const std::string& folder, ProfileRemoval* removal) {
    *removal = ProfileRemoval::Nothing;
    const std::string recorded = RecordedStartFolder();
    // Another folder's record, or none, counts as success with Nothing in *removal, and nothing is
    // deleted.
    if (folder.empty() || recorded.empty() || Normal(recorded) != Normal(folder)) return IoStatus::Success();
    return DeletePrivateProfileSection(StartFolderRecordPath(), kStartFolderSection, removal);
}

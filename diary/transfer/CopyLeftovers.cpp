#include "diary/transfer/CopyLeftovers.h"

#include "common/platform/FileSystem.h"
#include "diary/pages/DataTreeNames.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <vector>

namespace {

// The marker's name: ".videvuva-copy." + six letters or digits.
constexpr std::string_view kMarkerName = "videvuva-copy";

// A regular file of this user's, not a link.
bool IsOwnFile(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid();
}

// A staged copy of a date file at `nLevel`: "." + the file's 6-byte name + "." + 6 random.
bool IsStagedName(int nLevel, const std::string& name) {
    if (name.size() < 8) return false;
    DirEntry file;
    file.name = name.substr(1, 6);
    file.isFile = true;
    return DataTreeNames::IsDateFile(nLevel, file) && IsReplaceTemporaryName(name, file.name);
}

int RemoveStaged(const std::string& folder, int nLevel) {
    std::vector<DirEntry> entries;
    if (!ListDirectory(folder, &entries).ok()) return 0;
    int removed = 0;
    for (const DirEntry& e : entries) {
        const std::string path = JoinPath(folder, e.name);
        if (e.isFolder && !e.isLink && DataTreeNames::IsDateFolder(nLevel, e)) {
            removed += RemoveStaged(path, nLevel + 1);
        } else if (IsStagedName(nLevel, e.name) && IsOwnFile(path) && unlink(path.c_str()) == 0) {
            ++removed;
        }
    }
    return removed;
}

}  // namespace

CopyMarker::~CopyMarker() {
    if (m_fd < 0) return;
    unlink(m_strPath.c_str());
    close(m_fd);
}

IoStatus CopyMarker::Place(const std::string& folder) {
    std::string path = JoinPath(folder, "." + std::string(kMarkerName) + ".XXXXXX");
    const int fd = mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0) return IoStatus::Failure(errno, "create", path);
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int code = errno;
        unlink(path.c_str());
        close(fd);
        return IoStatus::Failure(code, "lock", path);
    }
    m_strPath = std::move(path);
    m_fd = fd;
    return IoStatus::Success();
}

int RemoveCopyLeftovers(const std::string& folder, int nLevel) {
    std::vector<DirEntry> entries;
    if (!ListDirectory(folder, &entries).ok()) return 0;
    // The markers of killed copies, held locked while looking; any copy still running (its
    // marker locked) may have staged files of its own under way: then nothing is removed.
    std::vector<std::pair<std::string, int>> dead;
    bool running = false;
    for (const DirEntry& e : entries) {
        if (!IsReplaceTemporaryName(e.name, kMarkerName)) continue;
        const std::string path = JoinPath(folder, e.name);
        if (!IsOwnFile(path)) continue;
        const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            running = true;
            close(fd);
            continue;
        }
        dead.emplace_back(path, fd);
    }
    int removed = 0;
    if (!dead.empty() && !running) {
        removed = RemoveStaged(folder, nLevel);
        for (const auto& marker : dead) unlink(marker.first.c_str());
    }
    for (const auto& marker : dead) close(marker.second);
    return removed;
}

/*
 * Keeps inotify watches on the data folder, its year folders and their month folders, and turns
 * kernel events into folder and name pairs. Start opens the descriptor and watches the tree found
 * then; ReadChanges drains the queue, adding and dropping watches as folders come and go.
 * m_byDescriptor and m_byFolder mirror each other and must change together. The flags
 * g_bIndexStale and g_bIndexUnwatched record that the index is out of date or no longer fully
 * watched. Paths are relative, so the current directory must stay the data folder.
 */
#include "diary/pages/DataTreeWatch.h"

#include "common/platform/FileSystem.h"
#include "diary/pages/DataTreeNames.h"
#include "diary/pages/PageFile.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

// 0 means no limit beyond the system's own.
std::size_t g_watchLimitForTesting = 0;

// IN_CLOSE_WRITE reports a file once its writer closes it, not at each write. IN_ONLYDIR is no
// event: it makes adding a watch fail on anything but a folder.
constexpr uint32_t kFolderEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_ONLYDIR;

// 0 the data folder, 1 a year folder, 2 a month folder.
int LevelOf(const std::string& folder) {
    // Judged by length alone: "2001" is a year, "2001/02" a month. Other paths must not be passed
    // in.
    return folder == "." ? 0 : folder.size() == 4 ? 1 : 2;
}

std::string Child(const std::string& folder, const std::string& name) {
    return folder == "." ? name : folder + "/" + name;
}

// A name the index of days counts at this level: a year or month folder, a day file.
bool IsIndexName(int level, std::string name) {
    return DataTreeNames::IsDateName(level, &name);
}

bool IsFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

DataTreeWatch::~DataTreeWatch() {
    if (m_fd >= 0) close(m_fd);
}

void DataTreeWatch::SetWatchLimitForTesting(std::size_t count) {
    g_watchLimitForTesting = count;
}

IoStatus DataTreeWatch::Start() {
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0) {
        g_bIndexUnwatched = 1;
        return IoStatus::Failure(errno, "inotify", ".");
    }
    // With no list given, folders already there at the start are not reported as changes.
    Watch(".", false, nullptr);
    return IoStatus::Success();
}

// The second attempt runs only after a watch was freed for a shown folder. The flags set on the
// way stay set even if it succeeds, since the index has then lost a folder.
bool DataTreeWatch::AddWatch(const std::string& folder, bool shown) {
    if (m_byFolder.count(folder) != 0) return true;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const bool overLimit = g_watchLimitForTesting != 0 && m_byDescriptor.size() >= g_watchLimitForTesting;
        const int wd = overLimit ? -1 : inotify_add_watch(m_fd, folder.c_str(), kFolderEvents);
        if (wd >= 0) {
            m_byDescriptor[wd] = folder;
            m_byFolder[folder] = wd;
            return true;
        }
        // ENOSPC is inotify's answer when the user's watch limit is reached.
        if (!overLimit && errno != ENOSPC) return false;  // gone again, or not a folder
        m_bLimitReached = true;
        g_bIndexUnwatched = 1;
        if (!shown || !FreeOneIndexWatch()) return false;
    }
    return false;
}

// A month folder watched only for the index gives its watch to a shown day's folder.
bool DataTreeWatch::FreeOneIndexWatch() {
    for (const auto& [folder, wd] : m_byFolder) {
        if (LevelOf(folder) == 2 && m_shown.count(folder) == 0) {
            inotify_rm_watch(m_fd, wd);
            // Forget erases the map element this loop stands on, so the loop must not go on
            // afterwards.
            Forget(wd);
            return true;
        }
    }
    return false;
}

// The descriptor's entry goes last, because its string is the key for the other two erasures. An
// unknown descriptor is ignored.
void DataTreeWatch::Forget(int wd) {
    const auto it = m_byDescriptor.find(wd);
    if (it == m_byDescriptor.end()) return;
    m_withoutCopies.erase(it->second);
    m_byFolder.erase(it->second);
    m_byDescriptor.erase(it);
}

// Unwatched folders are not noted, as no event would ever clear the note.
void DataTreeWatch::NoteWithoutConflictCopies(const std::string& folder) {
    if (IsWatched(folder)) m_withoutCopies.insert(folder);
}

// The watch is set before the folder is listed, so a subfolder made in between is still caught, by
// the listing or by an event.
bool DataTreeWatch::Watch(const std::string& folder, bool shown, std::vector<Change>* appeared) {
    if (!AddWatch(folder, shown)) return false;
    if (appeared) appeared->push_back({folder, std::string()});
    if (LevelOf(folder) < 2) WatchBelow(folder, LevelOf(folder), appeared);
    return true;
}

void DataTreeWatch::WatchBelow(const std::string& folder, int level, std::vector<Change>* appeared) {
    std::vector<DirEntry> entries;
    if (!ListDirectory(folder, &entries).ok()) return;
    std::sort(entries.begin(), entries.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    for (const DirEntry& entry : entries) {
        if (entry.isFolder && IsIndexName(level, entry.name)) {
            const std::string child = Child(folder, entry.name);
            Watch(child, m_shown.count(child) != 0, appeared);
        }
    }
}

// For each month the nearest existing folder is watched: if "2026/12" is missing but "2026"
// exists, the year's watch will report the month's creation. The missing folders tried on the way
// stay in m_shown, so they count as shown when they appear.
void DataTreeWatch::WatchShown(const std::vector<std::string>& monthFolders) {
    if (m_fd < 0) return;
    m_shown.clear();
    for (const std::string& month : monthFolders) {
        for (const std::string& folder : {month, month.substr(0, 4), std::string(".")}) {
            m_shown.insert(folder);
            // A watched folder is there: its removal ends its watch.
            if (IsWatched(folder)) break;
            if (IsFolder(folder)) {
                AddWatch(folder, true);
                break;
            }
        }
    }
}

std::vector<DataTreeWatch::Change> DataTreeWatch::ReadChanges() {
    std::vector<Change> changes;
    if (m_fd < 0) return changes;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t n = read(m_fd, buffer, sizeof buffer);
        // A signal only interrupts the read; an empty queue fails with EAGAIN, which ends the loop
        // below.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            // Tested before the lookup, because an overflow event carries descriptor -1 and would
            // be skipped as unknown.
            if (event->mask & IN_Q_OVERFLOW) {
                // Events were lost: anything may have changed.
                g_bIndexStale = 1;
                for (const auto& [folder, wd] : m_byFolder) changes.push_back({folder, std::string()});
                continue;
            }
            const auto it = m_byDescriptor.find(event->wd);
            if (it == m_byDescriptor.end()) continue;
            // A copy, since the map entry can be erased while this event is handled.
            const std::string folder = it->second;
            // Sent after a watch ends, whether the folder was deleted or the watch removed here;
            // in the latter case the lookup above has already skipped it.
            if (event->mask & IN_IGNORED) {
                Forget(event->wd);
                continue;
            }
            // Events about the watched folder itself carry no name.
            if (event->len == 0) continue;
            const std::string name(event->name);
            const int level = LevelOf(folder);
            if (IsIndexName(level, name)) g_bIndexStale = 1;
            if ((event->mask & IN_ISDIR) && level < 2 && IsIndexName(level, name)) {
                const std::string child = Child(folder, name);
                if (event->mask & (IN_CREATE | IN_MOVED_TO)) {
                    // Files may have been put in the new folder before its watch existed, so it
                    // and the date folders below are reported whole, with an empty name.
                    Watch(child, m_shown.count(child) != 0, &changes);
                } else if ((event->mask & IN_MOVED_FROM) && m_byFolder.count(child) != 0) {
                    // A watch follows its folder; under another name it would report wrong paths.
                    std::vector<int> gone;
                    // Collected first, as Forget erases from the map being walked. Moving "2026"
                    // away also ends the watch on "2026/12".
                    for (const auto& [path, wd] : m_byFolder) {
                        if (path == child || path.rfind(child + "/", 0) == 0) gone.push_back(wd);
                    }
                    for (int wd : gone) {
                        inotify_rm_watch(m_fd, wd);
                        Forget(wd);
                    }
                }
            }
            changes.push_back({folder, name});
        }
    }
    // Any change may have brought a conflict copy, so the folder has to be looked through again.
    for (const Change& change : changes) m_withoutCopies.erase(change.folder);
    return changes;
}

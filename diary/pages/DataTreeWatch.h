#pragma once

#include "common/platform/IoStatus.h"

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

// Learning from the kernel (inotify) what changes in the data tree below the working
// directory: the data folder, its year folders and their month folders are watched, nothing
// is polled. The owner waits for Descriptor() to become readable (a QSocketNotifier) and then
// calls ReadChanges().
//
// Every change of a date name (a page or holiday file, a year or month folder) marks the index
// of days stale (g_bIndexStale). A folder that appears is watched at once, and is reported as
// changed itself, since files may have come into it before its watch was made.
//
// The user's inotify limit (fs.inotify.max_user_watches) may be too small for the tree. Then
// the folders of the shown days (WatchShown) still get watches, taken from month folders that
// are only watched for the index, and the index, which can no longer learn of every change,
// counts as stale at every search (the search walks the tree again). Without inotify at all
// (fs.inotify.max_user_instances used up) nothing follows the files; saves still merge.
class DataTreeWatch {
public:
    DataTreeWatch() = default;
    ~DataTreeWatch();
    DataTreeWatch(const DataTreeWatch&) = delete;
    DataTreeWatch& operator=(const DataTreeWatch&) = delete;

    // Opens the inotify descriptor and watches the tree. A failure of inotify itself is
    // returned; then Descriptor() is -1.
    [[nodiscard]] IoStatus Start();
    int Descriptor() const { return m_fd; }

    // The folders "yyyy/mm" of the days shown; each is watched, or while it does not exist its
    // year folder or the data folder, through which it is watched once it is made.
    void WatchShown(const std::vector<std::string>& monthFolders);

    // A folder that changed: "." for the data folder, "yyyy" or "yyyy/mm".
    struct Change {
        std::string folder;
        std::string name;  // the entry that changed in it ("" for the folder itself)
    };
    // What the kernel has queued since the last call, oldest first; never blocks.
    std::vector<Change> ReadChanges();

    // Folders whose listing, taken while they were watched, showed no conflict copy of a sync
    // tool: a copy that came into one since would have been reported as a change in it. A
    // folder is forgotten here at the next change read in it and when its watch ends, so the
    // change of day need not list it again meanwhile. Noting a folder that is not watched does
    // nothing.
    void NoteWithoutConflictCopies(const std::string& folder);
    bool IsWithoutConflictCopies(const std::string& folder) const { return m_withoutCopies.count(folder) != 0; }

    // Whether some folder could not be watched because the limit was reached.
    bool LimitReached() const { return m_bLimitReached; }
    std::size_t WatchCount() const { return m_byDescriptor.size(); }
    bool IsWatched(const std::string& folder) const { return m_byFolder.count(folder) != 0; }

    // For tests: at most `count` watches, as a small fs.inotify.max_user_watches would allow;
    // 0 for the kernel's own limit.
    static void SetWatchLimitForTesting(std::size_t count);

private:
    // Watches `folder` (and, for the data folder and year folders, the date folders in it).
    // False when the limit was reached.
    bool Watch(const std::string& folder, bool shown, std::vector<Change>* appeared);
    void WatchBelow(const std::string& folder, int level, std::vector<Change>* appeared);
    bool AddWatch(const std::string& folder, bool shown);
    bool FreeOneIndexWatch();
    void Forget(int wd);

    int m_fd = -1;
    bool m_bLimitReached = false;
    std::map<int, std::string> m_byDescriptor;
    std::map<std::string, int> m_byFolder;
    std::set<std::string> m_shown;
    std::set<std::string> m_withoutCopies;
};

/*
 * Each matching copy goes through a fixed chain: read the copy, read the page, merge, write the
 * page if needed, store the copy for recovery, unlink it. An error return ends the whole call, so
 * copies handled earlier stay taken in and counted while the rest are untouched.
 */
#include "diary/pages/ConflictCopies.h"

#include "common/platform/FileSystem.h"
#include "common/platform/RecoveryStore.h"
#include "diary/pages/PageFile.h"
#include "diary/pages/PageMerge.h"
#include "diary/pages/SyncToolNames.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

IoStatus TakeConflictCopies(const std::string& dataFolder, const std::string& relPath, int* taken,
                            bool* copiesLeft) {
    *taken = 0;
    bool left = true;
    // The local stands in for an omitted out parameter. Setting true first makes each later error
    // return report a copy left.
    if (copiesLeft == nullptr) copiesLeft = &left;
    *copiesLeft = true;
    const std::size_t slash = relPath.rfind('/');
    const std::string folder = relPath.substr(0, slash);
    const std::string name = relPath.substr(slash + 1);
    std::vector<DirEntry> entries;
    if (IoStatus listed = ListDirectory(folder, &entries); !listed.ok()) {
        // A folder that does not exist holds no copies, so this is a success with nothing taken.
        if (listed.code != ENOENT && listed.code != ENOTDIR) return listed;
        *copiesLeft = false;
        return IoStatus::Success();
    }
    // Oldest first, as the tools name them by time.
    std::sort(entries.begin(), entries.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    bool others = false;
    for (const DirEntry& entry : entries) {
        std::string original;
        if (!entry.isFile || !ConflictCopyOriginal(entry.name, &original)) continue;
        if (original != name) {
            others = true;
            continue;
        }
        const std::string copyPath = folder + "/" + entry.name;
        std::string copy;
        if (IoStatus read = ReadWholeFile(copyPath, &copy); !read.ok()) return read;
        std::string page;
        // Read again for each copy, so that a second copy merges into the result of the first.
        IoStatus read = ReadWholeFile(relPath, &page);
        if (!read.ok() && read.code != ENOENT) return read;
        const PageMergeResult merged = MergeConflictCopy(page, copy);
        // A merge that adds nothing writes nothing. A missing page is written even when the merge
        // is empty.
        if (merged.bytes != page || !read.ok()) {
            // 11 bytes is the length of "2026/12.hol"; a day's path such as "2026/12/24.pla" has
            // 14.
            IoStatus written = relPath.size() == 11 ? ReplaceFileAtomically(relPath, merged.bytes)
                                                    : WritePageFile(relPath, merged.bytes);
            if (!written.ok()) return written;
        }
        if (IoStatus kept = WriteRecovery(dataFolder, copyPath, copy); !kept.ok()) return kept;
        if (unlink(copyPath.c_str()) != 0 && errno != ENOENT) return IoStatus::Failure(errno, "unlink", copyPath);
        ++*taken;
    }
    *copiesLeft = others;
    return IoStatus::Success();
}

bool HoldsConflictCopy(const std::vector<DirEntry>& entries) {
    std::string original;
    return std::any_of(entries.begin(), entries.end(), [&](const DirEntry& entry) {
        return entry.isFile && ConflictCopyOriginal(entry.name, &original);
    });
}

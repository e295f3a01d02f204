/*
 * Maps a kept recovery text to the day page or month's holiday file its path stands for, tells
 * whether that file has changed since, and writes the text back. The path alone decides the
 * target, and a path that does not parse is refused before anything is read or written. The kept
 * text is removed only after its write succeeded, so a failed save can be tried again.
 */
#include "diary/pages/PageRecovery.h"

#include "common/platform/FileSystem.h"
#include "diary/pages/PageDocument.h"
#include "diary/pages/PageFile.h"
#include "diary/pages/PaneKind.h"
#include "diary/pages/SyncToolNames.h"

#include <cerrno>

namespace {

// Checks the length itself, so callers may ask before they know how long s is. On failure *value
// holds the digits read so far: "20x1" leaves 20.
bool Digits(const std::string& s, std::size_t at, std::size_t n, int* value) {
    *value = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
        *value = *value * 10 + (s[i] - '0');
    }
    return true;
}

}  // namespace

// Until valid is set, the other fields may be partly filled. The day is checked against 31 only,
// so "2001/02/31.pla" is not refused for its day.
RecoveryTarget RecoveryTargetOf(const std::string& path) {
    // A sync tool's conflict copy kept here belongs to the day of the file it is a copy of.
    std::string relPath = path;
    if (const std::size_t slash = path.rfind('/'); slash != std::string::npos) {
        std::string original;
        if (ConflictCopyOriginal(std::string_view(path).substr(slash + 1), &original))
            relPath = path.substr(0, slash + 1) + original;
    }
    RecoveryTarget t;
    if (!Digits(relPath, 0, 4, &t.year) || relPath.size() < 11 || relPath[4] != '/' ||
        !Digits(relPath, 5, 2, &t.month) || t.month < 1 || t.month > 12)
        return t;
    // Eleven characters, as in "2001/03.hol"; a page path such as "2001/03/15.pla" has fourteen.
    if (relPath.size() == 11 && relPath.compare(7, 4, ".hol") == 0) {
        t.holidays = true;
        t.valid = true;
        return t;
    }
    if (relPath.size() != 14 || relPath[7] != '/' || !Digits(relPath, 8, 2, &t.day) || t.day < 1 || t.day > 31 ||
        relPath[10] != '.')
        return t;
    const std::string ext = relPath.substr(11);
    if (ext == PaneExtension(KindPlans))
        t.kind = KindPlans;
    else if (ext == PaneExtension(KindDiary))
        t.kind = KindDiary;
    else
        return t;
    t.valid = true;
    return t;
}

std::string RecoveryTitle(const RecoveryTarget& target) {
    if (target.holidays) return std::to_string(target.year) + "年" + std::to_string(target.month) + "月の休日";
    return PageTitle(target.year, target.month, target.day, target.kind);
}

bool FileChangedSinceRecovery(const RecoveryEntry& entry, IoStatus* unreadable) {
    FileStamp stamp;
    const IoStatus looked = GetFileStamp(entry.relPath, &stamp);
    // A missing file is a state the base can match too; other errors prove nothing, so the file is
    // read.
    if ((looked.ok() || looked.code == ENOENT || looked.code == ENOTDIR) && entry.base.Matches(looked.ok(), stamp))
        return false;
    std::string now;
    IoStatus read = ReadWholeFile(entry.relPath, &now);
    if (!read.ok()) {
        if (read.code == ENOENT || read.code == ENOTDIR) return false;
        // A file that can't be read counts as changed, with the reason handed to the caller.
        if (unreadable) *unreadable = std::move(read);
        return true;
    }
    std::string kept;
    // Equal bytes under a new stamp are no change; an unreadable kept text counts as one.
    return !ReadRecoveryText(entry, &kept).ok() || now != kept;
}

RecoveryBase PageRecoveryBase(const PageDocument& page) {
    if (!page.HasDay()) return {};
    return page.HasStamp() ? RecoveryBase::Of(page.stamp()) : RecoveryBase::None();
}

IoStatus SaveRecoveredText(const RecoveryEntry& entry) {
    const RecoveryTarget target = RecoveryTargetOf(entry.relPath);
    if (!target.valid) return IoStatus::Failure(EINVAL, "check", entry.relPath);
    std::string bytes;
    IoStatus status = ReadRecoveryText(entry, &bytes);
    if (!status.ok()) return status;
    if (target.holidays) {
        status = CreateFolder(entry.relPath.substr(0, 4));
        if (status.ok()) status = ReplaceFileAtomically(entry.relPath, bytes);
    } else {
        // Goes to the entry's own path, even when that names a conflict copy.
        status = WritePageFile(entry.relPath, bytes);
    }
    if (!status.ok()) return status;
    return RemoveRecovery(entry);
}

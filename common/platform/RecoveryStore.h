#pragma once

#include "common/platform/FileSystem.h"
#include "common/platform/IoStatus.h"

#include <string>
#include <string_view>
#include <vector>

// Copies of text that is not (or could not be) in its data file: a changed page while it is
// being typed, what could not be written when the program had to end. One file per data file
// and program run in the user's own private state folder, $XDG_STATE_HOME/Videvuva (default
// ~/.local/state/Videvuva); each names the data folder and the data file it belongs to and
// what it knew of that file. The next start in that data folder offers them.
//
// The folder is used only when it is a real folder (not a link) of the user's own; one that
// others may read is made 0700 first. When it cannot be, the next of RecoveryFolders() that can
// is used; copies are 0600.

// What a copy knew of its data file: nothing, that there was none, or the file's stamp.
struct RecoveryBase {
    bool known = false;
    bool exists = false;
    FileStamp stamp;

    static RecoveryBase None() { return {true, false, {}}; }
    static RecoveryBase Of(const FileStamp& stamp) { return {true, true, stamp}; }
    // Whether `now` (exists: whether the file is there) is still the file known. The device is
    // left out: its number may change when the machine starts again.
    bool Matches(bool nowExists, const FileStamp& now) const;
    bool operator==(const RecoveryBase&) const = default;
};

struct RecoveryEntry {
    std::string folder;      // the data folder
    std::string relPath;     // the data file below it: "2001/03/15.pla", "2001/03.hol"
    RecoveryBase base;       // the data file as the text's editor knew it (unknown in old copies)
    std::string file;        // the recovery copy itself
    std::size_t textSize = 0;
    long long writtenNs = 0;  // when the copy was written (its modification time)
};

// Where copies go, in order of preference: $XDG_STATE_HOME/Videvuva (when set absolute),
// ~/.local/state/Videvuva, /var/tmp/Videvuva-<uid> (kept over a restart, unlike /tmp).
std::vector<std::string> RecoveryFolders();
// The first of them.
std::string RecoveryFolder();
// Tests: the last fallback is `folder` instead ("" puts it back).
void SetRecoveryFallbackForTesting(std::string folder);

// Keeps `bytes` as this program run's recovery copy of `relPath` in data folder `folder`,
// replacing the run's earlier copy of that file; copies of other runs stay. `base` is the data
// file as the text was loaded or last saved; when it is unknown the file is looked at now.
// Written atomically, 0600. Fails, saying why, when no folder of RecoveryFolders() is private.
[[nodiscard]] IoStatus WriteRecovery(const std::string& folder, const std::string& relPath, std::string_view bytes,
                                     const RecoveryBase& base = {});
// Removes this run's copy of `relPath`, if any (once its text is in its file again).
[[nodiscard]] IoStatus RemoveRecovery(const std::string& folder, const std::string& relPath);

// The copies kept for data folder `folder`, in order of their data files, then oldest first;
// only what describes them is read, not their text. Files that are not recovery copies, belong
// to other data folders, or lie in a folder that is not the user's own, are left out.
[[nodiscard]] IoStatus ListRecovery(const std::string& folder, std::vector<RecoveryEntry>* out);
// Reads the text of one copy.
[[nodiscard]] IoStatus ReadRecoveryText(const RecoveryEntry& entry, std::string* bytes);

// Removes one copy (once its text is saved, or the user dropped it).
[[nodiscard]] IoStatus RemoveRecovery(const RecoveryEntry& entry);

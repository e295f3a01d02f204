#pragma once

#include "common/platform/IoStatus.h"

#include <string>
#include <string_view>
#include <vector>

// Copies of what could not be written when the program had to end (a signal, the session
// ending): one file per data file in the user's own state folder, $XDG_STATE_HOME/Videvuva
// (default ~/.local/state/Videvuva, mode 0700), each naming the data folder and the data file
// it belongs to. The next start in that data folder offers them.

struct RecoveryEntry {
    std::string folder;   // the data folder
    std::string relPath;  // the data file below it: "2001/03/15.pla", "2001/03.hol"
    std::string bytes;    // what could not be written there
    std::string file;     // the recovery copy itself
};

std::string RecoveryFolder();

// Keeps `bytes` as the recovery copy of `relPath` in data folder `folder`, replacing an older
// copy of the same file. Written atomically; the state folder is made when missing.
[[nodiscard]] IoStatus WriteRecovery(const std::string& folder, const std::string& relPath, std::string_view bytes);

// The copies kept for data folder `folder`, in order of their data files. Files of the state
// folder that are not recovery copies, or belong to other data folders, are left out.
[[nodiscard]] IoStatus ListRecovery(const std::string& folder, std::vector<RecoveryEntry>* out);

// Removes one copy (once its text is saved, or the user dropped it).
[[nodiscard]] IoStatus RemoveRecovery(const RecoveryEntry& entry);

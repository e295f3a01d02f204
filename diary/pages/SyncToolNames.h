#pragma once

#include <string>
#include <string_view>

// The names that sync tools (Syncthing, Nextcloud and ownCloud, Dropbox) put into a folder
// they keep in step.

// A sync tool's own file or folder: ".stfolder", ".stversions", ".stignore", Syncthing's
// temporary files ".syncthing.*.tmp" and "~syncthing~*", office lock files ".~lock*". Never a
// page, never copied by import or export, never touched.
bool IsSyncToolFile(std::string_view name);

// Whether `name` is a sync tool's conflict copy of a file, and of which (*original):
//   Syncthing            "05.sync-conflict-20261220-151251-UHNOKFY.pla"   -> "05.pla"
//   Nextcloud, ownCloud  "05 (conflicted copy 2026-12-20 151251).pla"     -> "05.pla"
//   Dropbox              "05 (Hana's conflicted copy 2026-12-20).pla"     -> "05.pla"
bool ConflictCopyOriginal(std::string_view name, std::string* original);

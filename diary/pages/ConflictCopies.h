#pragma once

#include "common/platform/FileSystem.h"
#include "common/platform/IoStatus.h"

#include <string>
#include <vector>

// Takes the sync tools' conflict copies of the data file `relPath` ("2001/02/05.pla" or a
// month's holidays "2001/02.hol") that lie beside it into that file: the lines of each copy
// that the file lacks are added in their order (MergeConflictCopy; for a holiday file of one
// day a line this gives the union of the marked days), the file is written, and only then is
// the copy moved into the recovery store of data folder `dataFolder` (under its own name, so
// that nothing else kept there is replaced), never deleted. *taken counts the copies taken in.
// A copy that cannot be read, or whose merge cannot be written, stays where it is.
// *copiesLeft (when given) says whether the folder still holds a conflict copy of any file
// afterwards: one of another file, or one that could not be taken (true after a failure).
[[nodiscard]] IoStatus TakeConflictCopies(const std::string& dataFolder, const std::string& relPath, int* taken,
                                          bool* copiesLeft = nullptr);

// Whether a folder's listing holds a sync tool's conflict copy of any data file.
bool HoldsConflictCopy(const std::vector<DirEntry>& entries);

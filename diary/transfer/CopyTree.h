#pragma once

#include "common/platform/FileSystem.h"
#include "diary/transfer/CopyReport.h"

#include <cstddef>
#include <functional>
#include <string>

// Called before each file is copied with the files done and the files to do; false cancels
// the copy there. Called once more with nDone == nTotal when every file has been read and the
// copies are being put in place, which cannot be cancelled any more (the answer is not looked at).
using CopyProgress = std::function<bool(std::size_t nDone, std::size_t nTotal)>;

// Copies the data-tree entries (DataTreeNames::IsDateFolder, IsDateFile) of folder strSrc at level nLevel into folder strDst and below,
// merging: a file of the same name is replaced, nothing is deleted, and what does not belong to
// the data tree stays behind. Trailing '/' are taken off both (a root "/" gives "/2001").
//
// Made safe: every destination file is replaced whole (a copy written beside it, flushed to
// disk with all the others, then renamed over it), so each is old or new, after a crash too; a
// source that is its own destination at any level (the same folder or file under another path)
// is left as it is; a cancel (through `progress`) keeps what was copied before it. Failures do
// not stop the copy: each is in the report with its reason.
CopyReport CopyTree(std::string strSrc, std::string strDst, int nLevel, const CopyProgress& progress = {});

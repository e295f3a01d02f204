#pragma once

#include "common/platform/FileSystem.h"
#include "diary/transfer/CopyReport.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// The data tree below a data folder:
//   level 0, the data folder: year folders (names of 4 bytes, such as 2001);
//   level 1, a year folder: month folders (01 .. 12) and holiday files (03.hol);
//   level 2, a month folder: day files (15.pla, 15.dia).

// Reads a number from the start of `text` as sscanf's "%d" does: white space skipped, an
// optional sign, then decimal digits up to the first other character. False when no digit
// comes.
bool ReadNumber(std::string_view text, int* value);

// A year folder (level 0: 4 bytes, a number >= 1) or month folder (level 1: 2 bytes, 1 .. 12).
bool IsDateFolder(int nLevel, const DirEntry& entry);
// A holiday file (level 1) or day file (level 2): a regular file of a 6-byte name whose first
// 2 bytes read as a month (1 .. 12) or a day (1 .. 31). The extension is not looked at.
bool IsDateFile(int nLevel, const DirEntry& entry);

// Called before each file is copied with the files done and the files to do; false cancels
// the copy there. Called once more with nDone == nTotal when every file has been read and the
// copies are being put in place, which cannot be cancelled any more (the answer is not looked at).
using CopyProgress = std::function<bool(std::size_t nDone, std::size_t nTotal)>;

// Copies the data-tree entries of folder strSrc at level nLevel into folder strDst and below,
// merging: a file of the same name is replaced, nothing is deleted, and what does not belong to
// the data tree stays behind. Trailing '/' are taken off both (a root "/" gives "/2001").
//
// Made safe: every destination file is replaced whole (a copy written beside it, flushed to
// disk with all the others, then renamed over it), so each is old or new, after a crash too; a
// source that is its own destination at any level (the same folder or file under another path)
// is left as it is; a cancel (through `progress`) keeps what was copied before it. Failures do
// not stop the copy: each is in the report with its reason.
CopyReport CopyTree(std::string strSrc, std::string strDst, int nLevel, const CopyProgress& progress = {});

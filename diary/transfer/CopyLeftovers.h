#pragma once

#include "common/platform/IoStatus.h"

#include <string>

// What a copy of the data tree (CopyTree) killed before its end leaves behind: its staged
// files, ".15.pla.XXXXXX" beside each destination. While a copy runs, a marker of its own
// (".videvuva-copy.XXXXXX") stands in the destination folder, locked by the copy; a marker
// that nobody locks is a killed copy's. The next copy into that folder, or the next start in
// it, finds it and removes the staged files below it, by their exact name form and owner.
class CopyMarker {
public:
    CopyMarker() = default;
    ~CopyMarker();
    CopyMarker(const CopyMarker&) = delete;
    CopyMarker& operator=(const CopyMarker&) = delete;

    // Puts the marker into `folder` and locks it until this object goes.
    [[nodiscard]] IoStatus Place(const std::string& folder);

private:
    std::string m_strPath;
    int m_fd = -1;
};

// When a killed copy's marker stands in `folder` (a data tree's folder at level nLevel: 0 for
// a data folder) and no copy into it runs now, removes the staged files in the tree below it:
// regular files of this user named "." + a date file's name + "." + six letters or digits, in
// date folders only; then the markers. Returns how many staged files went.
int RemoveCopyLeftovers(const std::string& folder, int nLevel = 0);

#pragma once

#include "common/platform/IoStatus.h"

#include <string>

// The main window's restored (normal) placement: the top-left corner of its frame on the
// screen and its size inside the window manager's frame; and the widths of the calendar and
// plans columns. Kept in one section of the settings file under the keys x, y, cx, cy, w0, w1.
struct Placement {
    int x = 0;
    int y = 0;
    int cx = 700;
    int cy = 479;
    int w0 = 130;
    int w1 = 240;

    bool operator==(const Placement&) const = default;

    // One read of the file, each key as GetPrivateProfileInt reads it. Missing file, section
    // or key: that key's default. Values are taken as they are.
    static Placement Read(const std::string& path, const std::string& section);
    // Writes x, y, cx, cy, w0, w1 in this order (the order new keys take in the section) in
    // one locked replace of the file; `reset` writes the defaults instead (Shift held at close).
    [[nodiscard]] IoStatus Write(const std::string& path, const std::string& section, bool reset) const;
};

// The settings file of the program: "Videvuva.ini" in the settings folder.
std::string PlacementPath();

#pragma once

#include "common/platform/IoStatus.h"
#include "common/platform/ProfileFile.h"

#include <string>
#include <vector>

// What a screen offers windows (without the desktop's panels), in the desktop's coordinates.
struct ScreenArea {
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
};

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

    // One read of the file, each key read as a number (GetPrivateProfileInt). Missing file, section
    // or key: that key's value in `defaults`. Values are taken as they are.
    static Placement Read(const std::string& path, const std::string& section, const Placement& defaults);
    // The same from a section already read, for a caller that needs it with two sets of defaults.
    static Placement FromSection(const ProfileSection& keys, const Placement& defaults);
    static Placement Read(const std::string& path, const std::string& section);
    // The defaults for a window whose calendar lacks `shortfall` pixels, at the default size,
    // of the height its three month grids need in the face actually used (0 or less: none
    // lacking). A face taller than the one the window is laid out for (Noto CJK in place of the
    // IPA faces) makes the default height grow by that much, so that a first start shows the
    // whole calendar; the faces the window is laid out for keep the plain defaults.
    static Placement DefaultsFor(int shortfall);
    // The placement the window is shown with, which is also what a close writes back: a width
    // or height below 1 (a window nobody could see) takes its value in `defaults`; a window whose top edge
    // is not on any screen for at least kGrip pixels (or its whole width, if narrower) is moved,
    // as little as it takes, onto the screen it overlaps most, else the first (the primary),
    // and cut to that screen's size. Any other size and place is kept, small ones too.
    static constexpr int kGrip = 48;
    Placement OnScreens(const std::vector<ScreenArea>& screens, const Placement& defaults) const;
    Placement OnScreens(const std::vector<ScreenArea>& screens) const;

    // Writes x, y, cx, cy, w0, w1 in this order (the order new keys take in the section) in
    // one locked replace of the file; `reset` writes `defaults` instead (Shift held at close).
    [[nodiscard]] IoStatus Write(const std::string& path, const std::string& section, bool reset,
                                 const Placement& defaults) const;
    [[nodiscard]] IoStatus Write(const std::string& path, const std::string& section, bool reset) const;
};

// Where a window of the program's own (the help) is shown for the main window `owner` (both
// with their window manager's frames): centred over the owner, on the screen the owner
// overlaps most (else the first), moved and, if it must be, cut so that it is whole on that
// screen. Without screens, centred over the owner.
ScreenArea PlaceWholeOnOwnersScreen(const ScreenArea& window, const ScreenArea& owner,
                                    const std::vector<ScreenArea>& screens);

// The settings file of the program: "Videvuva.ini" in the settings folder.
std::string PlacementPath();

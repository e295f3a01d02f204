/*
 * Reads the main window's place, size and column widths from a settings section, adapts them to
 * the screens present and writes them back. Reading checks no values, so OnScreens has to run
 * before the window is shown. It keeps a rectangle that some screen holds by its top edge;
 * otherwise ScreenOf picks a screen and FitInto cuts and moves the rectangle onto it.
 * PlaceWholeOnOwnersScreen shares those two helpers to centre a second window over its owner.
 */
#include "diary/shell/Placement.h"

#include "common/platform/ProfileFile.h"
#include "diary/pages/PaneKind.h"

#include <algorithm>
#include <climits>

Placement Placement::Read(const std::string& path, const std::string& section, const Placement& defaults) {
    return FromSection(ReadProfileSection(path, section), defaults);
}

Placement Placement::FromSection(const ProfileSection& keys, const Placement& defaults) {
    const Placement& d = defaults;
    Placement p;
    p.x = keys.GetInt("x", d.x);
    p.y = keys.GetInt("y", d.y);
    p.cx = keys.GetInt("cx", d.cx);
    p.cy = keys.GetInt("cy", d.cy);
    p.w0 = keys.GetInt("w0", d.w0);
    p.w1 = keys.GetInt("w1", d.w1);
    return p;
}

Placement Placement::Read(const std::string& path, const std::string& section) {
    return Read(path, section, Placement());
}

namespace {

// The sums are made in long long because a position and length near INT_MAX would overflow int.
// Spans that only touch give 0.
long long Overlap(int a, int aLength, int b, int bLength) {
    const long long from = std::max<long long>(a, b);
    const long long to = std::min<long long>(static_cast<long long>(a) + aLength, static_cast<long long>(b) + bLength);
    return std::max(0LL, to - from);
}

// Whether the window's top edge, where it is taken hold of, lies on the screen.
bool HoldsTopEdge(const ScreenArea& s, const Placement& p) {
    if (p.y < s.y || static_cast<long long>(p.y) >= static_cast<long long>(s.y) + s.cy) return false;
    // A window 700 wide at x 1880 on a screen ending at 1920 shows 40 pixels, less than kGrip, so
    // it is not held; one 30 wide needs just its own 30.
    return Overlap(p.x, p.cx, s.x, s.cx) >= std::min(Placement::kGrip, p.cx);
}

// The lower bound wins when low exceeds high, so a screen of zero width still yields its own left
// edge.
int Clamp(long long v, long long low, long long high) {
    return static_cast<int>(std::max(low, std::min(v, high)));
}

// The screen a rectangle overlaps most; overlapping none, the one nearest to its centre.
const ScreenArea& ScreenOf(int x, int y, int cx, int cy, const std::vector<ScreenArea>& screens) {
    const ScreenArea* best = &screens.front();
    long long bestArea = 0;
    double bestDistance = -1;
    const double midX = x + cx / 2.0, midY = y + cy / 2.0;
    for (const ScreenArea& s : screens) {
        const long long area = Overlap(x, cx, s.x, s.cx) * Overlap(y, cy, s.y, s.cy);
        const double dx = midX - std::clamp(midX, double(s.x), double(s.x) + s.cx);
        const double dy = midY - std::clamp(midY, double(s.y), double(s.y) + s.cy);
        const double distance = dx * dx + dy * dy;
        // An overlap beats any distance, which decides only while nothing overlaps. Both
        // comparisons are strict, so on a tie the earlier screen stays.
        if (area > bestArea || (bestArea == 0 && area == 0 && (bestDistance < 0 || distance < bestDistance))) {
            best = &s;
            bestArea = area;
            bestDistance = distance;
        }
    }
    return *best;
}

// Cuts a rectangle to the screen's size and moves it, as little as it takes, onto the screen.
void FitInto(const ScreenArea& s, int* x, int* y, int* cx, int* cy) {
    *cx = std::min(*cx, std::max(1, s.cx));
    *cy = std::min(*cy, std::max(1, s.cy));
    *x = Clamp(*x, s.x, static_cast<long long>(s.x) + s.cx - *cx);
    *y = Clamp(*y, s.y, static_cast<long long>(s.y) + s.cy - *cy);
}

}  // namespace

Placement Placement::OnScreens(const std::vector<ScreenArea>& screens, const Placement& defaults) const {
    const Placement& d = defaults;
    Placement p = *this;
    // This has to precede the screen test: a width of 0 would need 0 pixels of overlap there and
    // pass.
    if (p.cx < 1) p.cx = d.cx;
    if (p.cy < 1) p.cy = d.cy;
    if (screens.empty() || std::any_of(screens.begin(), screens.end(), [&](const ScreenArea& s) { return HoldsTopEdge(s, p); }))
        return p;
    FitInto(ScreenOf(p.x, p.y, p.cx, p.cy, screens), &p.x, &p.y, &p.cx, &p.cy);
    return p;
}

ScreenArea PlaceWholeOnOwnersScreen(const ScreenArea& window, const ScreenArea& owner,
                                    const std::vector<ScreenArea>& screens) {
    ScreenArea r = window;
    // A window 400 wide over an owner 700 wide at x 100 lands at 100 + 300 / 2 = 250. A wider
    // window gets a negative difference and sticks out on both sides.
    r.x = Clamp(owner.x + (static_cast<long long>(owner.cx) - window.cx) / 2, INT_MIN, INT_MAX);
    r.y = Clamp(owner.y + (static_cast<long long>(owner.cy) - window.cy) / 2, INT_MIN, INT_MAX);
    if (screens.empty()) return r;
    // The owner's rectangle picks the screen, not the centred window's.
    FitInto(ScreenOf(owner.x, owner.y, owner.cx, owner.cy, screens), &r.x, &r.y, &r.cx, &r.cy);
    return r;
}

Placement Placement::OnScreens(const std::vector<ScreenArea>& screens) const {
    return OnScreens(screens, Placement());
}

Placement Placement::DefaultsFor(int shortfall) {
    Placement d;
    // A shortfall of 40 turns the default height 479 into 519; the cap keeps the sum within
    // INT_MAX.
    if (shortfall > 0) d.cy += std::min(shortfall, INT_MAX - d.cy);
    return d;
}

IoStatus Placement::Write(const std::string& path, const std::string& section, bool reset,
                          const Placement& defaults) const {
    const Placement& p = reset ? defaults : *this;
    return WritePrivateProfileStrings(path, section,
                                      {
                                          {"x", std::to_string(p.x)},
                                          {"y", std::to_string(p.y)},
                                          {"cx", std::to_string(p.cx)},
                                          {"cy", std::to_string(p.cy)},
                                          {"w0", std::to_string(p.w0)},
                                          {"w1", std::to_string(p.w1)},
                                      });
}

IoStatus Placement::Write(const std::string& path, const std::string& section, bool reset) const {
    return Write(path, section, reset, Placement());
}

std::string PlacementPath() {
    return ProfilePath(kStringTable[0]);
}

#include "diary/shell/Placement.h"

#include "common/platform/ProfileFile.h"
#include "diary/pages/PaneKind.h"

#include <algorithm>

Placement Placement::Read(const std::string& path, const std::string& section) {
    const ProfileSection keys = ReadProfileSection(path, section);
    const Placement d;
    Placement p;
    p.x = keys.GetInt("x", d.x);
    p.y = keys.GetInt("y", d.y);
    p.cx = keys.GetInt("cx", d.cx);
    p.cy = keys.GetInt("cy", d.cy);
    p.w0 = keys.GetInt("w0", d.w0);
    p.w1 = keys.GetInt("w1", d.w1);
    return p;
}

namespace {

long long Overlap(int a, int aLength, int b, int bLength) {
    const long long from = std::max<long long>(a, b);
    const long long to = std::min<long long>(static_cast<long long>(a) + aLength, static_cast<long long>(b) + bLength);
    return std::max(0LL, to - from);
}

// Whether the window's top edge, where it is taken hold of, lies on the screen.
bool HoldsTopEdge(const ScreenArea& s, const Placement& p) {
    if (p.y < s.y || static_cast<long long>(p.y) >= static_cast<long long>(s.y) + s.cy) return false;
    return Overlap(p.x, p.cx, s.x, s.cx) >= std::min(Placement::kGrip, p.cx);
}

int Clamp(long long v, long long low, long long high) {
    return static_cast<int>(std::max(low, std::min(v, high)));
}

}  // namespace

Placement Placement::OnScreens(const std::vector<ScreenArea>& screens) const {
    const Placement d;
    Placement p = *this;
    if (p.cx < 1) p.cx = d.cx;
    if (p.cy < 1) p.cy = d.cy;
    if (screens.empty() || std::any_of(screens.begin(), screens.end(), [&](const ScreenArea& s) { return HoldsTopEdge(s, p); }))
        return p;
    // The screen it overlaps most; overlapping none, the one nearest to its centre.
    const ScreenArea* best = &screens.front();
    long long bestArea = 0;
    double bestDistance = -1;
    const double midX = p.x + p.cx / 2.0, midY = p.y + p.cy / 2.0;
    for (const ScreenArea& s : screens) {
        const long long area = Overlap(p.x, p.cx, s.x, s.cx) * Overlap(p.y, p.cy, s.y, s.cy);
        const double dx = midX - std::clamp(midX, double(s.x), double(s.x) + s.cx);
        const double dy = midY - std::clamp(midY, double(s.y), double(s.y) + s.cy);
        const double distance = dx * dx + dy * dy;
        if (area > bestArea || (bestArea == 0 && area == 0 && (bestDistance < 0 || distance < bestDistance))) {
            best = &s;
            bestArea = area;
            bestDistance = distance;
        }
    }
    p.cx = std::min(p.cx, std::max(1, best->cx));
    p.cy = std::min(p.cy, std::max(1, best->cy));
    p.x = Clamp(p.x, best->x, static_cast<long long>(best->x) + best->cx - p.cx);
    p.y = Clamp(p.y, best->y, static_cast<long long>(best->y) + best->cy - p.cy);
    return p;
}

IoStatus Placement::Write(const std::string& path, const std::string& section, bool reset) const {
    const Placement& p = reset ? Placement() : *this;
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

std::string PlacementPath() {
    return ProfilePath(kStringTable[0]);
}

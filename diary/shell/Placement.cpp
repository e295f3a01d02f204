#include "diary/shell/Placement.h"

#include "common/platform/ProfileFile.h"
#include "diary/pages/PaneKind.h"

#include <utility>

Placement Placement::Read(const std::string& path, const std::string& section) {
    const Placement d;
    Placement p;
    p.x = GetPrivateProfileInt(path, section, "x", d.x);
    p.y = GetPrivateProfileInt(path, section, "y", d.y);
    p.cx = GetPrivateProfileInt(path, section, "cx", d.cx);
    p.cy = GetPrivateProfileInt(path, section, "cy", d.cy);
    p.w0 = GetPrivateProfileInt(path, section, "w0", d.w0);
    p.w1 = GetPrivateProfileInt(path, section, "w1", d.w1);
    return p;
}

IoStatus Placement::Write(const std::string& path, const std::string& section, bool reset) const {
    const Placement& p = reset ? Placement() : *this;
    const std::pair<const char*, int> values[] = {
        {"x", p.x}, {"y", p.y}, {"cx", p.cx}, {"cy", p.cy}, {"w0", p.w0}, {"w1", p.w1},
    };
    for (const auto& [key, value] : values) {
        IoStatus s = WritePrivateProfileString(path, section, key, std::to_string(value));
        if (!s.ok()) return s;
    }
    return IoStatus::Success();
}

std::string PlacementPath() {
    return ProfilePath(kStringTable[0]);
}

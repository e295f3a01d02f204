#include "diary/shell/Placement.h"

#include "common/platform/ProfileFile.h"
#include "diary/pages/PaneKind.h"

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

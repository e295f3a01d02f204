#pragma once

#include <QFont>

// The diary's two faces: "ＭＳ ゴシック" (fixed pitch) and "ＭＳ Ｐゴシック" (proportional), each
// falling back to its IPA face, then to any Japanese font of the right kind, then to the
// system's fixed font. Needs a QGuiApplication; the family is chosen once.
QFont DiaryGothicFont(int pointSize = 9);
QFont DiaryPGothicFont(int pointSize = 9);

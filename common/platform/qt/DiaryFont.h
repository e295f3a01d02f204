#pragma once

#include <QFont>

class QFontMetrics;

// The diary's two faces: "ＭＳ ゴシック" (fixed pitch) and "ＭＳ Ｐゴシック" (proportional), each
// falling back to its IPA face, then to fontconfig's choice of a Japanese monospace or
// sans-serif face, then to the system's fixed font. A face is found by any of its family names,
// whatever language fontconfig lists them in. Needs a QGuiApplication; the family is chosen once.
QFont DiaryGothicFont(int pointSize = 9);
QFont DiaryPGothicFont(int pointSize = 9);

// The family the two calls above settle on, as Qt names it (for tests and diagnostics).
QString DiaryGothicFamily();
QString DiaryPGothicFamily();

// The width of a half-width character, the font's "average character width" of the layout rules.
// Japanese fonts average over their full-width glyphs (OS/2 xAvgCharWidth is twice the width of
// a letter in Noto Sans CJK), so the letter x is measured, as the rules mean it.
int AveCharWidth(const QFontMetrics& metrics);

#include "common/platform/qt/DialogUnits.h"

#include "common/platform/qt/DiaryFont.h"

#include <QFontMetrics>

QRect MapDialogRect(const QFont& font, int x, int y, int cx, int cy) {
    const QFontMetrics fm(font);
    const int baseX = AveCharWidth(fm);
    const int baseY = fm.height();
    // v * base / div rounded to the nearest whole pixel, a half up.
    auto mul = [](int v, int base, int div) { return (v * base + div / 2) / div; };
    return QRect(mul(x, baseX, 4), mul(y, baseY, 8), mul(cx, baseX, 4), mul(cy, baseY, 8));
}

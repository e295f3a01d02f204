#include "common/platform/qt/DiaryFont.h"

#include <QFontDatabase>
#include <QStringList>

namespace {

QString ChooseFamily(const QStringList& preferred, bool fixedPitch) {
    const QStringList all = QFontDatabase::families();
    for (const QString& family : preferred) {
        if (all.contains(family)) return family;
    }
    const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    for (const QString& family : japanese) {
        if (QFontDatabase::isFixedPitch(family) == fixedPitch) return family;
    }
    if (!japanese.isEmpty()) return japanese.first();
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

QFont Make(const QString& family, int pointSize) {
    QFont font(family, pointSize);
    font.setStyleStrategy(QFont::PreferMatch);
    return font;
}

}  // namespace

QFont DiaryGothicFont(int pointSize) {
    static const QString family = ChooseFamily(
        {QString::fromUtf8("ＭＳ ゴシック"), QStringLiteral("MS Gothic"), QStringLiteral("IPAGothic")}, true);
    return Make(family, pointSize);
}

QFont DiaryPGothicFont(int pointSize) {
    static const QString family = ChooseFamily(
        {QString::fromUtf8("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic")}, false);
    return Make(family, pointSize);
}

/*
 * Finds installed font families for the diary's two faces and builds fonts from them. Each family
 * function hands its preferred names to `ChooseFamily`, which looks each up through fontconfig,
 * then tries a Japanese match for the generic family, and ends with Qt's system fixed font. Both
 * fontconfig paths go through `QtFamilyOf`, since a name is of use here only if Qt lists the face
 * under it. The result stays in a function-local static.
 */
#include "common/platform/qt/DiaryFont.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

#include <fontconfig/fontconfig.h>

#include <memory>

namespace {

struct PatternFree {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FontSetFree {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
struct ObjectSetFree {
    void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
};
using Pattern = std::unique_ptr<FcPattern, PatternFree>;

// The first of the face's family names that Qt lists: Qt names each face once, in the language
// fontconfig prefers ("IPAゴシック" under a Japanese locale, "IPAGothic" otherwise).
QString QtFamilyOf(FcPattern* font, const QStringList& qtFamilies) {
    // `value` points into the pattern, which keeps ownership, so it is copied into a QString and
    // not freed. The loop ends when k passes the last family name.
    FcChar8* value = nullptr;
    for (int k = 0; FcPatternGetString(font, FC_FAMILY, k, &value) == FcResultMatch; ++k) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(value));
        if (qtFamilies.contains(name)) return name;
    }
    return QString();
}

// A face that carries `family` among any of its names.
QString FindByName(const QString& family, const QStringList& qtFamilies) {
    Pattern pattern(FcPatternCreate());
    const QByteArray utf8 = family.toUtf8();
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.constData()));
    // Asks for the family names alone, which is all `QtFamilyOf` reads from the listed faces.
    std::unique_ptr<FcObjectSet, ObjectSetFree> objects(FcObjectSetBuild(FC_FAMILY, nullptr));
    std::unique_ptr<FcFontSet, FontSetFree> fonts(FcFontList(nullptr, pattern.get(), objects.get()));
    if (!fonts) return QString();
    for (int i = 0; i < fonts->nfont; ++i) {
        const QString name = QtFamilyOf(fonts->fonts[i], qtFamilies);
        if (!name.isEmpty()) return name;
    }
    return QString();
}

// Fontconfig's own choice for a generic family ("monospace", "sans-serif") in Japanese, taken
// only when the face it matches covers Japanese.
QString MatchJapanese(const char* generic, const QStringList& qtFamilies) {
    Pattern pattern(FcNameParse(reinterpret_cast<const FcChar8*>(generic)));
    if (!pattern) return QString();
    FcLangSet* ja = FcLangSetCreate();
    FcLangSetAdd(ja, reinterpret_cast<const FcChar8*>("ja"));
    // The pattern takes its own copy of the language set, so ours is destroyed right after.
    FcPatternAddLangSet(pattern.get(), FC_LANG, ja);
    FcLangSetDestroy(ja);
    // FcFontMatch expects both substitutions to have run on the pattern first: the configured
    // rules, then the defaults for what is still unset.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    Pattern font(FcFontMatch(nullptr, pattern.get(), &result));
    if (!font) return QString();
    FcLangSet* langs = nullptr;
    // FcFontMatch returns the nearest face even when it lacks Japanese, so its languages are
    // checked here. Only a wholly different language is refused; a mere difference of territory
    // passes. `langs` belongs to `font` and is not freed.
    if (FcPatternGetLangSet(font.get(), FC_LANG, 0, &langs) != FcResultMatch ||
        FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangDifferentLang) {
        return QString();
    }
    return QtFamilyOf(font.get(), qtFamilies);
}

// The order of `preferred` decides: the first name that leads to a family in Qt's list wins, even
// if later ones are installed too.
QString ChooseFamily(const QStringList& preferred, const char* generic) {
    const QStringList all = QFontDatabase::families();
    for (const QString& family : preferred) {
        const QString found = FindByName(family, all);
        if (!found.isEmpty()) return found;
    }
    const QString matched = MatchJapanese(generic, all);
    if (!matched.isEmpty()) return matched;
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

QFont Make(const QString& family, int pointSize) {
    QFont font(family, pointSize);
    font.setStyleStrategy(QFont::PreferMatch);
    return font;
}

}  // namespace

QString DiaryGothicFamily() {
    // Initialised by the first call, so a font installed later is not noticed while the program
    // runs.
    static const QString family = ChooseFamily(
        {QString::fromUtf8("ＭＳ ゴシック"), QStringLiteral("MS Gothic"), QStringLiteral("IPAGothic")}, "monospace");
    return family;
}

QString DiaryPGothicFamily() {
    static const QString family = ChooseFamily(
        {QString::fromUtf8("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic")}, "sans-serif");
    return family;
}

QFont DiaryGothicFont(int pointSize) {
    return Make(DiaryGothicFamily(), pointSize);
}

QFont DiaryPGothicFont(int pointSize) {
    return Make(DiaryPGothicFamily(), pointSize);
}

int AveCharWidth(const QFontMetrics& metrics) {
    return metrics.horizontalAdvance(QLatin1Char('x'));
}

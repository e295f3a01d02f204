/*
 * Turns the installer's plain UTF-8 tables into Qt strings, icon, font and pixel rectangles.
 */
#include "res/setup/CSetupResources.h"

#include "common/platform/qt/DialogUnits.h"
#include "common/platform/qt/DiaryFont.h"


// Stands at global scope because Q_INIT_RESOURCE cannot be used inside a namespace.
static void InitSetupQrc() {
    Q_INIT_RESOURCE(setup);
}

void CSetupResources::Init() {
    // The static's initialiser runs once, so Icon can call this each time.
    static const bool done = (InitSetupQrc(), true);
    (void)done;
}

QString CSetupResources::Text(const char* utf8) {
    return utf8 == nullptr ? QString() : QString::fromUtf8(utf8);
}

QString CSetupResources::Fill(const char* format, const std::string& arg) {
    return Text(FormatText(format, std::span(&arg, 1)).c_str());
}

QIcon CSetupResources::Icon() {
    Init();
    return QIcon(QStringLiteral(":/setup/setup.xpm"));
}

QFont CSetupResources::DialogFont(const SetupDialogTemplate& t) {
    return DiaryPGothicFont(t.pointSize);
}

QRect CSetupResources::MapDialogRect(const QFont& font, int x, int y, int cx, int cy) {
    return ::MapDialogRect(font, x, y, cx, cy);
}

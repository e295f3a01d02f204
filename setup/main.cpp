#include "res/setup/CSetupResources.h"
#include "setup/CSetupApp.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Videvuva Setup"));
    // The standard buttons of message boxes in Japanese, as the rest of the dialog.
    QTranslator qtJapanese;
    if (qtJapanese.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtJapanese);
    CSetupResources::Init();
    CSetupApp theApp;
    return theApp.InitInstance();
}

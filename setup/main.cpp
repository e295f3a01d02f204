#include "common/platform/qt/QtJapanese.h"
#include "res/setup/CSetupResources.h"
#include "setup/CSetupApp.h"

#include <QApplication>
#include <QTranslator>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Videvuva Setup"));
    // The standard buttons of message boxes in Japanese, as the rest of the dialog.
    const auto qtJapanese = InstallQtJapanese();
    CSetupResources::Init();
    CSetupApp theApp;
    return theApp.InitInstance();
}

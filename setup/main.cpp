#include "common/platform/qt/QtJapanese.h"
#include "res/setup/CSetupResources.h"
#include "setup/CSetupApp.h"
#include "setup/CUninstallFlow.h"

#include "res/setup/SetupResources.h"
#include "setup/SetupPaths.h"
#include "setup/menu/DesktopMenu.h"
#include "setup/menu/Uninstall.h"

#include <QApplication>
#include <QTranslator>

#include <cstdio>
#include <string>
#include <string_view>

namespace {

// "--uninstall [FOLDER]": removes the installation in FOLDER (default: the one the last
// installation recorded, else ~/Videvuva/Diary) and
// lists what it removed; refused while the diary runs in a folder of that name.
int RunUninstall(const std::string& folder) {
    const UninstallResult result = Uninstall(folder, DesktopMenu::ForUser(), kGroupName);
    if (result.refused) {
        std::fprintf(stderr, "videvuva-setup: %s と同じ名前のフォルダーで Videvuva が動いているため、"
                             "アンインストールできません。Videvuva を終了してから、もう一度実行してください。\n",
                     folder.c_str());
        return 2;
    }
    for (const std::string& path : result.removed) std::printf("削除しました: %s\n", path.c_str());
    if (result.removed.empty() && result.failures.empty())
        std::printf("%s には削除するものがありませんでした。\n", folder.c_str());
    for (const IoStatus& failure : result.failures) std::fprintf(stderr, "videvuva-setup: %s\n", failure.Message().c_str());
    return result.failures.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && argc <= 3 && std::string_view(argv[1]) == "--uninstall")
        return RunUninstall(argc == 3 ? std::string(argv[2]) : DefaultUninstallFolder());
    // "--uninstall-dialog FOLDER": the same from the desktop menu, asking and answering in boxes.
    const bool uninstallDialog = argc == 3 && std::string_view(argv[1]) == "--uninstall-dialog";
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Videvuva Setup"));
    // The standard buttons of message boxes in Japanese, as the rest of the dialog.
    const auto qtJapanese = InstallQtJapanese();
    CSetupResources::Init();
    if (uninstallDialog) return CUninstallFlow(argv[2]).Run();
    CSetupApp theApp;
    return theApp.InitInstance();
}

#pragma once

#include <QString>

#include <string>

// Uninstalling from the desktop menu (`videvuva-setup --uninstall-dialog FOLDER`), where no
// terminal shows what happens: asks first, refuses while a diary runs in a folder of that name,
// then says in one box what was removed or what failed. Needs a QApplication.
class CUninstallFlow {
public:
    explicit CUninstallFlow(std::string installFolder) : m_strInstallFolder(std::move(installFolder)) {}
    // Returns the program's exit code: 0 removed (or cancelled), 1 a failure, 2 refused.
    int Run();

private:
    int MessageBox(const QString& text, int icon, bool okCancel = false, const QString& detail = QString(),
                   const QString& list = QString());

    std::string m_strInstallFolder;
};

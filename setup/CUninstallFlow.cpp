/*
 * Runs an uninstall between message boxes and turns its outcome into an exit code. Run hands the
 * folder to Uninstall only after the OK button, then tests the result in a fixed order: refusal,
 * failures, nothing removed, success. Each outcome is reported in one box built by MessageBox,
 * with its main text taken from CSetupResources.
 */
#include "setup/CUninstallFlow.h"

#include "res/setup/CSetupResources.h"
#include "res/setup/SetupResources.h"
#include "setup/menu/DesktopMenu.h"
#include "setup/menu/Uninstall.h"

#include <QFile>
#include <QMessageBox>

int CUninstallFlow::Run() {
    // Cancel and closing the box both give a value other than Ok, so either way Uninstall is not
    // called.
    if (MessageBox(CSetupResources::Fill(kMsgUninstallConfirm, m_strInstallFolder), QMessageBox::Question, true) != QMessageBox::Ok)
        return 0;
    const UninstallResult result = Uninstall(m_strInstallFolder, DesktopMenu::ForUser(), kGroupName);
    if (result.refused) {
        MessageBox(CSetupResources::Text(kMsgRunning), QMessageBox::Critical);
        return 2;
    }
    QStringList removed;
    for (const std::string& path : result.removed) removed << QFile::decodeName(path.c_str());
    // Tested before the empty list, so a partial run, say three paths removed and one failure,
    // returns 1 and still lists the three paths.
    if (!result.failures.empty()) {
        QStringList failures;
        for (const IoStatus& failure : result.failures) failures << QString::fromStdString(failure.Message());
        MessageBox(CSetupResources::Text(kMsgUninstallFailed), QMessageBox::Warning, false, failures.join(u'\n'),
                   removed.join(u'\n'));
        return 1;
    }
    if (removed.isEmpty()) {
        MessageBox(CSetupResources::Fill(kMsgUninstallNothing, m_strInstallFolder), QMessageBox::Information);
        return 0;
    }
    MessageBox(CSetupResources::Text(kMsgUninstallDone), QMessageBox::Information, false,
               CSetupResources::Fill(kMsgUninstallRemoved, std::to_string(removed.size())), removed.join(u'\n'));
    return 0;
}

int CUninstallFlow::MessageBox(const QString& text, int icon, bool okCancel, const QString& detail,
                               const QString& list) {
    QMessageBox box(static_cast<QMessageBox::Icon>(icon), CSetupResources::Text(kSetupCaption), text,
                    okCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok);
    box.setObjectName(QStringLiteral("setupMessage"));
    box.setWindowIcon(CSetupResources::Icon());
    // Wide enough for a path a line in the list of what was removed.
    box.setStyleSheet(QStringLiteral("QTextEdit { min-width: 36em; }"));
    if (!detail.isEmpty()) box.setInformativeText(detail);
    if (!list.isEmpty()) box.setDetailedText(list);
    // Blocks until the box is closed and returns the value of the chosen button, which Run
    // compares with Ok.
    return box.exec();
}

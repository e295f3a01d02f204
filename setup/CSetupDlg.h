#pragma once

#include "setup/SetupFile.h"

#include <QDialog>
#include <QIcon>

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

// The installer's dialog: asks for the sub folder and shows the base folder, refuses while a
// diary program runs from a folder of that name, confirms, then installs in one go inside the
// OK handler (folders, files, program group) and reports in its message line. The next OK
// ends it.
class CSetupDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSetupDlg(QWidget* pOwner = nullptr);
    ~CSetupDlg() override;
    int DoModal() { return exec(); }

    void OnOK();
    void OnBrowse();
    void OnSysCommand(int nID);
    void OnHelp();

    // The installation proper, in its order; each step sets m_bFailed when it fails.
    void DoInstall();
    void InstallFiles();
    void InstallFile(const SetupFile& file);
    void CreateProgramGroup();

    // Where the installer runs from: its files are taken from this program's folder, and the
    // desktop-menu service beside it is started when none runs. Tests point them elsewhere
    // (an empty service path starts none).
    void SetModulePath(const std::string& path) { m_strModulePath = path; }
    void SetMenuServicePath(const std::string& path) { m_strMenuServicePath = path; }
    // The pauses around the program group (1000 ms each).
    void SetPauseMs(int ms) { m_nPauseMs = ms; }

    bool m_bWaiting = false;
    bool m_bFailed = false;
    std::string m_strInstallDir;
    std::string m_strSourceDir;
    std::string m_szProgramTitle;
    QLineEdit* m_editSubDir = nullptr;
    QLineEdit* m_editBaseDir = nullptr;
    QPushButton* m_btnBrowse = nullptr;
    QLabel* m_staticMessage = nullptr;
    QPushButton* m_btnCancel = nullptr;
    QIcon m_hIcon;

signals:
    // Every text put into the message line, in order.
    void messageShown(const QString& text);

protected:
    bool OnInitDialog();
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createControls();
    void SetMessage(const QString& text);
    void SetBaseFolder(const std::string& folder);
    int MessageBox(const QString& text, int icon, bool okCancel = false, const QString& detail = QString());

    std::string m_strBaseDir;  // the base folder as bytes; the field shows it
    std::string m_strModulePath;
    std::string m_strMenuServicePath;
    int m_nPauseMs = 1000;
};

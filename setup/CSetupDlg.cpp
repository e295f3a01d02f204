/*
 * Asks for a sub folder and a base folder, installs the files there and makes the program group.
 * The constructor builds the controls before OnInitDialog fills them. The first OK checks the
 * input, asks for confirmation and runs DoInstall: folder, files, start folder record, then the
 * menu commands over a socket. It all runs on the GUI thread inside the OK handler, so SetMessage
 * repaints by hand. m_bWaiting tells the first OK from the closing one, and m_bFailed collects a
 * failure from any step for the final message.
 */
#include "setup/CSetupDlg.h"

#include "common/folder/CFolderDlg.h"

#include "common/platform/InstanceLock.h"
#include "common/platform/StartFolderRecord.h"
#include "common/platform/qt/DiaryFont.h"
#include "res/setup/CSetupResources.h"
#include "setup/CAboutDlg.h"
#include "setup/dde/DdeSocket.h"
#include "setup/DdeSocketTransport.h"
#include "setup/FileInstall.h"
#include "setup/MenuServiceProcess.h"
#include "setup/ProgramGroup.h"
#include "setup/SetupPaths.h"

#include <QAction>
#include <QFile>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include <algorithm>

namespace {

// The line width of the message line's sunken frame.
constexpr int kMessageFrame = 1;

}  // namespace

CSetupDlg::CSetupDlg(QWidget* pOwner)
    : QDialog(pOwner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinimizeButtonHint) {
    setObjectName(QStringLiteral("setupDialog"));
    m_hIcon = CSetupResources::Icon();
    m_strModulePath = ModuleFileName();
    // The menu service is looked for beside the installer; CreateProgramGroup starts nothing when
    // this path is empty.
    m_strMenuServicePath = SourceFolder(m_strModulePath) + "/videvuva-menu";
    createControls();
    OnInitDialog();
}

// g_setupFiles outlives the dialog, so a pointer into m_szProgramTitle must not stay in it.
// Comparing addresses leaves a title that is not this dialog's alone.
CSetupDlg::~CSetupDlg() {
    // The table's first title pointed into this dialog.
    if (g_setupFiles[0].itemTitle == m_szProgramTitle.c_str()) g_setupFiles[0].itemTitle = nullptr;
}

void CSetupDlg::createControls() {
    const SetupDialogTemplate& t = SetupDialog();
    setWindowTitle(CSetupResources::Text(t.caption));
    // Has to come before all measuring, because font() decides the pixel size of the dialog units.
    setFont(CSetupResources::DialogFont(t));
    // The layout is made for IPA P Gothic. A face whose Japanese glyphs are wide for its average
    // character (Noto Sans CJK JP) would cut the message line's texts: the dialog then widens
    // by what the longest of them needs, with half a character to spare on each side.
    const QFontMetrics fm(font());
    // Stays 1.0 when all three texts fit. With a room of 200 pixels, a text of 230 and an average
    // character of 10, it becomes (230 + 10) / 200 = 1.2, and the max keeps the largest factor.
    double widen = 1.0;
    for (const SetupControl& c : t.controls) {
        if (c.kind != SetupControlKind::MessageLine) continue;
        const int room = CSetupResources::MapDialogRect(font(), c.x, c.y, c.cx, c.cy).width() - 2 * kMessageFrame;
        for (const char* text : {kMsgStart, kMsgFailed, kMsgDone}) {
            const int ink = fm.boundingRect(CSetupResources::Text(text)).width();
            if (ink > room) widen = std::max(widen, double(ink + AveCharWidth(fm)) / room);
        }
    }
    // Only x and width grow; rows and heights stay as the template has them.
    const auto place = [&](int x, int y, int cx, int cy) {
        const QRect r = CSetupResources::MapDialogRect(font(), x, y, cx, cy);
        return QRect(qRound(r.x() * widen), r.y(), qRound(r.width() * widen), r.height());
    };
    setFixedSize(place(0, 0, t.cx, t.cy).size());
    QWidget* previous = nullptr;
    for (const SetupControl& c : t.controls) {
        QRect r = place(c.x, c.y, c.cx, c.cy);
        // The icon keeps its size.
        if (c.kind == SetupControlKind::Icon) r.setSize(CSetupResources::MapDialogRect(font(), c.x, c.y, c.cx, c.cy).size());
        QWidget* w = nullptr;
        switch (c.kind) {
        case SetupControlKind::Edit:
        case SetupControlKind::ReadOnlyEdit: {
            // An edit other than IDC_SUBDIR becomes m_editBaseDir. OnInitDialog uses both members,
            // so the template has to hold one of each.
            auto* edit = new QLineEdit(this);
            edit->setReadOnly(c.kind == SetupControlKind::ReadOnlyEdit);
            (c.id == IDC_SUBDIR ? m_editSubDir : m_editBaseDir) = edit;
            edit->setObjectName(c.id == IDC_SUBDIR ? QStringLiteral("subDirEdit") : QStringLiteral("baseDirEdit"));
            w = edit;
            break;
        }
        case SetupControlKind::DefaultButton:
        case SetupControlKind::Button: {
            auto* button = new QPushButton(CSetupResources::Text(c.text), this);
            button->setDefault(c.kind == SetupControlKind::DefaultButton);
            // A QPushButton in a dialog is auto-default at first and would take over Enter when
            // focused; with this off, Enter keeps meaning OK.
            button->setAutoDefault(false);
            if (c.id == IDOK) {
                button->setObjectName(QStringLiteral("okButton"));
                connect(button, &QPushButton::clicked, this, &CSetupDlg::OnOK);
            } else if (c.id == IDCANCEL) {
                button->setObjectName(QStringLiteral("cancelButton"));
                m_btnCancel = button;
                connect(button, &QPushButton::clicked, this, &QDialog::reject);
            } else {
                button->setObjectName(QStringLiteral("browseButton"));
                m_btnBrowse = button;
                connect(button, &QPushButton::clicked, this, &CSetupDlg::OnBrowse);
            }
            w = button;
            break;
        }
        case SetupControlKind::MessageLine: {
            auto* label = new QLabel(CSetupResources::Text(c.text), this);
            label->setObjectName(QStringLiteral("messageLine"));
            label->setAlignment(Qt::AlignCenter);
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            label->setLineWidth(kMessageFrame);
            m_staticMessage = label;
            w = label;
            break;
        }
        case SetupControlKind::Label: {
            auto* label = new QLabel(CSetupResources::Text(c.text), this);
            label->setObjectName(QStringLiteral("label"));
            w = label;
            break;
        }
        case SetupControlKind::Icon: {
            auto* icon = new QLabel(this);
            icon->setObjectName(QStringLiteral("setupIcon"));
            icon->setPixmap(m_hIcon.pixmap(r.size()));
            w = icon;
            break;
        }
        }
        w->setGeometry(r);
        // A label wider in the chosen font than in the one the layout was made for keeps its
        // whole text; nothing stands to the right of the labels.
        if (c.kind == SetupControlKind::Label && w->sizeHint().width() > r.width())
            w->resize(std::min(w->sizeHint().width(), width() - r.x()), r.height());
        // Links each focusable control to the one before it, so the tab order follows the
        // template; labels and icons take no focus and are passed over.
        if (w->focusPolicy() != Qt::NoFocus) {
            if (previous) setTabOrder(previous, w);
            previous = w;
        }
    }
    // The nearest thing to the window menu that Qt offers: the dialog's own context menu.
    auto* about = new QAction(CSetupResources::Text(kAboutMenuText), this);
    about->setObjectName(QStringLiteral("aboutAction"));
    connect(about, &QAction::triggered, this, [this] { OnSysCommand(IDM_ABOUTBOX); });
    addAction(about);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

bool CSetupDlg::OnInitDialog() {
    setWindowIcon(m_hIcon);
    m_bWaiting = true;
    SetMessage(CSetupResources::Text(kMsgStart));
    m_editSubDir->setText(CSetupResources::Text(kDefaultSubDir));
    SetBaseFolder(DefaultBaseFolder());
    m_editSubDir->setFocus();
    return true;
}

void CSetupDlg::OnSysCommand(int nID) {
    // Drops the low four bits, which Windows keeps for itself in window-menu commands: 0x0013 &
    // 0xFFF0 is 0x0010, the About item.
    if ((nID & 0xFFF0) != IDM_ABOUTBOX) return;
    CAboutDlg about(this);
    about.exec();
}

void CSetupDlg::OnHelp() {
    MessageBox(CSetupResources::Text(kMsgHelp), QMessageBox::Information);
}

void CSetupDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        OnHelp();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CSetupDlg::OnBrowse() {
    CFolderDlg dlg(FolderDlgVariant::Setup(), this);
    if (dlg.DoModal() == QDialog::Accepted) SetBaseFolder(dlg.m_strFolder);
    m_editSubDir->setFocus();
}

void CSetupDlg::OnOK() {
    // After an installation, failed or not, OK just closes the dialog; OnOK does not set
    // m_bWaiting back, so a retry takes a new start.
    if (!m_bWaiting) {
        QDialog::accept();
        return;
    }
    const std::string sub = CleanSubFolder(m_editSubDir->text().toStdString());
    // The sub folder is checked alone first, since the lock name and the install path are built
    // from it. An empty name returns without a message and leaves the dialog waiting.
    switch (CheckSubFolder(sub)) {
    case SubFolderCheck::Empty: return;
    case SubFolderCheck::NotAName: MessageBox(CSetupResources::Text(kMsgNotAFolderName), QMessageBox::Warning); return;
    case SubFolderCheck::TooLong: MessageBox(CSetupResources::Text(kMsgTooLong), QMessageBox::Warning); return;
    case SubFolderCheck::Ok: break;
    }
    // The same lock, named the same way, as the diary program takes in its data folder.
    if (InstanceLock::IsHeld(InstanceLock::NameForSection(sub))) {
        MessageBox(CSetupResources::Text(kMsgRunning), QMessageBox::Critical);
        return;
    }
    const std::string installDir = InstallFolder(m_strBaseDir, sub);
    // A name that passed alone can still be too long once joined to the base folder.
    if (InstallPathTooLong(installDir)) {
        MessageBox(CSetupResources::Text(kMsgTooLong), QMessageBox::Warning);
        return;
    }
    m_strInstallDir = installDir;
    // Cancel leaves m_bWaiting true, so the user can change the folders and press OK again.
    if (MessageBox(CSetupResources::Fill(kMsgConfirm, m_strInstallDir), QMessageBox::Information, true) != QMessageBox::Ok) return;

    m_bWaiting = false;
    m_bFailed = false;
    // These stay disabled afterwards, which leaves OK as the only enabled button.
    m_editSubDir->setEnabled(false);
    m_editBaseDir->setEnabled(false);
    m_btnCancel->setEnabled(false);
    m_btnBrowse->setEnabled(false);
    SetMessage(CSetupResources::Text(kMsgInstalling) + QFile::decodeName(m_strInstallDir.c_str()));
    DoInstall();
    SetMessage(CSetupResources::Text(m_bFailed ? kMsgFailed : kMsgDone));
}

void CSetupDlg::DoInstall() {
    if (IoStatus made = CreateDirectoryTree(m_strInstallDir); !made.ok()) {
        m_bFailed = true;
        MessageBox(CSetupResources::Text(kMsgCannotCreate), QMessageBox::Critical, false,
                   QString::fromStdString(made.Message()));
        return;
    }
    m_strSourceDir = SourceFolder(m_strModulePath);
    m_szProgramTitle = ProgramTitle(m_strInstallDir);
    // The table keeps a bare pointer, so m_szProgramTitle must not be changed while it is set. It
    // has to be in place before CreateProgramGroup passes the table on.
    g_setupFiles[0].itemTitle = m_szProgramTitle.c_str();
    InstallFiles();
    // Blocks the GUI thread, so the last message stays on screen for m_nPauseMs milliseconds.
    QThread::msleep(static_cast<unsigned long>(m_nPauseMs));
    // QDialog's own hide would end the modal loop; only the window goes away meanwhile.
    QWidget::setVisible(false);
    CreateProgramGroup();
    QThread::msleep(static_cast<unsigned long>(m_nPauseMs));
    // CreateProgramGroup returns here on failure as well, so the window comes back to show the
    // outcome.
    QWidget::setVisible(true);
}

void CSetupDlg::InstallFiles() {
    // The table ends at the entry with a null fileName. A file that fails is reported and the loop
    // goes on with the next one.
    for (const SetupFile* f = g_setupFiles; f->fileName; ++f) {
        if (!(f->flags & SF_INSTALL)) continue;
        SetMessage(CSetupResources::Fill(kMsgCopying, f->fileName));
        InstallFile(*f);
    }
    // The uninstall program is not taken from g_setupFiles, so it is handled apart, here and in
    // CreateProgramGroup.
    SetMessage(CSetupResources::Fill(kMsgCopying, g_uninstallFile.fileName));
    InstallFile(g_uninstallFile);
    // The install folder is the diary's data folder: the packaged diary started from the menu
    // opens it too.
    if (IoStatus recorded = RecordStartFolder(m_strInstallDir); !recorded.ok()) {
        // The installed files stay, and DoInstall still goes on to the program group.
        m_bFailed = true;
        MessageBox(CSetupResources::Text(kMsgRecordFailed), QMessageBox::Warning, false,
                   QString::fromStdString(recorded.Message()));
    }
}

void CSetupDlg::InstallFile(const SetupFile& file) {
    const std::uint32_t bits = InstallSetupFile(file, m_strInstallDir, m_strSourceDir);
    if (!FileNotInstalled(bits)) return;
    m_bFailed = true;
    MessageBox(CSetupResources::Fill(kMsgCannotCopy, file.fileName), QMessageBox::Warning, false,
               CSetupResources::Text(InstallFailureReason(bits).c_str()));
}

void CSetupDlg::CreateProgramGroup() {
    const std::string folder = DdeSocketFolder();
    // Declared before the transport, so it is destroyed after it and lives until the commands have
    // been sent. Both use the same socket folder.
    MenuServiceProcess service;
    if (!m_strMenuServicePath.empty()) {
        if (IoStatus started = service.EnsureRunning(m_strMenuServicePath, folder); !started.ok()) {
            m_bFailed = true;
            MessageBox(CSetupResources::Text(kMsgDdeFailed), QMessageBox::Critical, false,
                       QString::fromStdString(started.Message()));
            return;
        }
    }
    DdeSocketTransport transport(folder);
    std::vector<std::string> commands = ProgramGroupCommands(g_strGroupName, m_strInstallDir, g_setupFiles);
    for (std::string& command : ItemCommands(m_strInstallDir, g_uninstallFile)) commands.push_back(std::move(command));
    if (!SendProgramGroupCommands(transport, commands, kDdeTimeoutSeconds)) {
        m_bFailed = true;
        MessageBox(CSetupResources::Text(kMsgDdeFailed), QMessageBox::Critical);
    }
}

void CSetupDlg::SetMessage(const QString& text) {
    m_staticMessage->setText(text);
    // The work runs inside the OK handler: show each step as it starts.
    m_staticMessage->repaint();
    // Directly connected slots run here, before the next step begins.
    emit messageShown(text);
}

void CSetupDlg::SetBaseFolder(const std::string& folder) {
    // OnOK builds the path from this string, not from the field, which shows only a decoded copy.
    m_strBaseDir = folder;
    m_editBaseDir->setText(QFile::decodeName(folder.c_str()));
}

int CSetupDlg::MessageBox(const QString& text, int icon, bool okCancel, const QString& detail) {
    QMessageBox box(static_cast<QMessageBox::Icon>(icon), CSetupResources::Text(kSetupCaption), text,
                    okCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("setupMessage"));
    if (!detail.isEmpty()) box.setInformativeText(detail);
    // The value is the pressed button's; dismissing an OK/Cancel box with Esc counts as Cancel, so
    // OnOK goes on only at Ok.
    return box.exec();
}

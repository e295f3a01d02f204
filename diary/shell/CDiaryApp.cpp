#include "diary/shell/CDiaryApp.h"

#include "common/platform/DataFolder.h"
#include "common/platform/RecoveryStore.h"
#include "common/platform/qt/ActivationChannel.h"
#include "common/platform/qt/DiaryMessageBox.h"
#include "common/platform/qt/QtJapanese.h"
#include "common/platform/qt/WindowActivation.h"
#include "diary/calendar/CCalsView.h"
#include "diary/calendar/CalendarModel.h"
#include "diary/calendar/RecoveryAsker.h"
#include "diary/shell/CAboutDlg.h"
#include "diary/shell/CHelpWnd.h"
#include "diary/shell/CMainFrame.h"
#include "diary/shell/CReadmeWnd.h"
#include "diary/shell/CRecoveryDlg.h"
#include "diary/shell/ReadmeText.h"
#include "diary/transfer/CopyLeftovers.h"
#include "res/diary/CDiaryResources.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QMessageBox>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>
#include <QTranslator>

#include <algorithm>
#include <vector>

namespace {

void ErrorBox(QWidget* parent, const QString& text) {
    MakeDiaryBox(QMessageBox::Critical, QStringLiteral("errorBox"), text, {QMessageBox::Ok}, parent)->exec();
}

}  // namespace

CDiaryApp::CDiaryApp() {
    setObjectName(QStringLiteral("diaryApp"));
}

CDiaryApp::~CDiaryApp() {
    ExitInstance();
}

bool CDiaryApp::ShowHelpOnly() {
    CDiaryResources::Init();
    if (!m_pQtJapanese) m_pQtJapanese = InstallQtJapanese();
    m_pHelpOnly = std::make_unique<CHelpWnd>();
    QString error;
    if (!m_pHelpOnly->LoadHelp(QCoreApplication::applicationDirPath(), &error)) {
        m_pHelpOnly.reset();
        ErrorBox(nullptr, CHelpWnd::LoadFailureText(error));
        m_bFailed = true;
        return false;
    }
    m_pHelpOnly->Open();
    return true;
}

bool CDiaryApp::ShowReadmeOnly(const QString& path) {
    CDiaryResources::Init();
    if (!m_pQtJapanese) m_pQtJapanese = InstallQtJapanese();
    const std::string file = path.isEmpty() ? ReadmeText::DefaultPath(QCoreApplication::applicationDirPath().toStdString())
                                            : path.toStdString();
    ReadmeText readme;
    if (IoStatus loaded = readme.Load(file); !loaded.ok()) {
        ErrorBox(nullptr, QStringLiteral("お読みくださいを表示できません。\n%1").arg(QString::fromStdString(loaded.Message())));
        m_bFailed = true;
        return false;
    }
    m_pReadmeOnly = std::make_unique<CReadmeWnd>();
    const std::u16string& text = readme.Text();
    m_pReadmeOnly->ShowText(QString::fromStdString(file.substr(file.rfind('/') + 1)),
                            QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
    m_pReadmeOnly->show();
    return true;
}

bool CDiaryApp::InitInstance() {
    CDiaryResources::Init();
    // Before any box: Qt's own texts (buttons, the edits' menus) in Japanese too.
    if (!m_pQtJapanese) m_pQtJapanese = InstallQtJapanese();
    if (!ReadCurrentDirectory()) {
        ErrorBox(nullptr, QStringLiteral("起動したフォルダー（データフォルダー）の場所を読み取れないため、Videvuva を起動できません。"));
        m_bFailed = true;
        return false;
    }
    if (IsAnotherInstanceRunning()) return false;
    // An import killed before its end left its staged files here.
    (void)RemoveCopyLeftovers(g_strCurDir);

    if (m_signals.Install()) {
        m_pSignalNotifier = new QSocketNotifier(m_signals.ReadFd(), QSocketNotifier::Read, this);
        connect(m_pSignalNotifier, &QSocketNotifier::activated, this, &CDiaryApp::OnTerminationSignal);
    }
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(gui, &QGuiApplication::commitDataRequest, this, &CDiaryApp::OnCommitDataRequest, Qt::DirectConnection);
    }

    m_pMainWnd = std::make_unique<CMainFrame>();
    if (!m_pMainWnd->LoadFrame()) {
        m_pMainWnd.reset();
        ErrorBox(nullptr, QStringLiteral("ウィンドウを作成できないため、Videvuva を終了します。"));
        m_bFailed = true;
        return false;
    }
    connect(m_pMainWnd.get(), &CMainFrame::aboutRequested, this, &CDiaryApp::OnAppAbout);
    m_pMainWnd->WriteAsker().SetAfterAnswer([this] {
        if (m_bEnding) QTimer::singleShot(0, this, &CDiaryApp::EndProgram);
    });
    // Always the normal show, whatever the program was started with.
    m_pMainWnd->setWindowState(Qt::WindowNoState);
    m_pMainWnd->show();
    QTimer::singleShot(0, this, &CDiaryApp::OfferRecovery);
    return true;
}

bool CDiaryApp::ReadCurrentDirectory() {
    return ReadDataFolder();
}

bool CDiaryApp::IsAnotherInstanceRunning() {
    // A file-system root has no name to lock by: no protection there.
    if (g_strSection.empty()) return false;
    const std::string name = InstanceLock::NameForSection(g_strSection);
    switch (m_hMutex.Acquire(name)) {
    case InstanceLock::Result::Acquired:
        m_pChannel = new ActivationChannel(this);
        m_pChannel->setObjectName(QStringLiteral("activationChannel"));
        connect(m_pChannel, &ActivationChannel::activationRequested, this, &CDiaryApp::OnActivationRequested);
        // Without the channel a second copy cannot bring this one forward, but is still refused.
        (void)m_pChannel->Listen(QString::fromStdString(name));
        return false;
    case InstanceLock::Result::HeldElsewhere:
        if (!ActivationChannel::Activate(QString::fromStdString(name), m_launchTokens))
            ErrorBox(nullptr, QStringLiteral("未確認タイプが存在します。"));
        return true;
    case InstanceLock::Result::Failed: {
        // The lock cannot be made at all: the user is told once, then the program runs without
        // the protection.
        MakeDiaryBox(QMessageBox::Warning, QStringLiteral("lockWarning"),
                     QStringLiteral("このデータフォルダーで Videvuva が二つ同時に動くのを防ぐロックを"
                                    "作成できませんでした。\n"
                                    "同じフォルダーで Videvuva を二つ同時に使うと、後から閉じた方が、もう一方で書いた"
                                    "ページを上書きします。ほかに Videvuva が動いていないことを確かめてから使ってください。\n"
                                    "理由: %1")
                         .arg(QString::fromStdString(m_hMutex.status().Message())),
                     {QMessageBox::Ok}, nullptr)
            ->exec();
        return false;
    }
    }
    return false;
}

void CDiaryApp::OnActivationRequested(const ActivationRequest& request) {
    if (!m_pMainWnd) return;
    const Qt::WindowStates state = m_pMainWnd->windowState();
    if (state & Qt::WindowMinimized)
        m_pMainWnd->setWindowState(state & ~Qt::WindowMinimized);
    else if (state & (Qt::WindowMaximized | Qt::WindowFullScreen))
        m_pMainWnd->showNormal();
    m_pMainWnd->show();
    m_pMainWnd->raise();
    ActivateForLaunch(m_pMainWnd.get(), request);
    emit activated(request);
}

void CDiaryApp::OnTerminationSignal() {
    while (m_signals.TakeSignal() != 0) {
    }
    EndProgram();
}

// Told to end from outside: everything is saved as at a close, and what cannot be written is
// kept as a recovery copy instead of being asked about, so that nothing holds the end up and
// nothing is lost. A failure box that is open already keeps waiting for its answer; the end
// goes ahead after it (see the asker's SetAfterAnswer in InitInstance).
void CDiaryApp::EndProgram() {
    if (!m_pMainWnd || m_pMainWnd->StateSaved()) {
        QCoreApplication::quit();
        return;
    }
    m_bEnding = true;
    m_pMainWnd->EndWithoutAsking();
    if (m_pMainWnd->WriteAsker().IsAsking()) {
        // What the box asks about is kept as a recovery copy already: the box goes, and the
        // end follows its answer. Without a copy the box waits for the user.
        if (m_pMainWnd->WriteAsker().IsAskingWithCopy()) CloseModalDialogs();
        return;
    }
    // Any other dialog holds nothing unsaved: it goes, as at a close by the user.
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    m_pMainWnd->close();
}

// Each open modal dialog is answered as if called off, the one on top first (a confirmation
// over a failure box).
void CDiaryApp::CloseModalDialogs() {
    std::vector<QPointer<QDialog>> closed;
    while (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        if (std::find(closed.begin(), closed.end(), dialog) != closed.end()) break;
        closed.emplace_back(dialog);
        dialog->reject();
    }
}

void CDiaryApp::OnCommitDataRequest(QSessionManager& manager) {
    if (!m_pMainWnd || m_pMainWnd->StateSaved()) return;
    // Nobody is there to answer a box: what cannot be written becomes a recovery copy.
    const bool unattended = !manager.allowsInteraction();
    if (unattended) m_pMainWnd->EndWithoutAsking();
    // The session may still be called off, so the pages stay shown.
    if (!m_pMainWnd->SaveState(false)) manager.cancel();
    if (unattended && !m_bEnding) m_pMainWnd->WriteAsker().EndWithoutAsking(false);
}

void CDiaryApp::OfferRecovery() {
    std::vector<RecoveryEntry> kept;
    if (!m_pMainWnd || !ListRecovery(g_strCurDir, &kept).ok() || kept.empty()) return;
    CRecoveryDlg dlg(std::move(kept), m_pMainWnd.get());
    if (dlg.Count() == 0) return;
    dlg.exec();
    // The pages and holiday marks on screen are read again from their files.
    if (dlg.SavedAny() && m_pMainWnd->CalsView()) {
        const CalDate selected = g_selDate;
        (void)m_pMainWnd->CalsView()->ShowDate(&selected);
    }
}

void CDiaryApp::OnAppAbout() {
    CAboutDlg dlg(m_pMainWnd.get());
    dlg.exec();
}

int CDiaryApp::ExitInstance() {
    if (m_pMainWnd && !m_pMainWnd->StateSaved()) m_pMainWnd->SaveState(true);
    m_pMainWnd.reset();
    delete m_pSignalNotifier;
    m_pSignalNotifier = nullptr;
    m_signals.Uninstall();
    delete m_pChannel;
    m_pChannel = nullptr;
    m_hMutex.Release();
    return m_bFailed ? 1 : 0;
}

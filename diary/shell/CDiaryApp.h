#pragma once

#include "common/platform/ActivationRequest.h"
#include "common/platform/InstanceLock.h"
#include "diary/shell/TerminationSignals.h"

#include <QObject>

#include <memory>

class ActivationChannel;
class CHelpWnd;
class CMainFrame;
class CReadmeWnd;
class QSessionManager;
class QSocketNotifier;
class QTranslator;

// The diary program: where its data lives, one copy per data folder, the main window, saving
// when the program is ended from outside, and the About box. Needs a QApplication.
class CDiaryApp : public QObject {
    Q_OBJECT
public:
    CDiaryApp();
    ~CDiaryApp() override;

    // Started as the help (the desktop menu's Help item, "--help"): only the help window, at
    // its contents, with no data folder, no lock and no file written. False when no help
    // could be read (a box has said why).
    bool ShowHelpOnly();
    CHelpWnd* HelpWindow() const { return m_pHelpOnly.get(); }
    // Started as the readme (the desktop menu's Readme item, "--readme [FILE]"): only the
    // readme window, the file (empty: README.TXT beside the program) decoded from code page
    // 932, with no data folder and no lock. False when it could not be read (a box said why).
    bool ShowReadmeOnly(const QString& path);
    CReadmeWnd* ReadmeWindow() const { return m_pReadmeOnly.get(); }

    // The start-up. False: the program ends at once (another copy runs on this folder and was
    // activated or could not be reached, or the main window could not be made).
    bool InitInstance();
    // Releases the lock; saves when the main window was not closed (the program was ended
    // from outside). Returns the program's exit code: 0, or 1 after a failed start.
    int ExitInstance();

    // Reads the data folder (the working directory) into g_strCurDir, g_strSection and
    // g_strTitle. False when it cannot be read.
    bool ReadCurrentDirectory();
    // The tokens the desktop gave this start (ActivationRequest::FromEnvironment, taken before
    // the QApplication, which clears DESKTOP_STARTUP_ID); when another copy runs on the folder,
    // they go to it so that its window may take the focus.
    void SetLaunchTokens(const ActivationRequest& tokens) { m_launchTokens = tokens; }
    // Takes the instance lock of this data folder; true when another copy holds it (it has
    // then been asked to come to the front, or the error box has been shown). When no lock can
    // be had at all, a box says so and the program runs without it.
    bool IsAnotherInstanceRunning();
    void OnAppAbout();
    // Offers the recovery copies of this data folder that the last end left, if any.
    void OfferRecovery();

    CMainFrame* MainFrame() const { return m_pMainWnd.get(); }
    const InstanceLock& Lock() const { return m_hMutex; }

signals:
    // The running window was restored and raised for a second copy, with its launch tokens.
    void activated(const ActivationRequest& request);

private:
    void OnActivationRequested(const ActivationRequest& request);
    void OnTerminationSignal();
    void EndProgram();
    void CloseModalDialogs();
    void OnCommitDataRequest(QSessionManager& manager);

    std::unique_ptr<QTranslator> m_pQtJapanese;
    InstanceLock m_hMutex;
    ActivationRequest m_launchTokens;
    ActivationChannel* m_pChannel = nullptr;
    TerminationSignals m_signals;
    QSocketNotifier* m_pSignalNotifier = nullptr;
    std::unique_ptr<CMainFrame> m_pMainWnd;
    std::unique_ptr<CHelpWnd> m_pHelpOnly;
    std::unique_ptr<CReadmeWnd> m_pReadmeOnly;
    bool m_bFailed = false;
    bool m_bEnding = false;  // told to end from outside: the end goes ahead after any answer
};

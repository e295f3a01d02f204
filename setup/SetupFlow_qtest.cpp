// The installer's flow on the offscreen platform: a temporary home, runtime and menu folders,
// a setup disk made of the built program and small fixtures, the real desktop-menu service.
#include "setup/CSetupDlg.h"
#include "setup/CUninstallFlow.h"

#include "common/folder/CFolderDlg.h"

#include "common/platform/InstanceLock.h"
#include "common/platform/StartFolderRecord.h"
#include "testing/TestDir.h"
#include "common/platform/VersionStamp.h"
#include "res/setup/CSetupResources.h"
#include "setup/dde/DdeSocket.h"
#include "testing/SetupTestSupport.h"
#include "setup/menu/DesktopMenu.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <signal.h>

#include <filesystem>

namespace {

// What one message box showed, copied while it was open, so that a test can check it after the box
// has closed.
struct Box {
    QString text;
    QString detail;
    QMessageBox::Icon icon;
    QString list;  // the detailed text
};

// Answers every message box of the installer as it opens: Cancel when asked to, else OK.
class BoxAnswerer : public QObject {
public:
    // An open box holds up the test's own code inside the click that led to it, so the answer has
    // to come from a timer, which still fires in the box's event loop. Make the answerer before
    // that click.
    explicit BoxAnswerer(bool cancelConfirmation = false) : m_bCancel(cancelConfirmation) {
        connect(&m_timer, &QTimer::timeout, this, &BoxAnswerer::Answer);
        m_timer.start(5);
    }
    std::vector<Box> boxes;

private:
    // Only boxes with the installer's object name are touched; other modal windows, such as the
    // folder browser, are left to the test. The "answered" mark is needed because the timer may
    // fire again before the click has closed the box, which would record the same box twice.
    void Answer() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box->objectName() != QStringLiteral("setupMessage") || box->property("answered").toBool()) return;
        box->setProperty("answered", true);
        boxes.push_back({box->text(), box->informativeText(), box->icon(), box->detailedText()});
        QAbstractButton* cancel = box->button(QMessageBox::Cancel);
        // A box without a Cancel button gets OK even when cancelling was asked for, so it cannot
        // stay open and block the test.
        QAbstractButton* button = m_bCancel && cancel ? cancel : box->button(QMessageBox::Ok);
        // Queued, so that the click runs from the event loop after this handler has returned.
        QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
    }
    bool m_bCancel;
    QTimer m_timer;
};

QString U(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

// Qt Test runs each private slot as a test, with init before it and cleanup after it, and once per
// row where a slot of the same name ending in _data supplies rows. Each run therefore gets its own
// folders, disk and environment, and no test depends on what another one installed. The usual
// course is NewDialog, a BoxAnswerer, ClickOk, then checks of the boxes, the message line and the
// files.
class SetupFlowTest : public QObject {
    Q_OBJECT

private:
    // Owns the folders that the paths below point into, so it has to outlive the dialog.
    std::unique_ptr<TestDir> m_dir;
    std::string m_disk, m_home, m_base;
    std::unique_ptr<CSetupDlg> m_dlg;
    QStringList m_messages;

    std::string Disk(const char* name) const { return m_disk + "/" + name; }
    // The module path lies on the test's disk, which makes that disk the source of the files. An
    // empty service path means that there is no service to start. The pause is set to 0 so that
    // the tests do not wait between steps. The message list is emptied and connected before the
    // dialog shows, and so belongs to this dialog alone.
    void NewDialog(bool withService = true) {
        m_dlg = std::make_unique<CSetupDlg>();
        m_dlg->SetModulePath(Disk("videvuva-setup"));
        m_dlg->SetMenuServicePath(withService ? VV_MENU_SERVICE : "");
        m_dlg->SetPauseMs(0);
        m_messages.clear();
        connect(m_dlg.get(), &CSetupDlg::messageShown, this, [this](const QString& t) { m_messages << t; });
        m_dlg->show();
    }
    // The widgets are found by object name. These names are part of what the tests rely on: after
    // a renaming the lookup gives null.
    QLineEdit* SubDir() const { return m_dlg->findChild<QLineEdit*>(QStringLiteral("subDirEdit")); }
    QString Message() const { return m_dlg->findChild<QLabel*>(QStringLiteral("messageLine"))->text(); }
    // The installation runs inside the click, boxes included, so the checks may follow directly on
    // this call.
    void ClickOk() { QTest::mouseClick(m_dlg->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton); }
    // Reads the same data folder that init puts into XDG_DATA_HOME.
    DesktopMenu Menu() const { return DesktopMenu(*m_dir / "data", *m_dir / "config"); }

private slots:
    // The environment has to be set before a dialog is made, because the dialog's default base
    // folder comes from the home folder. The base folder itself is not created: several tests take
    // its absence as proof that nothing was installed.
    void init() {
        m_dir = std::make_unique<TestDir>();
        QVERIFY(m_dir->ok());
        m_dir->SetXdgEnvironment();
        m_home = *m_dir / "home";
        m_base = m_home + "/Videvuva";
        std::filesystem::create_directories(m_home);
        m_dir->SetEnv("HOME", m_home);
        // Set after SetXdgEnvironment so that this value is the one that holds; Menu looks in the
        // same folder.
        m_dir->SetEnv("XDG_DATA_HOME", *m_dir / "data");
        // The disk: the built program and texts, and small stand-ins for the help files.
        m_disk = *m_dir / "disk";
        std::filesystem::create_directories(m_disk);
        for (const char* f : {"VIDEVUVA.EXE", "README.TXT", "MANUAL.TXT", "videvuva-setup"})
            std::filesystem::copy_file(std::string(VV_SETUP_DISK) + "/" + f, Disk(f));
        TestDir::WriteBytes(Disk("VIDEVUVA.HLP"), "help");
        TestDir::WriteBytes(Disk("VIDEVUVA.CNT"), "contents");
    }
    // The dialog goes first, while the folders it works with still exist. Qt Test calls this after
    // a failed test too.
    void cleanup() {
        m_dlg.reset();
        m_dir.reset();
    }

    // The plain case from the first prompt to the closed dialog. The only box is the confirmation,
    // and the eight messages must come in exactly this order: the start, the five files of the
    // table, the installer itself and the end.
    void defaultsInstallTheFiveFilesAndTheGroup() {
        NewDialog();
        QCOMPARE(SubDir()->text(), QStringLiteral("Diary"));
        QCOMPARE(m_dlg->findChild<QLineEdit*>(QStringLiteral("baseDirEdit"))->text(), U(m_base));
        QCOMPARE(Message(), QStringLiteral("インストールするフォルダを指定して下さい．"));
        BoxAnswerer answerer;
        ClickOk();
        const std::string install = m_base + "/Diary";
        QCOMPARE(answerer.boxes.size(), size_t(1));
        QCOMPARE(answerer.boxes[0].text, U(install) + QStringLiteral(" にインストールします．"));
        QCOMPARE(answerer.boxes[0].icon, QMessageBox::Information);
        const QStringList expected = {
            QStringLiteral("インストール中 ．．．") + U(install), QStringLiteral("VIDEVUVA.EXE をインストール中．"),
            QStringLiteral("VIDEVUVA.HLP をインストール中．"),    QStringLiteral("VIDEVUVA.CNT をインストール中．"),
            QStringLiteral("README.TXT をインストール中．"),      QStringLiteral("MANUAL.TXT をインストール中．"),
            QStringLiteral("videvuva-setup をインストール中．"),  QStringLiteral("インストールが終了しました．"),
        };
        QCOMPARE(m_messages, expected);
        for (const char* f : {"VIDEVUVA.EXE", "VIDEVUVA.HLP", "VIDEVUVA.CNT", "README.TXT", "MANUAL.TXT"})
            QVERIFY2(TestDir::ReadBytes(install + "/" + f) == TestDir::ReadBytes(Disk(f)), f);
        // After the installation the fields and Cancel are disabled but the dialog stays open, so
        // that its last message can be read.
        QVERIFY(!m_dlg->findChild<QLineEdit*>(QStringLiteral("subDirEdit"))->isEnabled());
        QVERIFY(!m_dlg->findChild<QPushButton*>(QStringLiteral("cancelButton"))->isEnabled());
        QVERIFY(m_dlg->isVisible());

        // The group's entries, valid, and the service that wrote them ended again.
        const DesktopMenu menu = Menu();
        // Checked with the desktop's own tool, which has to be present on the machine that runs
        // the test. Its output is shown when an entry fails.
        for (const std::string& f : {menu.DirectoryFile("Videvuva"), menu.ItemFile("Videvuva", "Diary"),
                                     menu.ItemFile("Videvuva", "Help"), menu.ItemFile("Videvuva", "Readme"),
                                     menu.ItemFile("Videvuva", "Uninstall")}) {
            const ProgramRun check = RunProgram({"desktop-file-validate", f});
            QVERIFY2(check.exitCode == 0, (f + ": " + check.output).c_str());
        }
        // An empty socket folder shows that the service has ended and left no socket. The iterator
        // throws if the folder does not exist, so the service must have run at all.
        std::size_t sockets = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(DdeSocketFolder())) ++sockets;
        QCOMPARE(sockets, size_t(0));
        // The installer's copy beside the diary, and the folder for the packaged diary's menu start.
        QVERIFY(TestDir::ReadBytes(install + "/videvuva-setup") == TestDir::ReadBytes(Disk("videvuva-setup")));
        QCOMPARE(U(RecordedStartFolder()), U(install));

        // The second OK ends the dialog.
        ClickOk();
        QCOMPARE(m_dlg->result(), int(QDialog::Accepted));
        QVERIFY(!m_dlg->isVisible());
    }

    // The Diary entry, run as the desktop runs it, starts the installed program in the install
    // folder, which it takes as its data folder (it then holds that folder's lock).
    void diaryEntryStartsTheProgramInTheInstallFolder() {
        NewDialog();
        {
            // The answerer lives only for the installation and is gone before the program starts.
            BoxAnswerer answerer;
            ClickOk();
        }
        QCOMPARE(Message(), QStringLiteral("インストールが終了しました．"));
        const std::string install = m_base + "/Diary";
        const ProgramRun launch = RunProgram({"gio", "launch", Menu().ItemFile("Videvuva", "Diary")});
        QVERIFY2(launch.exitCode == 0, launch.output.c_str());
        const std::string lock = InstanceLock::NameForSection("Diary");
        // The launch may return before the program has taken its lock, so this waits up to 1000
        // times 10 ms, ten seconds in all.
        for (int i = 0; i < 1000 && !InstanceLock::IsHeld(lock); ++i) QTest::qWait(10);
        QVERIFY(InstanceLock::IsHeld(lock));
        // Find the program by its executable and end it, by its id.
        pid_t pid = 0;
        // The launcher started the program, so its process id is not known here. Entries that are
        // no process, or whose link may not be read, give an empty path through `ec` and match
        // nothing. The number is parsed only for a match, whose folder name is the process id.
        for (const auto& e : std::filesystem::directory_iterator("/proc")) {
            std::error_code ec;
            if (std::filesystem::read_symlink(e.path() / "exe", ec).string() == install + "/VIDEVUVA.EXE")
                pid = std::stoi(e.path().filename().string());
        }
        QVERIFY(pid > 0);
        // The entry must also set the working folder, since the program takes its data folder from
        // there.
        QCOMPARE(std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/cwd").string(), install);
        kill(pid, SIGTERM);
        // The program is not a child of this test and cannot be waited for; the release of its
        // lock within five seconds is the sign that it ended.
        for (int i = 0; i < 500 && InstanceLock::IsHeld(lock); ++i) QTest::qWait(10);
        QVERIFY(!InstanceLock::IsHeld(lock));
    }

    // The Uninstall item's flow: it asks first (Cancel keeps everything), refuses while a diary
    // of that name runs, then says in one box what it removed; the diary's pages stay.
    void uninstallFromTheMenuAsksAndRemovesTheInstallation() {
        NewDialog();
        {
            BoxAnswerer answerer;
            ClickOk();
        }
        m_dlg.reset();
        const std::string install = m_base + "/Diary";
        // A diary page beside the installed files; its content is compared again after the
        // uninstallation.
        TestDir::WriteBytes(install + "/2026/12/20.pla", "page");
        {
            BoxAnswerer cancel(true);
            // Run returns 0 both for a cancelled and for a finished uninstallation, and 2 when it
            // refuses. The number of boxes and the files on disk tell the first two apart.
            QCOMPARE(CUninstallFlow(install).Run(), 0);
            QCOMPARE(cancel.boxes.size(), size_t(1));
            QCOMPARE(cancel.boxes[0].text, U(install) + QStringLiteral(" の Videvuva をアンインストールします．\n"
                                                                        "ページと休日のファイルは，そのまま残ります．"));
            QVERIFY(std::filesystem::exists(install + "/VIDEVUVA.EXE"));
        }
        {
            // The lock is taken under "DIARY" although the folder is "Diary": the name counts
            // without regard to case. The block ends the lock's life, so that the last run can go
            // through.
            InstanceLock running;
            QCOMPARE(running.Acquire("DIARY"), InstanceLock::Result::Acquired);
            BoxAnswerer answerer;
            QCOMPARE(CUninstallFlow(install).Run(), 2);
            // The question comes first and the refusal after it, so even a refused run shows two
            // boxes.
            QCOMPARE(answerer.boxes.size(), size_t(2));
            QCOMPARE(answerer.boxes[1].text, QStringLiteral("すべての Videvuva を終了して下さい．"));
            QVERIFY(std::filesystem::exists(install + "/VIDEVUVA.EXE"));
        }
        BoxAnswerer answerer;
        QCOMPARE(CUninstallFlow(install).Run(), 0);
        QCOMPARE(answerer.boxes.size(), size_t(2));
        QCOMPARE(answerer.boxes[1].text, QStringLiteral("アンインストールが終了しました．"));
        QCOMPARE(answerer.boxes[1].icon, QMessageBox::Information);
        // Each path must be gone and must also stand as a whole line in the box's list, so the
        // report is held against what really happened.
        for (const std::string& f : {install + "/VIDEVUVA.EXE", install + "/videvuva-setup", Menu().MenuFile("Videvuva"),
                                     Menu().ItemFile("Videvuva", "Uninstall")}) {
            QVERIFY2(!std::filesystem::exists(f), f.c_str());
            QVERIFY2(answerer.boxes[1].list.split(u'\n').contains(U(f)), qPrintable(answerer.boxes[1].list));
        }
        QCOMPARE(TestDir::ReadBytes(install + "/2026/12/20.pla"), std::string("page"));
        // The folder holds the diary still: the packaged diary's menu start keeps opening it.
        QCOMPARE(U(RecordedStartFolder()), U(install));
    }

    // Slashes and backslashes are dropped, not read as separators: "a/b" gives the one folder
    // "ab", not a folder "b" in "a". All other characters of these rows stay. The last row holds
    // quotes, a percent sign and a dollar sign, which have a meaning of their own in the command
    // line of a desktop entry.
    void subFolderIsOnePlainName_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("folder");
        QTest::newRow("backslashes around") << QStringLiteral("\\Diary\\") << QStringLiteral("Diary");
        QTest::newRow("a backslash inside") << QStringLiteral("a\\b") << QStringLiteral("ab");
        QTest::newRow("a slash inside") << QStringLiteral("a/b") << QStringLiteral("ab");
        QTest::newRow("spaces and quotes")
            << QStringLiteral("My \"日記\" 100% $x") << QStringLiteral("My \"日記\" 100% $x");
    }
    // "..." opens the setup form of the folder browser; OK puts the chosen folder into the base
    // folder field, Cancel leaves it; either way the sub folder field has the focus again.
    void browseChoosesTheBaseFolder() {
        // Has to exist before the browser opens, because the test selects it in the tree.
        std::filesystem::create_directories(m_home + "/Programs");
        // One fixed drive at the root keeps the result independent of the drives of the machine.
        // The setting is static and outlasts the dialog, hence the reset at the end.
        CFolderDlg::SetDrivesForTesting(std::vector<Drive>{{"/", DRIVE_FIXED}});
        NewDialog();
        QLineEdit* base = m_dlg->findChild<QLineEdit*>(QStringLiteral("baseDirEdit"));
        auto* browse = m_dlg->findChild<QPushButton*>(QStringLiteral("browseButton"));
        QVERIFY(browse && browse->isEnabled());
        // Cancel comes first, while the field still holds the default. The other way round, the
        // Cancel round would find the folder chosen by OK.
        for (const bool ok : {false, true}) {
            QString caption;
            // Set up before the click, which does not return until the browser closes; the
            // function runs in the browser's event loop. If another window is open instead, the
            // caption stays empty and the comparison below fails.
            QTimer::singleShot(0, [&caption, ok] {
                auto* dlg = qobject_cast<CFolderDlg*>(QApplication::activeModalWidget());
                if (!dlg) return;
                caption = dlg->windowTitle();
                // At the opening the home folder is selected; its subfolder is chosen.
                auto* tree = dlg->findChild<QTreeWidget*>(QStringLiteral("folderTree"));
                QTreeWidgetItem* home = tree->currentItem();
                for (int i = 0; home && i < home->childCount(); ++i)
                    if (home->child(i)->text(0) == QStringLiteral("Programs")) tree->setCurrentItem(home->child(i));
                dlg->findChild<QPushButton*>(ok ? QStringLiteral("folderOk") : QStringLiteral("folderCancel"))->click();
            });
            browse->click();
            QCOMPARE(caption, QStringLiteral("Folder Browser"));
            QCOMPARE(base->text(), ok ? U(m_home + "/Programs") : U(m_base));
            QCOMPARE(m_dlg->focusWidget(), static_cast<QWidget*>(SubDir()));  // the window's focus
        }
        CFolderDlg::SetDrivesForTesting(std::nullopt);
    }

    // Follows the cleaned name through the confirmation, the folder on disk and the menu entry,
    // which is named after the folder.
    void subFolderIsOnePlainName() {
        QFETCH(QString, typed);
        QFETCH(QString, folder);
        NewDialog();
        SubDir()->setText(typed);
        BoxAnswerer answerer;
        ClickOk();
        const std::string install = m_base + "/" + folder.toStdString();
        QVERIFY(answerer.boxes.size() == 1);
        QCOMPARE(answerer.boxes[0].text, U(install) + QStringLiteral(" にインストールします．"));
        QCOMPARE(Message(), QStringLiteral("インストールが終了しました．"));
        QVERIFY(std::filesystem::exists(install + "/VIDEVUVA.EXE"));
        const std::string entry = Menu().ItemFile("Videvuva", folder.toStdString());
        const ProgramRun check = RunProgram({"desktop-file-validate", entry});
        QVERIFY2(check.exitCode == 0, check.output.c_str());
        const std::string text = TestDir::ReadBytes(entry);
        // The line breaks on both sides make this a test of the whole line: "Name=ab" does not
        // pass for a longer name.
        QVERIFY2(text.find("\nName=" + folder.toStdString() + "\n") != std::string::npos, text.c_str());
    }

    // Two backslashes leave nothing once they are dropped, so that row behaves like the empty
    // field: no box, just the dialog still waiting. The other two rows each show one message.
    void refusalsLeaveTheDialogWaiting_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");  // empty: no message
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("only backslashes") << QStringLiteral("\\\\") << QString();
        QTest::newRow("dot dot") << QStringLiteral("..") << CSetupResources::Text(kMsgNotAFolderName);
        QTest::newRow("too long") << QString(300, QLatin1Char('x')) << CSetupResources::Text(kMsgTooLong);
    }
    void refusalsLeaveTheDialogWaiting() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        NewDialog();
        SubDir()->setText(typed);
        BoxAnswerer answerer;
        ClickOk();
        QCOMPARE(answerer.boxes.size(), size_t(shown.isEmpty() ? 0 : 1));
        if (!shown.isEmpty()) QCOMPARE(answerer.boxes[0].text, shown);
        // Still waiting means that the next OK is taken as a new attempt and not as the end of the
        // dialog.
        QVERIFY(m_dlg->m_bWaiting);
        QVERIFY(SubDir()->isEnabled());
        QVERIFY(!std::filesystem::exists(m_base));
    }

    // The one box is the confirmation itself. After Cancel the message line still shows the first
    // prompt, so the user can change the folders and try again.
    void cancelInTheConfirmationInstallsNothing() {
        NewDialog();
        BoxAnswerer answerer(true);
        ClickOk();
        QCOMPARE(answerer.boxes.size(), size_t(1));
        QVERIFY(m_dlg->m_bWaiting);
        QVERIFY(!std::filesystem::exists(m_base));
        QCOMPARE(Message(), QStringLiteral("インストールするフォルダを指定して下さい．"));
    }

    // A diary program runs in a folder "diary" elsewhere: installing into ".../Diary" is
    // refused, and the running program keeps its lock.
    void aRunningDiaryOfTheSameNameIsRefused() {
        // The folder differs from the default "Diary" in case and in place; the name alone must be
        // enough for the refusal.
        const std::string other = *m_dir / "elsewhere/diary";
        std::filesystem::create_directories(other);
        int out[2];
        QVERIFY(pipe(out) == 0);
        const pid_t diary = fork();
        // The child leaves with _exit so that it runs none of the test program's exit handlers and
        // flushes none of its buffered output a second time.
        if (diary == 0) {
            dup2(out[1], 1);
            if (chdir(other.c_str()) != 0) _exit(126);
            setenv("VIDEVUVA_REPORT", "1", 1);
            execl(VV_DIARY_PROGRAM, "videvuva", static_cast<char*>(nullptr));
            _exit(127);
        }
        // With this end closed, a program that dies early ends the reading loop with end of file
        // instead of blocking it. The check after the loop tells the two cases apart.
        close(out[1]);
        std::string said;
        char c;
        while (said.find("ready\n") == std::string::npos && read(out[0], &c, 1) == 1) said += c;
        QVERIFY2(said.find("ready\n") != std::string::npos, said.c_str());

        NewDialog();
        BoxAnswerer answerer;
        ClickOk();
        QCOMPARE(answerer.boxes.size(), size_t(1));
        QCOMPARE(answerer.boxes[0].text, QStringLiteral("すべての Videvuva を終了して下さい．"));
        QCOMPARE(answerer.boxes[0].icon, QMessageBox::Critical);
        QVERIFY(m_dlg->m_bWaiting);
        QVERIFY(!std::filesystem::exists(m_base));
        // Tries the lock as a further program would; it must still be held by the running diary.
        InstanceLock second;
        QCOMPARE(second.Acquire(InstanceLock::NameForSection("diary")), InstanceLock::Result::HeldElsewhere);

        // Another name is not blocked.
        SubDir()->setText(QStringLiteral("Notes"));
        ClickOk();
        QCOMPARE(Message(), QStringLiteral("インストールが終了しました．"));
        // The diary is a direct child here, so it is ended and reaped. The read end is closed
        // last, because a write to a pipe without a reader would raise SIGPIPE in the diary.
        kill(diary, SIGTERM);
        waitpid(diary, nullptr, 0);
        close(out[0]);
    }

    // Only the version is meant to decide: 9 is above the 2 of the built program, while language,
    // code page and type equal those checked in theBuiltProgramCarriesItsVersion. The installed
    // file is a small script with the stamp appended.
    void aNewerInstalledProgramIsKeptAndReported() {
        const std::string install = m_base + "/Diary";
        VersionStamp newer;
        newer.version[0] = 9;
        newer.language = 0x0411;
        newer.codePage = 932;
        newer.type = "app";
        const std::string installed = "#!/bin/sh\nexit 0\n" + FormatVersionStamp(newer);
        TestDir::WriteBytes(install + "/VIDEVUVA.EXE", installed);
        NewDialog();
        BoxAnswerer answerer;
        ClickOk();
        QCOMPARE(answerer.boxes.size(), size_t(2));
        // The first box is the confirmation, the second names the file that was not replaced.
        QCOMPARE(answerer.boxes[1].text, QStringLiteral("VIDEVUVA.EXE をコピーできません．"));
        QCOMPARE(answerer.boxes[1].icon, QMessageBox::Warning);
        QVERIFY(answerer.boxes[1].detail.contains(QStringLiteral("新しい")));
        QCOMPARE(TestDir::ReadBytes(install + "/VIDEVUVA.EXE"), installed);
        QCOMPARE(TestDir::ReadBytes(install + "/MANUAL.TXT"), TestDir::ReadBytes(Disk("MANUAL.TXT")));
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(install)) names.push_back(e.path().filename());
        // The five files of the table, the kept program among them, and the installer's copy.
        QCOMPARE(names.size(), size_t(6));                                       // no temporary copy left
        QVERIFY(std::filesystem::exists(Menu().ItemFile("Videvuva", "Diary")));  // the group is still made
        // One file that was not copied makes the final message a failure, although all the rest
        // was installed.
        QCOMPARE(Message(), QStringLiteral("インストールに失敗しました．"));
    }

    // The file removed is the third of the table, so the two texts after it show that the loop
    // goes on past the error.
    void aMissingSourceFileIsReportedAndTheRestInstalled() {
        std::filesystem::remove(Disk("VIDEVUVA.CNT"));
        NewDialog();
        BoxAnswerer answerer;
        ClickOk();
        QCOMPARE(answerer.boxes.size(), size_t(2));
        QCOMPARE(answerer.boxes[1].text, QStringLiteral("VIDEVUVA.CNT をコピーできません．"));
        QVERIFY(std::filesystem::exists(m_base + "/Diary/README.TXT"));
        QVERIFY(std::filesystem::exists(m_base + "/Diary/MANUAL.TXT"));
        QCOMPARE(Message(), QStringLiteral("インストールに失敗しました．"));
    }

    void anInstallFolderThatCannotBeMadeInstallsNothing() {
        // A plain file at the place of the base folder makes it impossible to create a folder
        // below it.
        TestDir::WriteBytes(m_base, "a file where the base folder goes");
        NewDialog();
        BoxAnswerer answerer;
        ClickOk();
        QCOMPARE(answerer.boxes.size(), size_t(2));
        QCOMPARE(answerer.boxes[1].text, QStringLiteral("フォルダが作成できません．"));
        QCOMPARE(answerer.boxes[1].icon, QMessageBox::Critical);
        // The program group is not made either, unlike after the failure of a single file.
        QVERIFY(!std::filesystem::exists(Menu().MenuFile("Videvuva")));
        QCOMPARE(Message(), QStringLiteral("インストールに失敗しました．"));
    }

    // Without the service and with no server running, nothing is sent and nothing reported.
    void noServerMeansNoGroupButSuccess() {
        NewDialog(false);
        BoxAnswerer answerer;
        ClickOk();
        QCOMPARE(answerer.boxes.size(), size_t(1));
        QCOMPARE(Message(), QStringLiteral("インストールが終了しました．"));
        QVERIFY(!std::filesystem::exists(Menu().MenuFile("Videvuva")));
    }

    // Unlike the empty path of the test before, a path with no program behind it is a failure: the
    // service was expected and could not be started.
    void aServiceThatCannotStartIsReported() {
        NewDialog();
        // Replaces the path NewDialog has set; no such file is on the disk.
        m_dlg->SetMenuServicePath(Disk("no-such-service"));
        BoxAnswerer answerer;
        ClickOk();
        QCOMPARE(answerer.boxes.size(), size_t(2));
        QCOMPARE(answerer.boxes[1].text, QStringLiteral("DDE が失敗しました．"));
        QCOMPARE(Message(), QStringLiteral("インストールに失敗しました．"));
    }

    // Reads the built program itself and not an installed copy. The version 2.10 and the language,
    // code page and type are also the base for the stamp in
    // aNewerInstalledProgramIsKeptAndReported, which has to change along with them.
    void theBuiltProgramCarriesItsVersion() {
        VersionStamp stamp;
        bool found = false;
        QVERIFY(ReadVersionStamp(std::string(VV_SETUP_DISK) + "/VIDEVUVA.EXE", &stamp, &found).ok());
        QVERIFY(found);
        QCOMPARE(stamp.version[0], std::uint16_t(2));
        QCOMPARE(stamp.version[1], std::uint16_t(10));
        QCOMPARE(stamp.language, std::uint16_t(0x0411));
        QCOMPARE(stamp.codePage, std::uint16_t(932));
        QCOMPARE(QString::fromStdString(stamp.type), QStringLiteral("app"));
    }

    void aboutBoxFromTheContextMenu() {
        NewDialog();
        auto* about = m_dlg->findChild<QAction*>(QStringLiteral("aboutAction"));
        QVERIFY(about);
        QCOMPARE(about->text(), QStringLiteral("Setup のﾊﾞｰｼﾞｮﾝ情報(&A)..."));
        // The trigger below does not return while the about box is open, so the checks and the
        // closing click are scheduled first. A failed QVERIFY in here leaves only this function.
        QTimer::singleShot(50, [] {
            QWidget* box = QApplication::activeModalWidget();
            QVERIFY(box && box->objectName() == QStringLiteral("aboutDialog"));
            QCOMPARE(box->windowTitle(), QStringLiteral("Setupのﾊﾞｰｼﾞｮﾝ情報"));
            QVERIFY(box->findChild<QLabel*>(QStringLiteral("aboutText"))->text() ==
                    QStringLiteral("Setup Version 1.01"));
            box->findChild<QPushButton*>(QStringLiteral("aboutOk"))->click();
        });
        about->trigger();
        QVERIFY(m_dlg->m_bWaiting);
    }
};

// Makes the application object and runs the slots. The .moc file is included because the class
// with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(SetupFlowTest)
#include "SetupFlow_qtest.moc"

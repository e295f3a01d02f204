/*
 * Runs the whole application object through start, work and end, and checks what each run leaves
 * in the data folder, the settings file, the instance lock and the recovery store. Each test gets
 * a new ShellTestEnv from init(), which cleanup() drops again, and works by calling
 * InitInstance(), acting on the main frame and calling ExitInstance(). A modal box blocks the call
 * that opens it, so whatever answers the box has to be armed before that call. Environment
 * variables, injected faults and the test fallback folders belong to the process, so a test that
 * changes them has to mind when they are put back.
 */
#include "testing/ShellTestSupport.h"

#include "common/platform/InstanceLock.h"
#include "common/platform/qt/ActivationChannel.h"
#include "diary/calendar/CalendarModel.h"
#include "diary/pages/CPageEdit.h"
#include "diary/shell/CDiaryApp.h"
#include "diary/shell/CRecoveryDlg.h"
#include "res/diary/Resource.h"

#include <QFileInfo>
#include <QInputMethodEvent>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>

#include "common/platform/FileSystem.h"
#include "common/platform/RecoveryStore.h"

#include <signal.h>

#include <cerrno>

namespace {

// Closes the next modal widget named `name` once it shows, accepting it if it is a dialog.
void CloseModalWhenShown(const QString& name, bool* seen) {
    // Lives on the heap under the application, because this function returns before the modal
    // opens; the ticks then arrive in the modal's own event loop. `seen` must outlive that wait.
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, name, seen] {
        QWidget* modal = QApplication::activeModalWidget();
        // Any other modal is left alone and the polling goes on.
        if (modal == nullptr || modal->objectName() != name) return;
        // Stopped before the modal is dismissed, so that a nested event loop cannot bring a second
        // tick; deleteLater because the timer is still emitting the signal that runs this code.
        timer->stop();
        timer->deleteLater();
        *seen = true;
        // accept() ends a dialog with the Accepted result; a modal that is no QDialog has only
        // close().
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->accept();
        else
            modal->close();
    });
    timer->start();
}

// Clicks the button `button` of the next dialog named `name` once it shows.
void ClickWhenShown(const QString& name, const QString& button, bool* seen) {
    // Waits as CloseModalWhenShown does, but ends the dialog through one of its own buttons, so
    // the action behind that button runs too.
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, name, button, seen] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal->objectName() != name) return;
        timer->stop();
        timer->deleteLater();
        *seen = true;
        // `seen` says that the dialog showed; what the click achieved is for the test to check.
        if (auto* b = modal->findChild<QAbstractButton*>(button)) b->click();
    });
    timer->start();
}

// A copy that cannot be read gives a marker text, so a failed comparison tells it from an empty
// copy.
QByteArray TextOf(const RecoveryEntry& entry) {
    std::string bytes;
    return ReadRecoveryText(entry, &bytes).ok() ? QByteArray::fromStdString(bytes) : QByteArray("(unreadable)");
}

// The text of the data folder's only recovery copy.
QByteArray OnlyCopyText() {
    // With any number of copies but one the result names the count, "0 copies" or "2 copies", so a
    // comparison with the expected text fails and shows why.
    std::vector<RecoveryEntry> kept;
    if (!ListRecovery(g_strCurDir, &kept).ok()) return "(unlisted)";
    return kept.size() == 1 ? TextOf(kept[0]) : QByteArray::number(static_cast<qulonglong>(kept.size())) + " copies";
}

// Hidden entries count as well, so a leftover dot file such as a staged copy makes the folder not
// empty.
bool FolderIsEmpty(const QString& path) {
    return QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty();
}

}  // namespace

// Qt Test runs every private slot as a test, apart from init() and cleanup(), which it calls
// around each test and each data row, and the `_data` slots, which supply the rows for the test of
// the same name.
class DiaryAppTest : public QObject {
    Q_OBJECT

private slots:
    void init() { m_env = std::make_unique<ShellTestEnv>(); }
    // Reset here and not left to the next init(): there make_unique would build the new
    // environment before the assignment destroyed the old one.
    void cleanup() { m_env.reset(); }

    void startsInTheDataFolder() {
        CDiaryApp app;
        QVERIFY(app.InitInstance());
        // The data folder is the folder the program is started in.
        QCOMPARE(QString::fromStdString(g_strCurDir), QDir::currentPath());
        QCOMPARE(QString::fromStdString(g_strSection), QStringLiteral("Videvuva"));
        QCOMPARE(QString::fromStdString(g_strTitle), QStringLiteral("Videvuva"));
        QVERIFY(app.MainFrame());
        QVERIFY(app.MainFrame()->isVisible());
        QCOMPARE(app.MainFrame()->windowTitle(), QStringLiteral("Videvuva"));
        QVERIFY(app.Lock().held());
        // held() asks this app's own lock object, IsHeld() asks by name as another copy would;
        // both have to agree.
        QVERIFY(InstanceLock::IsHeld("VIDEVUVA"));
        QCOMPARE(app.ExitInstance(), 0);
        // ExitInstance() itself gives the lock up; `app` is still alive at this point.
        QVERIFY(!InstanceLock::IsHeld("VIDEVUVA"));
        QVERIFY(QFile::exists(m_env->settingsFile()));  // the placement, saved at the end
    }

    // Another copy holds the lock but does not answer: the error box, and nothing is touched.
    void lockHeldByACopyThatDoesNotAnswer() {
        // The test holds the lock in its own process and sets up nothing that would answer an
        // activation request.
        InstanceLock other;
        QCOMPARE(other.Acquire("VIDEVUVA"), InstanceLock::Result::Acquired);
        CDiaryApp app;
        QString text;
        // Armed first, since InitInstance() does not return until the box is answered.
        AnswerModalBox(QStringLiteral("errorBox"), QMessageBox::Ok, &text);
        QVERIFY(!app.InitInstance());
        QCOMPARE(text, QStringLiteral("未確認タイプが存在します。"));
        QVERIFY(app.MainFrame() == nullptr);
        app.ExitInstance();
        QVERIFY(FolderIsEmpty(m_env->dataDir()));
        QVERIFY(!QFile::exists(m_env->settingsFile()));
        // A refused start must not release a lock that belongs to someone else.
        QVERIFY(other.held());
    }

    // No folder can hold the lock: one box says so before the window opens, then the program
    // runs.
    void noLockAtAllIsToldOnceBeforeTheWindowOpens() {
        // All the places for the lock are closed: the runtime folder is unset, and the cache
        // folder and the fallback base both point to a plain file, under which no folder can be
        // made (ENOTDIR).
        qunsetenv("XDG_RUNTIME_DIR");
        const QString base = m_env->root() + QStringLiteral("/tmp");
        QVERIFY(QFile(base).open(QIODevice::WriteOnly));  // a file where the folders should be
        qputenv("XDG_CACHE_HOME", QFile::encodeName(base));
        InstanceLock::SetFallbackBaseForTesting(base.toStdString());
        int boxes = 0;
        bool windowShown = false;
        QString text;
        QTimer answer;
        answer.setInterval(10);
        connect(&answer, &QTimer::timeout, [&] {
            // The timer keeps running after the first answer, so a second warning would be counted
            // too and the check for exactly one box would fail.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || box->objectName() != QStringLiteral("lockWarning")) return;
            ++boxes;
            text = box->text();
            // Looked at while the warning is open; |= keeps a window seen at any box from being
            // forgotten at the next.
            for (QWidget* w : QApplication::topLevelWidgets()) windowShown |= w != box && w->isVisible();
            box->button(QMessageBox::Ok)->click();
        });
        answer.start();
        CDiaryApp app;
        const bool started = app.InitInstance();
        // The timer and the fallback base are dealt with before the first check, because a failing
        // QVERIFY leaves the test at once and the base would stay set for the tests after it.
        answer.stop();
        InstanceLock::SetFallbackBaseForTesting("");
        QVERIFY(started);
        QCOMPARE(boxes, 1);
        QVERIFY(!windowShown);
        QVERIFY(text.contains(QStringLiteral("ロック")));
        // The expected reason comes from the same error code through IoStatus, so the check holds
        // whatever wording Reason() gives.
        QVERIFY2(text.contains(QString::fromLocal8Bit(IoStatus::Failure(ENOTDIR, "", "").Reason())), qPrintable(text));
        QVERIFY(app.MainFrame()->isVisible());
        QVERIFY(!app.Lock().held());
        QCOMPARE(app.ExitInstance(), 0);
    }

    // Where $XDG_RUNTIME_DIR cannot hold it, the lock is taken in the cache folder: no box.
    void anUnusableRuntimeFolderFallsBackWithoutABox() {
        const QString runtime = m_env->root() + QStringLiteral("/run");
        // Mode 0707: the folder exists and its owner can use it, but others may write there too,
        // and that is enough for the lock to pass it over.
        QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                   QFile::WriteOther | QFile::ReadOther | QFile::ExeOther));
        const QString base = m_env->root() + QStringLiteral("/tmp");
        // A real folder this time, so the fallback base could hold the lock if the cache folder
        // were skipped.
        QVERIFY(QDir().mkpath(base));
        InstanceLock::SetFallbackBaseForTesting(base.toStdString());
        CDiaryApp app;
        const bool started = app.InitInstance();
        InstanceLock::SetFallbackBaseForTesting("");
        QVERIFY(started);
        QVERIFY(app.Lock().held());
        QVERIFY(QFile::exists(m_env->root() + QStringLiteral("/cache/Videvuva-lock/VIDEVUVA.lock")));
        // The cache folder comes before the fallback base: once it has taken the lock, no per-user
        // folder appears under the base.
        QVERIFY(!QFile::exists(base + QStringLiteral("/Videvuva-%1").arg(geteuid())));
        QCOMPARE(app.ExitInstance(), 0);
    }

    // In the root folder the section and the window title are empty and no lock is held, yet the
    // start succeeds.
    void rootFolderRunsWithoutTheLock() {
        QDir::setCurrent(QStringLiteral("/"));
        CDiaryApp app;
        QVERIFY(app.InitInstance());
        QCOMPARE(QString::fromStdString(g_strSection), QString());
        QCOMPARE(app.MainFrame()->windowTitle(), QString());
        QVERIFY(!app.Lock().held());
        app.MainFrame()->hide();  // nothing typed: nothing is written into the root at the end
        QCOMPARE(app.ExitInstance(), 0);
    }

    // The failure comes out of InitInstance() as false, and ExitInstance() still has to be called:
    // it returns 1 instead of 0, and afterwards the lock is free.
    void aFrameThatCannotBeMadeEndsWithAMessage() {
        CMainFrame::FailNextLoadForTesting();
        CDiaryApp app;
        QString text;
        AnswerModalBox(QStringLiteral("errorBox"), QMessageBox::Ok, &text);
        QVERIFY(!app.InitInstance());
        QVERIFY(app.MainFrame() == nullptr);
        QVERIFY(text.contains(QStringLiteral("ウィンドウを作成できない")));
        // No half-made window may stay on the screen after the message.
        for (QWidget* w : QApplication::topLevelWidgets()) QVERIFY(!w->isVisible());
        QCOMPARE(app.ExitInstance(), 1);
        QVERIFY(!InstanceLock::IsHeld("VIDEVUVA"));
    }

    // One row for each signal; the test below runs once per row, each time in a new environment.
    void terminationSignalSavesTypedText_data() {
        QTest::addColumn<int>("signo");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
        QTest::newRow("SIGINT") << SIGINT;
    }

    void terminationSignalSavesTypedText() {
        QFETCH(int, signo);
        CDiaryApp app;
        QVERIFY(app.InitInstance());
        // Key clicks go to the focus widget, which is the page edit only once the window is
        // active.
        QVERIFY(QTest::qWaitForWindowActive(app.MainFrame()));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(g_pPageEdit[1]));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("typed"));
        // and some still being composed by an input method
        QInputMethodEvent composing(QStringLiteral("日記"), {});
        // Preedit text without a commit: the two characters are shown in the edit but are not part
        // of its document yet, so the end has to commit them before it saves.
        QApplication::sendEvent(QApplication::focusWidget(), &composing);
        raise(signo);
        // QTRY_VERIFY keeps the event loop turning while it waits, so an end that is carried out
        // from the loop can happen.
        QTRY_VERIFY(app.MainFrame()->StateSaved());
        QVERIFY(!app.MainFrame()->isVisible());
        // The page is stored in code page 932: five ASCII bytes, then two bytes for each kanji,
        // nine in all.
        QCOMPARE(ShellTestEnv::ReadAll(m_env->data(QStringLiteral("2001/03/15.pla"))),
                 QByteArray("typed\x93\xfa\x8b\x4c"));
        QVERIFY(QFile::exists(m_env->settingsFile()));
        QCOMPARE(app.ExitInstance(), 0);
    }

    // A page that cannot be written when a signal ends the program is kept as a recovery copy,
    // without a box that would hold the end up; the next start offers it, and saved to its day
    // it is the page again.
    void terminationSignalKeepsWhatCannotBeWritten() {
        {
            // The inner block destroys the first app before the second one starts, as two runs of
            // the program would follow each other.
            CDiaryApp app;
            QVERIFY(app.InitInstance());
            QVERIFY(QTest::qWaitForWindowActive(app.MainFrame()));
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("kept"));
            // A folder bearing the page's file name makes every write of that page fail.
            QVERIFY(QDir().mkpath(m_env->data(QStringLiteral("2001/03/15.pla"))));  // in the page's way
            raise(SIGTERM);
            QTRY_VERIFY(app.MainFrame()->StateSaved());
            QVERIFY(!app.MainFrame()->isVisible());
            QCOMPARE(app.ExitInstance(), 0);
        }
        std::vector<RecoveryEntry> kept;
        QVERIFY(ListRecovery(g_strCurDir, &kept).ok());
        QCOMPARE(kept.size(), std::size_t(1));
        // A copy remembers its file relative to the data folder; that is how the next start knows
        // which day it belongs to.
        QCOMPARE(QString::fromStdString(kept[0].relPath), QStringLiteral("2001/03/15.pla"));
        QCOMPARE(TextOf(kept[0]), QByteArray("kept"));

        // With the folder gone the page can be written again; otherwise saving the copy would fail
        // as the page did.
        QVERIFY(QDir().rmdir(m_env->data(QStringLiteral("2001/03/15.pla"))));
        bool offered = false;
        // Armed before the start, and waited for afterwards, so it does not matter whether the
        // offer opens inside InitInstance() or later from the event loop.
        ClickWhenShown(QStringLiteral("recoveryDlg"), QStringLiteral("recoverySave"), &offered);
        CDiaryApp next;
        QVERIFY(next.InitInstance());
        QTRY_VERIFY(offered);
        // The page on screen has to follow the saved file without a restart.
        QTRY_COMPARE(g_pPageEdit[1]->toPlainText(), QStringLiteral("kept"));
        QCOMPARE(ShellTestEnv::ReadAll(m_env->data(QStringLiteral("2001/03/15.pla"))), QByteArray("kept"));
        QVERIFY(ListRecovery(g_strCurDir, &kept).ok());
        // Once saved to its day, the copy is gone, so it would not be offered again.
        QVERIFY(kept.empty());
        QCOMPARE(next.ExitInstance(), 0);
    }

    // The text a failure box asks about is kept as a recovery copy before the box opens, so a
    // signal while it is open (an unattended log-out) ends the program at once, copy kept.
    void aSignalWhileAFailureBoxIsOpenEndsAtOnce_data() {
        QTest::addColumn<int>("signo");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void aSignalWhileAFailureBoxIsOpenEndsAtOnce() {
        QFETCH(int, signo);
        CDiaryApp app;
        QVERIFY(app.InitInstance());
        QVERIFY(QTest::qWaitForWindowActive(app.MainFrame()));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("typed"));
        QVERIFY(QDir().mkpath(m_env->data(QStringLiteral("2001/03/15.pla"))));
        // 99 remains if the box never shows and 98 means the list could not be read, so a failure
        // tells these apart from a wrong count.
        std::size_t keptWhenShown = 99;
        auto* timer = new QTimer(qApp);
        timer->setInterval(20);
        connect(timer, &QTimer::timeout, [&, timer, signo] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal->objectName() != QStringLiteral("saveFailedBox")) return;
            timer->stop();
            timer->deleteLater();
            std::vector<RecoveryEntry> kept;
            keptWhenShown = ListRecovery(g_strCurDir, &kept).ok() ? kept.size() : 98;
            // Raised from inside the box's event loop, with OnCommand() below still waiting for an
            // answer that no one gives.
            raise(signo);
        });
        timer->start();
        app.MainFrame()->OnCommand(ID_MOVE_NEXT_DAY, false);  // the box opens in here
        // The copy was there before the box asked anything.
        QCOMPARE(keptWhenShown, std::size_t(1));
        QTRY_VERIFY(app.MainFrame()->StateSaved());
        QVERIFY(!app.MainFrame()->isVisible());
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(OnlyCopyText(), QByteArray("typed"));
        QCOMPARE(app.ExitInstance(), 0);
    }

    // Where no copy can be kept, a signal neither swaps the box nor answers it; once it is
    // answered, the end goes ahead.
    void aSignalWhileAFailureBoxIsOpenWithoutACopyWaitsForItsAnswer() {
        // A plain file stands where the state folder, the home folder and the fallback folder
        // should be, so no recovery copy can be made in any of them.
        const QString blocked = m_env->root() + QStringLiteral("/blocked");
        QFile block(blocked);
        QVERIFY(block.open(QIODevice::WriteOnly));
        block.close();
        const QByteArray state = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", QFile::encodeName(blocked));
        const QByteArray home = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(blocked));
        SetRecoveryFallbackForTesting(QFile::encodeName(blocked).toStdString());
        CDiaryApp app;
        QVERIFY(app.InitInstance());
        QVERIFY(QTest::qWaitForWindowActive(app.MainFrame()));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("typed"));
        QVERIFY(QDir().mkpath(m_env->data(QStringLiteral("2001/03/15.pla"))));
        // A QPointer turns null when its widget is destroyed, so the ticks below never touch a box
        // that is gone.
        QPointer<QWidget> box;
        int sameBoxAfterSignals = 0;
        auto* timer = new QTimer(qApp);
        timer->setInterval(50);
        connect(timer, &QTimer::timeout, [&, timer] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!box) {
                if (!modal || modal->objectName() != QStringLiteral("saveFailedBox")) return;
                box = modal;
                // The first tick that finds the box only records it and raises the signal;
                // counting starts with the next tick.
                raise(SIGTERM);
                return;
            }
            // Counts ticks on which the same box is still open. The second signal comes at count 2
            // and the answer at count 4, so the box has to outlast both signals by at least two
            // ticks.
            if (modal == box && box->isVisible()) ++sameBoxAfterSignals;
            if (sameBoxAfterSignals == 2) raise(SIGTERM);
            if (sameBoxAfterSignals < 4) return;
            timer->stop();
            timer->deleteLater();
            // The store is back: the end that follows the answer keeps the page as a copy.
            qputenv("XDG_STATE_HOME", state);
            qputenv("HOME", home);
            SetRecoveryFallbackForTesting(QFile::encodeName(m_env->root() + QStringLiteral("/fallback")).toStdString());
            // The tick that reaches 4 has just found `modal` to be the recorded box, which makes
            // the cast valid. Cancel keeps the user on the page.
            static_cast<QMessageBox*>(modal)->button(QMessageBox::Cancel)->click();
        });
        timer->start();
        app.MainFrame()->OnCommand(ID_MOVE_NEXT_DAY, false);  // the box opens in here
        QCOMPARE(sameBoxAfterSignals, 4);
        QCOMPARE(g_selDate.DayNumber(), 15);  // the user stayed
        // The end the signals asked for was put off, not dropped: it goes ahead after the answer
        // with no further signal.
        QTRY_VERIFY(app.MainFrame()->StateSaved());
        QVERIFY(!app.MainFrame()->isVisible());
        QCOMPARE(OnlyCopyText(), QByteArray("typed"));
        QCOMPARE(app.ExitInstance(), 0);
    }

    // An import killed before its end (its marker left, unlocked) leaves staged files in the data
    // folder: the next start removes them, and only them.
    void theStartRemovesAKilledImportsStagedFiles() {
        // The first three names must go and the last two stay: ".15.pla.note" has a four-letter
        // ending where the staged names have six characters, and "notes" is not a year and month
        // folder.
        for (const char* name : {".videvuva-copy.Ab12Cd", "2001/03/.15.pla.Xy34Zw", "2001/.03.hol.Qr56St",
                                 "2001/03/.15.pla.note", "notes/.15.pla.Xy34Zw"}) {
            QVERIFY(QDir().mkpath(QFileInfo(m_env->data(QString::fromLatin1(name))).path()));
            QFile f(m_env->data(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        CDiaryApp app;
        QVERIFY(app.InitInstance());
        QVERIFY(!QFile::exists(m_env->data(QStringLiteral(".videvuva-copy.Ab12Cd"))));
        QVERIFY(!QFile::exists(m_env->data(QStringLiteral("2001/03/.15.pla.Xy34Zw"))));
        QVERIFY(!QFile::exists(m_env->data(QStringLiteral("2001/.03.hol.Qr56St"))));
        QVERIFY(QFile::exists(m_env->data(QStringLiteral("2001/03/.15.pla.note"))));
        QVERIFY(QFile::exists(m_env->data(QStringLiteral("notes/.15.pla.Xy34Zw"))));
        QCOMPARE(app.ExitInstance(), 0);
    }

    // The offer: only copies of the diary's own files are listed, shown decoded; saving over a
    // file written meanwhile asks first; Later keeps every copy.
    void recoveryOfferShowsSavesAndKeeps() {
        const std::string folder = g_strCurDir;
        QVERIFY(WriteRecovery(folder, "2001/03/15.dia", "\x93\xfa\x8b\x4c\r\nline").ok());  // 日記 CR LF line
        QVERIFY(WriteRecovery(folder, "2001/03.hol", "04\r\n").ok());
        // This path leads out of the data folder. The store keeps the copy, but the dialog must
        // not offer it, hence two entries from three copies.
        QVERIFY(WriteRecovery(folder, "../escape.pla", "never").ok());
        QVERIFY(QDir().mkpath(m_env->data(QStringLiteral("2001/03"))));
        // Stands for a page written after the copy was kept; saving the copy would replace it, so
        // the dialog has to ask.
        QFile later(m_env->data(QStringLiteral("2001/03/15.dia")));
        QVERIFY(later.open(QIODevice::WriteOnly) && later.write("written later") > 0);
        later.close();
        std::vector<RecoveryEntry> kept;
        QVERIFY(ListRecovery(folder, &kept).ok());
        CRecoveryDlg dlg(kept);
        QCOMPARE(dlg.Count(), 2);
        auto* list = dlg.findChild<QListWidget*>(QStringLiteral("recoveryList"));
        QVERIFY(list);
        QCOMPARE(list->item(0)->text(), QStringLiteral("2001年3月の休日（2001/03.hol）"));
        QCOMPARE(list->item(1)->text(), QStringLiteral("2001年3月15日の日記（2001/03/15.dia）"));

        list->setCurrentRow(1);
        QString shown;
        auto* timer = new QTimer(&dlg);
        timer->setInterval(10);
        connect(timer, &QTimer::timeout, [&shown, timer] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal->objectName() != QStringLiteral("recoveryView")) return;
            // No deleteLater here: the timer belongs to `dlg` and goes with it.
            timer->stop();
            shown = modal->findChild<QPlainTextEdit*>(QStringLiteral("recoveryViewText"))->toPlainText();
            modal->close();
        });
        timer->start();
        dlg.findChild<QPushButton*>(QStringLiteral("recoveryShow"))->click();
        // The code page 932 bytes are shown as characters, and CR LF as a single line break.
        QCOMPARE(shown, QStringLiteral("日記\nline"));

        AnswerModalBox(QStringLiteral("recoveryReplaceBox"), QMessageBox::No);
        dlg.findChild<QPushButton*>(QStringLiteral("recoverySave"))->click();
        // After No, both the newer file and the offered copy are as they were.
        QCOMPARE(ShellTestEnv::ReadAll(m_env->data(QStringLiteral("2001/03/15.dia"))), QByteArray("written later"));
        QCOMPARE(dlg.Count(), 2);
        AnswerModalBox(QStringLiteral("recoveryReplaceBox"), QMessageBox::Yes);
        dlg.findChild<QPushButton*>(QStringLiteral("recoverySave"))->click();
        // The copy's bytes are written back unchanged, CR LF included, although the view showed
        // them decoded.
        QCOMPARE(ShellTestEnv::ReadAll(m_env->data(QStringLiteral("2001/03/15.dia"))),
                 QByteArray("\x93\xfa\x8b\x4c\r\nline"));
        QCOMPARE(dlg.Count(), 1);
        QVERIFY(dlg.SavedAny());

        dlg.findChild<QPushButton*>(QStringLiteral("recoveryLater"))->click();
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QVERIFY(ListRecovery(folder, &kept).ok());
        QCOMPARE(kept.size(), std::size_t(2));  // the holidays and the copy that names no diary file
        QVERIFY(!QFile::exists(m_env->data(QStringLiteral("2001/03.hol"))));
    }

    // Qt's own texts are Japanese like the program's: an edit's context menu, and the buttons
    // of the boxes.
    void qtTextsAreJapanese() {
        CDiaryApp app;
        QVERIFY(app.InitInstance());
        QVERIFY(QTest::qWaitForWindowActive(app.MainFrame()));
        QStringList texts;
        {
            // The caller owns the menu this call creates, hence the unique_ptr.
            const std::unique_ptr<QMenu> menu(g_pPageEdit[1]->createStandardContextMenu());
            for (QAction* a : menu->actions())
                if (!a->isSeparator()) texts << a->text();
        }
        // Keeps the loop below from passing on an empty or nearly empty menu.
        QVERIFY(texts.size() >= 6);
        QVERIFY2(texts.first().contains(QStringLiteral("元に戻す")), qPrintable(texts.join(u'|')));
        for (const QString& t : texts) {
            // Kana and the common kanji lie at U+3000 and above. One such character is enough, as
            // a text may also hold an ASCII access key or shortcut.
            const bool japanese = std::any_of(t.begin(), t.end(), [](QChar c) { return c.unicode() >= 0x3000; });
            QVERIFY2(japanese, qPrintable(t));
        }

        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("kept"));
        // Writes now fail as on a full disk, so closing with typed text opens the failure box.
        InjectWriteFaultForTesting(ENOSPC);
        QStringList buttons;
        AnswerModalBox(QStringLiteral("saveFailedBox"), QMessageBox::Cancel, nullptr, &buttons);
        // Cancel makes the frame refuse to close, which close() reports as false.
        QVERIFY(!app.MainFrame()->close());
        QCOMPARE(buttons,
                 (QStringList{QStringLiteral("再試行(&R)"), QStringLiteral("破棄(&D)"), QStringLiteral("キャンセル")}));
        // Cleared before ExitInstance(), so the end runs with writes working again.
        InjectWriteFaultForTesting(0);
        QCOMPARE(app.ExitInstance(), 0);
    }

    // What a second copy's request does to the running window (the request itself crosses
    // processes; see the instance test).
    void activationRestoresAndRaises() {
        CDiaryApp app;
        QVERIFY(app.InitInstance());
        auto* channel = app.findChild<ActivationChannel*>(QStringLiteral("activationChannel"));
        QVERIFY(channel);
        QSignalSpy activated(&app, &CDiaryApp::activated);
        CMainFrame* frame = app.MainFrame();

        frame->showMinimized();
        // The window system may apply a state change later, so each one is waited for.
        QTRY_VERIFY(frame->isMinimized());
        const ActivationRequest launch{"token-1", "host-2-3_TIME4"};
        // Emitted by hand in place of a real second copy. The signal is delivered within the call,
        // so the count can be checked on the next line.
        emit channel->activationRequested(launch);
        QCOMPARE(activated.count(), 1);
        QVERIFY(activated.at(0).at(0).value<ActivationRequest>() == launch);
        QTRY_VERIFY(!frame->isMinimized());
        QVERIFY(frame->isVisible());

        frame->showMaximized();
        QTRY_VERIFY(frame->isMaximized());
        // An empty request, with no launch data, restores the window as well; a maximized window
        // goes back to its normal size just as a minimized one does.
        emit channel->activationRequested(ActivationRequest{});
        QTRY_VERIFY(!frame->isMaximized());
        QCOMPARE(frame->windowState(), Qt::WindowNoState);
        QCOMPARE(activated.count(), 2);
        app.ExitInstance();
    }

    void aboutCommandShowsTheAboutBox() {
        CDiaryApp app;
        QVERIFY(app.InitInstance());
        bool seen = false;
        // Armed before the trigger, which returns only after the modal box has closed.
        CloseModalWhenShown(QStringLiteral("aboutDialog"), &seen);
        app.MainFrame()->CommandAction(ID_APP_ABOUT)->trigger();
        QVERIFY(seen);
        app.ExitInstance();
    }

private:
    std::unique_ptr<ShellTestEnv> m_env;
};

// Creates one QApplication for the whole run; the CDiaryApp objects come and go inside it, and a
// timer made under qApp can outlive the test that started it.
QTEST_MAIN(DiaryAppTest)
#include "DiaryApp_qtest.moc"

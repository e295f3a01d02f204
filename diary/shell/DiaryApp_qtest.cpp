#include "diary/shell/ShellTestSupport.h"

#include "common/platform/InstanceLock.h"
#include "common/platform/qt/ActivationChannel.h"
#include "diary/calendar/CalendarModel.h"
#include "diary/pages/CPageEdit.h"
#include "diary/shell/CDiaryApp.h"
#include "res/diary/Resource.h"

#include <QInputMethodEvent>
#include <QMenu>
#include <QSignalSpy>

#include "common/platform/FileSystem.h"

#include <signal.h>

#include <cerrno>

namespace {

// Closes the next modal widget named `name` once it shows, accepting it if it is a dialog.
void CloseModalWhenShown(const QString& name, bool* seen) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, name, seen] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal->objectName() != name) return;
        timer->stop();
        timer->deleteLater();
        *seen = true;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->accept();
        else
            modal->close();
    });
    timer->start();
}

bool FolderIsEmpty(const QString& path) {
    return QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty();
}

}  // namespace

class DiaryAppTest : public QObject {
    Q_OBJECT

private slots:
    void init() { m_env = std::make_unique<ShellTestEnv>(); }
    void cleanup() { m_env.reset(); }

    void startsInTheDataFolder() {
        CDiaryApp app;
        QVERIFY(app.InitInstance());
        QCOMPARE(QString::fromStdString(g_strCurDir), QDir::currentPath());
        QCOMPARE(QString::fromStdString(g_strSection), QStringLiteral("Videvuva"));
        QCOMPARE(QString::fromStdString(g_strTitle), QStringLiteral("Videvuva"));
        QVERIFY(app.MainFrame());
        QVERIFY(app.MainFrame()->isVisible());
        QCOMPARE(app.MainFrame()->windowTitle(), QStringLiteral("Videvuva"));
        QVERIFY(app.Lock().held());
        QVERIFY(InstanceLock::IsHeld("VIDEVUVA"));
        QCOMPARE(app.ExitInstance(), 0);
        QVERIFY(!InstanceLock::IsHeld("VIDEVUVA"));
        QVERIFY(QFile::exists(m_env->settingsFile()));  // the placement, saved at the end
    }

    // Another copy holds the lock but does not answer: the error box, and nothing is touched.
    void lockHeldByACopyThatDoesNotAnswer() {
        InstanceLock other;
        QCOMPARE(other.Acquire("VIDEVUVA"), InstanceLock::Result::Acquired);
        CDiaryApp app;
        QString text;
        AnswerModalBox(QStringLiteral("errorBox"), QMessageBox::Ok, &text);
        QVERIFY(!app.InitInstance());
        QCOMPARE(text, QStringLiteral("未確認タイプが存在します。"));
        QVERIFY(app.MainFrame() == nullptr);
        app.ExitInstance();
        QVERIFY(FolderIsEmpty(m_env->dataDir()));
        QVERIFY(!QFile::exists(m_env->settingsFile()));
        QVERIFY(other.held());
    }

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

    void aFrameThatCannotBeMadeEndsWithAMessage() {
        CMainFrame::FailNextLoadForTesting();
        CDiaryApp app;
        QString text;
        AnswerModalBox(QStringLiteral("errorBox"), QMessageBox::Ok, &text);
        QVERIFY(!app.InitInstance());
        QVERIFY(app.MainFrame() == nullptr);
        QVERIFY(text.contains(QStringLiteral("メインウィンドウ")));
        for (QWidget* w : QApplication::topLevelWidgets()) QVERIFY(!w->isVisible());
        QCOMPARE(app.ExitInstance(), 1);
        QVERIFY(!InstanceLock::IsHeld("VIDEVUVA"));
    }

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
        QVERIFY(QTest::qWaitForWindowActive(app.MainFrame()));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(g_pPageEdit[1]));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("typed"));
        // and some still being composed by an input method
        QInputMethodEvent composing(QStringLiteral("日記"), {});
        QApplication::sendEvent(QApplication::focusWidget(), &composing);
        raise(signo);
        QTRY_VERIFY(app.MainFrame()->StateSaved());
        QVERIFY(!app.MainFrame()->isVisible());
        QCOMPARE(ShellTestEnv::ReadAll(m_env->data(QStringLiteral("2001/03/15.pla"))),
                 QByteArray("typed\x93\xfa\x8b\x4c"));
        QVERIFY(QFile::exists(m_env->settingsFile()));
        QCOMPARE(app.ExitInstance(), 0);
    }

    // A page that cannot be written stops the close a signal asked for, when the user stays.
    void terminationSignalWithAFailedSaveKeepsTheText() {
        CDiaryApp app;
        QVERIFY(app.InitInstance());
        QVERIFY(QTest::qWaitForWindowActive(app.MainFrame()));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("kept"));
        InjectWriteFaultForTesting(ENOSPC);
        QString text;
        AnswerModalBox(QStringLiteral("saveFailedBox"), QMessageBox::Cancel, &text);
        raise(SIGTERM);
        QTRY_VERIFY(!text.isEmpty());
        QVERIFY(app.MainFrame()->isVisible());
        QVERIFY(!app.MainFrame()->StateSaved());
        QCOMPARE(g_pPageEdit[1]->toPlainText(), QStringLiteral("kept"));
        QVERIFY(!QFile::exists(m_env->data(QStringLiteral("2001/03/15.pla"))));
        InjectWriteFaultForTesting(0);
        QCOMPARE(app.ExitInstance(), 0);  // the end saves what the close could not
        QCOMPARE(ShellTestEnv::ReadAll(m_env->data(QStringLiteral("2001/03/15.pla"))), QByteArray("kept"));
    }

    // Qt's own texts are Japanese like the program's: an edit's context menu, and the buttons
    // of the boxes.
    void qtTextsAreJapanese() {
        CDiaryApp app;
        QVERIFY(app.InitInstance());
        QVERIFY(QTest::qWaitForWindowActive(app.MainFrame()));
        QStringList texts;
        {
            const std::unique_ptr<QMenu> menu(g_pPageEdit[1]->createStandardContextMenu());
            for (QAction* a : menu->actions())
                if (!a->isSeparator()) texts << a->text();
        }
        QVERIFY(texts.size() >= 6);
        QVERIFY2(texts.first().contains(QStringLiteral("元に戻す")), qPrintable(texts.join(u'|')));
        for (const QString& t : texts) {
            const bool japanese = std::any_of(t.begin(), t.end(), [](QChar c) { return c.unicode() >= 0x3000; });
            QVERIFY2(japanese, qPrintable(t));
        }

        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("kept"));
        InjectWriteFaultForTesting(ENOSPC);
        QStringList buttons;
        AnswerModalBox(QStringLiteral("saveFailedBox"), QMessageBox::Cancel, nullptr, &buttons);
        QVERIFY(!app.MainFrame()->close());
        QCOMPARE(buttons,
                 (QStringList{QStringLiteral("再試行(&R)"), QStringLiteral("破棄(&D)"), QStringLiteral("キャンセル")}));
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
        QTRY_VERIFY(frame->isMinimized());
        emit channel->activationRequested();
        QCOMPARE(activated.count(), 1);
        QTRY_VERIFY(!frame->isMinimized());
        QVERIFY(frame->isVisible());

        frame->showMaximized();
        QTRY_VERIFY(frame->isMaximized());
        emit channel->activationRequested();
        QTRY_VERIFY(!frame->isMaximized());
        QCOMPARE(frame->windowState(), Qt::WindowNoState);
        QCOMPARE(activated.count(), 2);
        app.ExitInstance();
    }

    void aboutCommandShowsTheAboutBox() {
        CDiaryApp app;
        QVERIFY(app.InitInstance());
        bool seen = false;
        CloseModalWhenShown(QStringLiteral("aboutDialog"), &seen);
        app.MainFrame()->CommandAction(ID_APP_ABOUT)->trigger();
        QVERIFY(seen);
        app.ExitInstance();
    }

private:
    std::unique_ptr<ShellTestEnv> m_env;
};

QTEST_MAIN(DiaryAppTest)
#include "DiaryApp_qtest.moc"

#include "testing/ShellTestSupport.h"

#include "common/platform/RecoveryStore.h"
#include "diary/pages/CPageEdit.h"
#include "diary/pages/CPageJournal.h"
#include "diary/shell/CDiaryApp.h"
#include "diary/shell/CRecoveryDlg.h"
#include "res/diary/Resource.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QWindow>

#include <signal.h>
#include <time.h>

#include <cstdio>
#include <cstring>

namespace {

long long MonotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// This run's copies of the data folder's pages: their texts by file.
std::map<std::string, QByteArray> Copies() {
    std::map<std::string, QByteArray> texts;
    std::vector<RecoveryEntry> kept;
    if (!ListRecovery(g_strCurDir, &kept).ok()) return {{"(unlisted)", {}}};
    for (const RecoveryEntry& e : kept) {
        std::string bytes;
        texts[e.relPath] = ReadRecoveryText(e, &bytes).ok() ? QByteArray::fromStdString(bytes) : "(unreadable)";
    }
    return texts;
}

// The typist of the kill test, in a process of its own: the diary's window on the data folder
// it is started in, words typed into today's plans page with short pauses, never 2 s long, and
// each word's moment on stdout once it is typed.
int RunTypist(int argc, char** argv) {
    QApplication app(argc, argv);
    InstallTodayOverride("2001-03-15");
    ReadDataFolder();
    auto frame = MakeShownFrame();
    if (!frame) return 2;
    QRandomGenerator random(static_cast<quint32>(std::strtoul(argv[2], nullptr, 10)));
    std::printf("ready\n");
    std::fflush(stdout);
    for (int word = 0;; ++word) {
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("w%1 ").arg(word));
        std::printf("typed w%d %lld\n", word, MonotonicMs());
        std::fflush(stdout);
        QTest::qWait(50 + static_cast<int>(random.bounded(600)));
    }
}

}  // namespace

class JournalTest : public QObject, public ShellFrameFixture {
    Q_OBJECT

private slots:
    void init() { NewEnv(); }
    void cleanup() { EndFrame(); }

    // One copy a pause, 2 s after the first change; nothing at all while nothing changes; the
    // page file is not written.
    void aChangedPageIsCopiedAMomentAfterItsFirstChange() {
        QVERIFY(Start());
        CPageJournal* journal = m_frame->Journal();
        QVERIFY(!journal->IsPending());
        QTest::qWait(300);
        QCOMPARE(journal->WriteCount(), 0);  // nothing changed, nothing written

        QElapsedTimer clock;
        clock.start();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("first"));
        QTRY_VERIFY(journal->IsPending());
        QTest::qWait(CPageJournal::kDelayMs / 2);
        if (clock.elapsed() < CPageJournal::kDelayMs - 100) QVERIFY(Copies().empty());
        QTRY_COMPARE_WITH_TIMEOUT(Copies()["2001/03/15.pla"], QByteArray("first"), 10000);
        QCOMPARE(journal->WriteCount(), 1);
        QVERIFY(!journal->IsPending());
        QVERIFY(!QFile::exists(m_env->data(QStringLiteral("2001/03/15.pla"))));

        // Idle: no timer, no write.
        QTest::qWait(CPageJournal::kDelayMs + 500);
        QCOMPARE(journal->WriteCount(), 1);
        QVERIFY(!journal->IsPending());

        // The next change is copied again, the other pages' as well.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" second"));
        g_pPageEdit[4]->setFocus();
        QTest::keyClicks(g_pPageEdit[4], QStringLiteral("diary"));
        QTRY_COMPARE_WITH_TIMEOUT(Copies()["2001/03/15.dia"], QByteArray("diary"), 10000);
        QCOMPARE(Copies()["2001/03/15.pla"], QByteArray("first second"));
        QCOMPARE(journal->WriteCount(), 3);
    }

    // Words typed 2 s ago are in the copy although the typing has not paused since.
    void typingWithoutAPauseIsCopiedAsItGoesOn() {
        QVERIFY(Start());
        CPageJournal* journal = m_frame->Journal();
        QElapsedTimer clock;
        clock.start();
        int word = 0;
        while (clock.elapsed() < 2 * CPageJournal::kDelayMs + 500) {
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("w%1 ").arg(word++));
            QTest::qWait(100);
        }
        QVERIFY(journal->WriteCount() >= 2);
        QVERIFY(Copies()["2001/03/15.pla"].startsWith("w0 w1 "));
    }

    // Losing the focus to another window copies at once.
    void losingTheFocusCopiesAtOnce() {
        QVERIFY(Start());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("before the switch"));
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QCOMPARE(m_frame->Journal()->WriteCount(), 1);
        QVERIFY(!m_frame->Journal()->IsPending());
        QCOMPARE(Copies()["2001/03/15.pla"], QByteArray("before the switch"));
    }

    // The save of the page at a change of day removes its copy; the text is in its file.
    void aSaveRemovesTheCopy() {
        QVERIFY(Start());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("saved"));
        m_frame->Journal()->Flush();
        QCOMPARE(Copies().size(), std::size_t(1));
        m_frame->OnCommand(ID_MOVE_NEXT_DAY, false);
        QVERIFY(Copies().empty());
        QCOMPARE(ShellTestEnv::ReadAll(m_env->data(QStringLiteral("2001/03/15.pla"))), QByteArray("saved"));
        QTest::qWait(CPageJournal::kDelayMs + 300);
        QVERIFY(Copies().empty());  // nothing left to copy
    }

    // The diary killed at random moments while typing: every word typed more than 2 s (and a
    // margin for a loaded machine) before the kill comes back at the next start, and the page
    // file was never written.
    void aKillWhileTypingLosesOnlyTheLastMoments_data() {
        QTest::addColumn<int>("seed");
        QTest::addColumn<int>("killAfterMs");
        QRandomGenerator random(17);
        for (int i = 0; i < 3; ++i) {
            const int seed = static_cast<int>(random.bounded(100000));
            QTest::addRow("kill %d", i) << seed << 3500 + static_cast<int>(random.bounded(4000));
        }
    }
    void aKillWhileTypingLosesOnlyTheLastMoments() {
        QFETCH(int, seed);
        QFETCH(int, killAfterMs);
        QProcess typist;
        typist.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        typist.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--typist"), QString::number(seed)});
        QVERIFY(typist.waitForStarted(30000));
        QByteArray out;
        QElapsedTimer waiting;
        waiting.start();
        while (!out.contains("ready\n") && waiting.elapsed() < 60000 && typist.state() == QProcess::Running) {
            typist.waitForReadyRead(1000);
            out += typist.readAllStandardOutput();
        }
        QVERIFY2(out.contains("ready\n"), out.constData());
        QTest::qWait(killAfterMs);
        const long long killedAt = MonotonicMs();
        QCOMPARE(::kill(static_cast<pid_t>(typist.processId()), SIGKILL), 0);
        QVERIFY(typist.waitForFinished(30000));
        out += typist.readAllStandardOutput();

        const QByteArray copy = Copies()["2001/03/15.pla"];
        const long long margin = 750;
        int due = 0;
        for (const QByteArray& line : out.split('\n')) {
            const QList<QByteArray> f = line.split(' ');
            if (f.size() != 3 || f[0] != "typed") continue;
            if (f[2].toLongLong() >= killedAt - CPageJournal::kDelayMs - margin) continue;
            ++due;
            QVERIFY2(copy.contains(f[1] + ' '), (f[1] + " missing from: " + copy).constData());
        }
        QVERIFY2(due > 0, out.constData());
        QVERIFY(!QFile::exists(m_env->data(QStringLiteral("2001/03/15.pla"))));

        // The next start offers it; saved to its day, it is the page.
        bool offered = false;
        auto* timer = new QTimer(qApp);
        timer->setInterval(10);
        connect(timer, &QTimer::timeout, [timer, &offered] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal->objectName() != QStringLiteral("recoveryDlg")) return;
            timer->stop();
            timer->deleteLater();
            offered = true;
            modal->findChild<QAbstractButton*>(QStringLiteral("recoverySave"))->click();
        });
        timer->start();
        CDiaryApp next;
        QVERIFY(next.InitInstance());
        QTRY_VERIFY(offered);
        QTRY_COMPARE(ShellTestEnv::ReadAll(m_env->data(QStringLiteral("2001/03/15.pla"))), copy);
        QCOMPARE(next.ExitInstance(), 0);
    }
};

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--typist") == 0) return RunTypist(argc, argv);
    QApplication app(argc, argv);
    JournalTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "Journal_qtest.moc"

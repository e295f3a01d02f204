// `videvuva --pdf` as a script runs it: the real program, no display, its exit status and its
// messages.
#include "common/platform/Cp932.h"
#include "common/platform/InstanceLock.h"
#include "testing/TestDir.h"

#include <QProcess>
#include <QtTest>

#include <string>

// Each test works on a "Diary" data folder holding one page, with an empty "out" folder beside it.
// Start runs the program as a child process and hands back its exit status and error output. The
// expected statuses are 0 for a written PDF, 2 for refused arguments and 1 for a file that cannot
// be written.
class PdfCommandTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and every data row, so no run sees files left
    // by another. The page is stored as CP932 bytes, not UTF-8.
    void init() {
        m_dir = std::make_unique<TestDir>();
        QVERIFY(m_dir->ok());
        m_dir->SetXdgEnvironment();
        QVERIFY(QDir().mkpath(Path("Diary/2026/03")));
        QVERIFY(QDir().mkpath(Path("out")));
        std::string page;
        QVERIFY(Cp932FromUtf8("三月の予定: 歯医者 10:00", &page));
        TestDir::WriteBytes(*m_dir / "Diary/2026/03/04.pla", page);
    }
    void cleanup() { m_dir.reset(); }

    // In the data folder itself, or from anywhere with VIDEVUVA_DATA; the output is named from
    // where the command was given. No display is needed and the one-copy lock is not asked for:
    // it works while the diary runs in that folder.
    void writesThePdf() {
        // Lives until the function ends, so the lock is held during both runs of the loop.
        InstanceLock running;
        QCOMPARE(running.Acquire(InstanceLock::NameForSection("Diary")), InstanceLock::Result::Acquired);
        for (bool viaVariable : {false, true}) {
            // The first run starts in the data folder with an absolute output path. The second
            // starts in "out" with a bare "b.pdf", which must land there and not in the data
            // folder that the variable names.
            const QString out = viaVariable ? QStringLiteral("b.pdf") : Path("out/a.pdf");
            const Run run = Start(viaVariable ? Path("out") : Path("Diary"), viaVariable ? Path("Diary") : QString(),
                                  {QStringLiteral("--pdf"), out, QStringLiteral("--from"), QStringLiteral("2026-03-01"),
                                   QStringLiteral("--to"), QStringLiteral("2026-03-31"), QStringLiteral("--layout"),
                                   QStringLiteral("month")});
            QVERIFY2(run.code == 0, qPrintable(run.err));
            const QString pdf = Path(viaVariable ? "out/b.pdf" : "out/a.pdf");
            QProcess text;
            // The "-" sends the extracted text to standard output. The tool must be installed, or
            // the wait fails. Finding the Japanese words shows that the page was decoded and that
            // its text can be read back from the PDF.
            text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
            QVERIFY(text.waitForFinished(60000));
            QVERIFY(QString::fromUtf8(text.readAllStandardOutput()).contains(QString::fromUtf8("三月の予定")));
        }
    }

    void refuses_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        const QString pdf = QStringLiteral("../out/x.pdf");
        // 2026 is not a leap year, so 29 February does not exist.
        QTest::newRow("bad date") << QStringList{"--pdf", pdf, "--from", "2026-02-29", "--to", "2026-03-31"} << 2
                                  << QString::fromUtf8("日付が不正です: 2026-02-29");
        QTest::newRow("empty range") << QStringList{"--pdf", pdf, "--from", "2026-04-01", "--to", "2026-03-31"} << 2
                                     << QString::fromUtf8("範囲が空です");
        // From here on the arguments are valid and it is the writing that fails, hence status 1 in
        // place of 2.
        QTest::newRow("no such folder") << QStringList{"--pdf", "../none/x.pdf", "--from", "2026-03-01", "--to", "2026-03-31"}
                                        << 1 << QString::fromUtf8("PDF を書き出せません: ../none/x.pdf");
        QTest::newRow("a folder") << QStringList{"--pdf", "../out", "--from", "2026-03-01", "--to", "2026-03-31"} << 1
                                  << QString::fromUtf8("PDF を書き出せません: ../out");
    }
    void refuses() {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        // Runs inside "Diary", so the "../out" paths of the rows lead to the folder beside it. The
        // null data string leaves VIDEVUVA_DATA unset.
        const Run run = Start(Path("Diary"), QString(), args);
        QCOMPARE(run.code, code);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // Hidden files are listed too, so a temporary file left behind by a failed run would also
        // be noticed.
        QCOMPARE(QDir(Path("out")).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // A file the user may not write is left as it was.
    void refusesAReadOnlyFile() {
        const std::string locked = *m_dir / "out/locked.pdf";
        TestDir::WriteBytes(locked, "theirs");
        // Root may write a file whatever its mode, so the read-only bit means something only when
        // the program runs as another user.
        QVERIFY(chmod(locked.c_str(), 0444) == 0);
        QVERIFY(TestDir::GiveToNonRoot(locked));
        QVERIFY(TestDir::GiveToNonRoot(*m_dir / "out"));
        // A copy in the test's folder: the build folder may lie where that user cannot reach.
        const QString program = Path("videvuva");
        QVERIFY(QFile::copy(m_program, program));
        const std::string data = *m_dir / "Diary";
        // Inside the callback, 100 stands for a run that did not end normally and 101 for a
        // missing message. Both differ from the program's own status 1, so the comparison below
        // passes only for the expected refusal.
        const int rc = m_dir->RunAsNonRoot([&] {
            QProcess p;
            p.setWorkingDirectory(QString::fromStdString(data));
            p.start(program, {QStringLiteral("--pdf"), QString::fromStdString(locked), QStringLiteral("--from"),
                              QStringLiteral("2026-03-01"), QStringLiteral("--to"), QStringLiteral("2026-03-02")});
            if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit) return 100;
            if (!QString::fromUtf8(p.readAllStandardError()).contains(QString::fromUtf8("PDF を書き出せません"))) return 101;
            return p.exitCode();
        });
        QCOMPARE(rc, 1);
        QCOMPARE(TestDir::ReadBytes(locked), std::string("theirs"));
    }

private:
    struct Run {
        // Stays -1 when the program does not start, crashes or runs out of time, so such a run
        // matches no expected status.
        int code = -1;
        QString err;
    };
    QString Path(const char* name) const { return QString::fromStdString(*m_dir / name); }
    // An empty data argument removes VIDEVUVA_DATA from the child's environment, so a value set
    // for the test runner cannot leak in.
    Run Start(const QString& cwd, const QString& data, const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The platform choice goes together with the displays; otherwise a setting made for the
        // test runner could hide that the program needs a screen.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        if (data.isEmpty())
            env.remove(QStringLiteral("VIDEVUVA_DATA"));
        else
            env.insert(QStringLiteral("VIDEVUVA_DATA"), data);
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(cwd);
        p.start(m_program, args);
        Run run;
        // Waits up to two minutes. On a timeout the early return destroys the QProcess, which
        // kills a child that is still running.
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit) return run;
        run.code = p.exitCode();
        run.err = QString::fromUtf8(p.readAllStandardError());
        return run;
    }

    // The program is expected beside the test binary. Asking for that folder needs the application
    // object, which QTEST_MAIN creates before this class.
    const QString m_program = QCoreApplication::applicationDirPath() + QStringLiteral("/videvuva");
    std::unique_ptr<TestDir> m_dir;
};

QTEST_MAIN(PdfCommandTest)
#include "PdfCommand_qtest.moc"

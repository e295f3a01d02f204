/*
 * Starts the videvuva program as child processes and checks how a second start behaves beside a
 * running one, by the lines the children print, their exit codes and the files they leave. For
 * each test init makes a fresh temporary tree, Start points a child's environment into it, and
 * WaitForLine gathers the child's output in m_output. The tests of a second copy wait for the
 * first one's "ready" before the next start, as otherwise either of the two could come first. At
 * the end cleanup kills what still runs and then removes the tree.
 */
#include "common/platform/InstanceLock.h"
#include "common/platform/qt/XcbAtom.h"
#include "diary/shell/Placement.h"
#include "testing/XvfbServer.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <utility>

// The real program, as children started in data folders of one temporary tree.
class InstanceTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tmp->isValid());
        QVERIFY(QDir().mkpath(Path("config")));
        // Made with mkdir rather than mkpath because the mode matters: the XDG rules want the
        // runtime folder open to its owner alone, while mkpath would leave the mode to the umask.
        QVERIFY(mkdir(QFile::encodeName(Path("run")).constData(), 0700) == 0);
        m_program = QCoreApplication::applicationDirPath() + QStringLiteral("/videvuva");
        QVERIFY2(QFile::exists(m_program), qPrintable(m_program));
    }
    void cleanup() {
        // A failed QVERIFY returns from the test at once, so children can still be running here.
        // They are killed, not asked to end, and waited for before the tree they work in is
        // deleted.
        for (auto& p : m_children) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
        m_children.clear();
        m_tmp.reset();
    }

    // A second start in a folder of the same name (other letters' case, other place) brings
    // the running copy forward and ends at once, touching nothing.
    void secondCopyActivatesTheFirst() {
        QProcess* first = Start("a/Videvuva");
        QVERIFY(WaitForLine(first, "ready"));
        const QByteArray settingsBefore = ReadAll(Path("config/Videvuva.ini"));

        QProcess* second = Start("b/videvuva");
        QVERIFY(second->waitForFinished(60000));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        // Nothing has read the second child's output before, so this is all it ever printed. A
        // "ready" in it would mean that it had opened as a copy of its own.
        QVERIFY(!second->readAllStandardOutput().contains("ready"));
        QVERIFY(QDir(Path("b/videvuva")).isEmpty());
        QCOMPARE(ReadAll(Path("config/Videvuva.ini")), settingsBefore);
        QVERIFY(WaitForLine(first, "activated"));
        QCOMPARE(first->state(), QProcess::Running);

        // SIGTERM: saved as at a close, then a normal end.
        first->terminate();
        QVERIFY(first->waitForFinished(60000));
        QCOMPARE(first->exitStatus(), QProcess::NormalExit);
        QCOMPARE(first->exitCode(), 0);
        const std::string ini = QFile::encodeName(Path("config/Videvuva.ini")).toStdString();
        QCOMPARE(Placement::Read(ini, "Videvuva"), Placement());
        // The raw text is looked at too: equal default values alone would not show that the
        // section and its first key were really written.
        QVERIFY(ReadAll(Path("config/Videvuva.ini")).startsWith("[Videvuva]\nx="));
        QVERIFY(!InstanceLock::IsHeld("VIDEVUVA"));
    }

    // The second start's launch tokens go to the running copy, which activates its window with
    // them; a token that is not printable ASCII of at most 255 bytes does not go.
    void secondStartPassesItsLaunchTokens_data() {
        QTest::addColumn<QByteArray>("activationToken");
        QTest::addColumn<QByteArray>("startupId");
        QTest::addColumn<QByteArrayList>("reported");
        QTest::newRow("both") << QByteArray("sway-7f3a") << QByteArray("openbox-77-host-videvuva-0_TIME123456")
                              << QByteArrayList{"activation token sway-7f3a",
                                                "startup id openbox-77-host-videvuva-0_TIME123456", "activated"};
        // Both are refused, each for its own reason: the first holds a space, the second is 256
        // bytes long, one over the limit. So "activated" must come with no token line before it.
        QTest::newRow("a token not valid")
            << QByteArray("two words") << QByteArray(256, 'x') << QByteArrayList{"activated"};
        // 255 bytes is the longest token that still goes. The empty startup id means that the
        // variable is not set at all.
        QTest::newRow("Wayland only") << QByteArray(255, 't') << QByteArray()
                                      << QByteArrayList{"activation token " + QByteArray(255, 't'), "activated"};
    }
    void secondStartPassesItsLaunchTokens() {
        QFETCH(QByteArray, activationToken);
        QFETCH(QByteArray, startupId);
        QFETCH(QByteArrayList, reported);
        QProcess* first = Start("Videvuva");
        QVERIFY(WaitForLine(first, "ready"));
        QProcessEnvironment launch;
        if (!activationToken.isEmpty()) launch.insert("XDG_ACTIVATION_TOKEN", QString::fromLatin1(activationToken));
        if (!startupId.isEmpty()) launch.insert("DESKTOP_STARTUP_ID", QString::fromLatin1(startupId));
        QProcess* second = Start("Videvuva", QStringLiteral("run"), {}, launch);
        QVERIFY(second->waitForFinished(60000));
        QCOMPARE(second->exitCode(), 0);
        QVERIFY(WaitForLine(first, "activated"));
        const QByteArrayList lines = m_output[first].split('\n');
        const qsizetype at = lines.indexOf("activated") + 1 - reported.size();
        QVERIFY(at >= 0);
        QCOMPARE(lines.mid(at, reported.size()), reported);
        QVERIFY(!lines.mid(0, at).join('\n').contains("token") && !lines.mid(0, at).join('\n').contains("startup id"));
        first->terminate();
        QVERIFY(first->waitForFinished(60000));
    }

    // Under X the running copy gives its window the second start's startup id
    // (_NET_STARTUP_ID), asks the window manager to activate it at the time in the id, and
    // ends the launch's feedback with the "remove" message: a real X server (without a window
    // manager) shows what it was sent.
    void secondStartUnderXPassesItsStartupId() {
        XvfbServer xvfb;
        if (!xvfb.Start()) QSKIP("no Xvfb to start here");
        xcb_connection_t* c = xcb_connect(xvfb.display().c_str(), nullptr);
        // Declared after xvfb, so it runs first and the connection closes while the server is
        // still up, also when a QVERIFY leaves early. xcb_connect gives an object to be released
        // even when connecting failed.
        const auto closeConnection = qScopeGuard([c] { xcb_disconnect(c); });
        QVERIFY(!xcb_connection_has_error(c));
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        // What goes to the root window: startup messages and the window manager's requests.
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        // Selected before the program starts, as the server does not keep events for a client that
        // asks later. Startup messages are sent to the root window under the property mask,
        // activation requests under the substructure masks; both arrive as client messages.
        xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c);
        const xcb_atom_t begin = XcbAtom(c, "_NET_STARTUP_INFO_BEGIN", false);
        const xcb_atom_t more = XcbAtom(c, "_NET_STARTUP_INFO", false);
        const xcb_atom_t activate = XcbAtom(c, "_NET_ACTIVE_WINDOW", false);

        QProcessEnvironment x;
        x.insert(QStringLiteral("DISPLAY"), QString::fromStdString(xvfb.display()));
        x.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        QProcess* first = Start("Videvuva", QStringLiteral("run"), {}, x);
        QVERIFY(WaitForLine(first, "ready"));
        const QByteArray id = "test-42-host-videvuva-0_TIME1234";
        // Set only after the first copy was started, so the id can reach that copy only by way of
        // the second.
        x.insert(QStringLiteral("DESKTOP_STARTUP_ID"), QString::fromLatin1(id));
        QProcess* second = Start("Videvuva", QStringLiteral("run"), {}, x);
        QVERIFY(second->waitForFinished(60000));
        QCOMPARE(second->exitCode(), 0);
        QVERIFY(WaitForLine(first, "activated"));

        QByteArrayList messages;
        QByteArray message;
        xcb_window_t activated = XCB_WINDOW_NONE, sender = XCB_WINDOW_NONE;
        std::uint32_t source = 0, time = 0;
        QDeadlineTimer deadline(30000);
        // Goes on until both an activation request and one complete startup message are there, in
        // whichever order they come. Polling keeps the 30 s limit, where a blocking wait for an
        // event could hang.
        while (!deadline.hasExpired() && (activated == XCB_WINDOW_NONE || messages.isEmpty())) {
            std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(xcb_poll_for_event(c), &std::free);
            if (!event) {
                QTest::qWait(10);
                continue;
            }
            // The top bit marks an event sent by another client, as these are: a client message is
            // 33 (0x21) but arrives as 161 (0xA1), and the mask brings it back to 33.
            if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) continue;
            const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(event.get());
            if (m->type == activate) {
                activated = m->window;
                source = m->data.data32[0];
                time = m->data.data32[1];
            } else if (m->type == begin || m->type == more) {
                if (m->type == begin) message.clear();
                sender = m->window;
                const char* bytes = reinterpret_cast<const char*>(m->data.data8);
                // A startup message is cut into pieces of 20 bytes and ends with a NUL, so a piece
                // with less than 20 bytes of text is the last. The one expected here has 43 bytes:
                // pieces of 20, 20 and 3. A text of exactly 40 would be followed by a piece of
                // length 0.
                const qsizetype length = qstrnlen(bytes, 20);
                message.append(bytes, length);
                if (length < 20) messages.append(std::exchange(message, {}));
            }
        }
        QCOMPARE(messages, QByteArrayList{"remove: ID=" + id});
        QVERIFY(activated != XCB_WINDOW_NONE);
        QCOMPARE(sender, activated);
        QCOMPARE(source, 1u);  // an application's request
        // The number after _TIME in the id, not the time of the request.
        QCOMPARE(time, 1234u);
        // The length is counted in units of 4 bytes: 64 of them hold 256 bytes, enough for the
        // longest id that is passed on. If the property had another type than UTF8_STRING, the
        // value would come back empty and the comparison fail.
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> property(
            xcb_get_property_reply(c,
                                   xcb_get_property(c, 0, activated, XcbAtom(c, "_NET_STARTUP_ID", false),
                                                    XcbAtom(c, "UTF8_STRING", false), 0, 64),
                                   nullptr),
            &std::free);
        QVERIFY(property);
        QCOMPARE(QByteArray(static_cast<const char*>(xcb_get_property_value(property.get())),
                            xcb_get_property_value_length(property.get())),
                 id);
        first->terminate();
        QVERIFY(first->waitForFinished(60000));
    }

    // The desktop menu's Help item: the help window alone, beside a running diary of the same
    // folder (it takes no lock), writing nothing into the data folder.
    void helpItemShowsOnlyTheHelp() {
        QProcess* diary = Start("Videvuva");
        QVERIFY(WaitForLine(diary, "ready"));
        QProcess* help = Start("Videvuva", QStringLiteral("run"), {QStringLiteral("--help")});
        QVERIFY(WaitForLine(help, "help"));
        QCOMPARE(help->state(), QProcess::Running);
        QVERIFY(!m_output[help].contains("ready"));
        help->terminate();
        QVERIFY(help->waitForFinished(60000));
        QCOMPARE(diary->state(), QProcess::Running);
        // The diary is still running here, so this also shows that an untouched diary has put
        // nothing into its folder.
        QVERIFY(QDir(Path("Videvuva")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }

    // Where the lock must take another place or another name, a second copy is still refused.
    void secondCopyIsRefusedWhereverTheLockIs_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("runtime");  // $XDG_RUNTIME_DIR, relative to the tree
        // The folder name itself is allowed, but with ".lock" added it would have 256 bytes, one
        // more than the 255 a file name can have on the usual Linux file systems.
        QTest::newRow("a folder name of 251 bytes") << QString(251, QLatin1Char('n')) << QStringLiteral("run");
        // The fallback in the cache folder.
        QTest::newRow("$XDG_RUNTIME_DIR a regular file")
            << QStringLiteral("Fallback%1").arg(QCoreApplication::applicationPid()) << QStringLiteral("run-file");
    }
    void secondCopyIsRefusedWhereverTheLockIs() {
        QFETCH(QString, folder);
        QFETCH(QString, runtime);
        // No file can be created below a regular file, so with this path as the runtime folder the
        // lock has to go elsewhere.
        QFile file(Path("run-file"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QProcess* first = Start(QStringLiteral("a/") + folder, runtime);
        QVERIFY(WaitForLine(first, "ready"));
        QProcess* second = Start(QStringLiteral("b/") + folder, runtime);
        QVERIFY(second->waitForFinished(60000));
        QCOMPARE(second->exitCode(), 0);
        QVERIFY(!second->readAllStandardOutput().contains("ready"));
        QVERIFY(WaitForLine(first, "activated"));
        first->terminate();
        QVERIFY(first->waitForFinished(60000));
        // Shows that the fallback was really used and that the file name is the folder's in
        // capitals, which is why letter case makes no difference. The first copy has ended by now:
        // the file stays behind, so its mere presence does not mean that a copy is running.
        if (runtime == QStringLiteral("run-file"))
            QVERIFY(QFile::exists(Path("cache/Videvuva-lock/") + folder.toUpper() + QStringLiteral(".lock")));
    }

    // The counterpart of the refusals: both share one runtime and one config folder, and only the
    // folder's name tells them apart. Neither waits for the other.
    void foldersOfOtherNamesRunSideBySide() {
        QProcess* first = Start("a/Videvuva");
        QProcess* second = Start("a/Other");
        QVERIFY(WaitForLine(first, "ready"));
        QVERIFY(WaitForLine(second, "ready"));
        second->terminate();
        first->terminate();
        QVERIFY(first->waitForFinished(60000));
        QVERIFY(second->waitForFinished(60000));
        QCOMPARE(first->exitCode(), 0);
        QCOMPARE(second->exitCode(), 0);
    }

private:
    QString Path(const QString& relative) const { return m_tmp->path() + QLatin1Char('/') + relative; }

    // A file that is missing or cannot be opened gives the same empty result as an empty one, so a
    // comparison of two reads also holds when the file exists at neither time.
    static QByteArray ReadAll(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The program started in `folder`, with `launch` added to the environment (a desktop's
    // launch tokens: none unless given there; another platform).
    QProcess* Start(const QString& folder, const QString& runtime = QStringLiteral("run"),
                    const QStringList& arguments = {}, const QProcessEnvironment& launch = {}) {
        // The folder has to exist before the start, since it becomes the child's working
        // directory.
        QDir().mkpath(Path(folder));
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The desktop that started the tests may have left its own tokens in the environment;
        // passed on, they would show up as lines no test expects.
        env.remove(QStringLiteral("XDG_ACTIVATION_TOKEN"));
        env.remove(QStringLiteral("DESKTOP_STARTUP_ID"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), Path("config"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), Path(runtime));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), Path("cache"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("VIDEVUVA_TODAY"), QStringLiteral("2001-03-15"));
        env.insert(QStringLiteral("VIDEVUVA_REPORT"), QStringLiteral("1"));
        // Comes last, so that a test can replace the values above, as the X test does with
        // "offscreen".
        for (const QString& name : launch.keys()) env.insert(name, launch.value(name));
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(Path(folder));
        // Keeps warnings on stderr out of the lines that WaitForLine compares.
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->start(m_program, arguments);
        p->waitForStarted(5000);
        m_children.push_back(std::move(p));
        // The pointer stays good when m_children grows, as only the unique_ptr moves, not the
        // process. It ends with cleanup, and callers must not delete it.
        return m_children.back().get();
    }

    // Waits for a whole line `line` on the child's output (lines read so far are kept).
    bool WaitForLine(QProcess* p, const QByteArray& line) {
        QByteArray& seen = m_output[p];
        QDeadlineTimer deadline(60000);  // a start on a loaded machine can take seconds
        for (;;) {
            // Read before the checks below, so the last output of a child that has ended still
            // counts. Since earlier lines are kept, a line seen once is found at once on a later
            // call: a second "activated" from the same child could not be told from the first.
            seen += p->readAllStandardOutput();
            if (seen.split('\n').contains(line)) return true;
            if (deadline.hasExpired() || p->state() == QProcess::NotRunning) return false;
            // The deadline can run out between the check and this line; at least 1 ms keeps the
            // wait a positive one, and the next round then ends at the check.
            p->waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
        }
    }

    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_program;
    std::vector<std::unique_ptr<QProcess>> m_children;
    std::map<QProcess*, QByteArray> m_output;
};

QTEST_MAIN(InstanceTest)
#include "Instance_qtest.moc"

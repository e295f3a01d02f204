// One diary on two devices kept in step by two real Syncthing instances (Debian's syncthing)
// over 127.0.0.1: discovery, relays, upgrades, crash and usage reporting off, each with its
// own home and ports. Device A is the program's page view with its watch of the data tree, in
// data folder A; device B is the same page code saving in data folder B.
//
// The four ways a diary loses words when a sync tool keeps it: B's page landing under A's empty
// page; both changing one page at once; a page arriving for a day that had none; both changing
// one day while apart (a conflict copy).
#include "common/platform/RecoveryStore.h"
#include "testing/TestDay.h"
#include "diary/pages/CDataTreeWatcher.h"
#include "diary/pages/CMemsView.h"
#include "diary/pages/CPageEdit.h"
#include "diary/pages/PageDocument.h"
#include "diary/pages/PageFile.h"
#include "diary/pages/PaneKind.h"
#include "diary/pages/SyncToolNames.h"
#include "diary/search/SearchIndex.h"
#include "testing/TestDir.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

// A port that is free now on 127.0.0.1.
int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) == 0)
        port = ntohs(addr.sin_port);
    close(fd);
    return port;
}

std::string Read(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error) ? TestDir::ReadBytes(path.string()) : std::string();
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Conflict copies Syncthing left in a folder (not its temporary files, which it keeps a while).
int ConflictCopies(const fs::path& folder) {
    int n = 0;
    std::error_code error;
    for (const auto& e : fs::directory_iterator(folder, error)) {
        std::string original;
        if (ConflictCopyOriginal(e.path().filename().string(), &original)) ++n;
    }
    return n;
}

// Generous: on a loaded two-core machine a scan, an index exchange and a pull take their time.
constexpr int kSyncMs = 240000;

struct Device {
    explicit Device(std::string n) : name(std::move(n)) {}

    std::string name;
    fs::path home;
    fs::path data;
    std::string id;
    int port = 0;
    std::unique_ptr<QProcess> process;
};

}  // namespace

class SyncthingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_dir.ok());
        m_dir.SetXdgEnvironment();
        m_syncthing = QStandardPaths::findExecutable(QStringLiteral("syncthing"));
        // Not skipped: scripts/deps.sh installs it.
        QVERIFY2(!m_syncthing.isEmpty(), "syncthing is not installed (scripts/deps.sh installs it)");
        for (Device* d : {&m_a, &m_b}) {
            d->home = m_dir / ("home-" + d->name);
            d->data = m_dir / ("data-" + d->name);
            fs::create_directories(d->data / ".stfolder");
            QProcess generate;
            generate.start(m_syncthing, {QStringLiteral("generate"), QStringLiteral("--home=%1").arg(d->home.c_str()),
                                         QStringLiteral("--no-default-folder")});
            QVERIFY(generate.waitForFinished(120000));
            QCOMPARE(generate.exitCode(), 0);
            QProcess id;
            id.start(m_syncthing, {QStringLiteral("serve"), QStringLiteral("--home=%1").arg(d->home.c_str()),
                                   QStringLiteral("--device-id")});
            QVERIFY(id.waitForFinished(120000));
            d->id = QString::fromUtf8(id.readAllStandardOutput()).trimmed().toStdString();
            QVERIFY(!d->id.empty());
            d->port = FreePort();
            QVERIFY(d->port > 0);
        }
        for (Device* d : {&m_a, &m_b}) WriteConfig(*d);
        QVERIFY(chdir(m_a.data.c_str()) == 0);
        QVERIFY(Start(m_a));
        QVERIFY(Start(m_b));

        m_view = std::make_unique<CMemsView>();
        m_view->SetKind(KindPlans);
        m_watcher = new CDataTreeWatcher(m_a.data.string(), m_view.get());
        m_view->SetWatcher(m_watcher);
        m_watcher->Start();
        m_view->resize(300, 600);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    }
    void cleanupTestCase() {
        m_view.reset();
        for (Device* d : {&m_a, &m_b}) Stop(*d);
    }

    // 1. B writes today's plans; A, showing the empty page it loaded, follows the file. A's
    //    user then types a note and moves on: both devices end with B's text and A's note.
    void aPageWrittenElsewhereIsShownAndKept() {
        Show(Day(2026, 12, 20));
        CPageEdit* today = m_view->edit(1);
        QCOMPARE(today->toPlainText(), QString());
        SaveOnB(Day(2026, 12, 20), "plans of B");
        QTRY_COMPARE_WITH_TIMEOUT(today->toPlainText(), QStringLiteral("plans of B"), kSyncMs);
        TypeAtEnd(today, QStringLiteral("\nnote of A"));
        QVERIFY(today->SavePage(false).ok());
        const fs::path onB = m_b.data / "2026/12/20.pla";
        QTRY_VERIFY_WITH_TIMEOUT(Contains(Read(onB), "note of A"), kSyncMs);
        QCOMPARE(Read(onB), std::string("plans of B\r\nnote of A"));
        QCOMPARE(Read(m_a.data / "2026/12/20.pla"), Read(onB));
    }

    // 2. A is still typing in the page when B's change of it lands: A's save merges, and both
    //    devices keep both sides' lines.
    void bothChangingOnePageKeepBothLines() {
        Show(Day(2026, 12, 21));
        CPageEdit* page = m_view->edit(1);
        SaveOnB(Day(2026, 12, 21), "first line");
        QTRY_COMPARE_WITH_TIMEOUT(page->toPlainText(), QStringLiteral("first line"), kSyncMs);
        TypeAtEnd(page, QStringLiteral("\nA typing"));
        SaveOnB(Day(2026, 12, 21), "B meanwhile");
        const fs::path onA = m_a.data / "2026/12/21.pla";
        QTRY_VERIFY_WITH_TIMEOUT(Contains(Read(onA), "B meanwhile"), kSyncMs);
        QCOMPARE(page->toPlainText(), QStringLiteral("first line\nA typing"));  // not reloaded under the user
        QVERIFY(page->SavePage(false).ok());
        const std::string merged = Read(onA);
        QCOMPARE(merged, std::string("first line\r\nB meanwhile\r\nA typing"));
        QCOMPARE(page->toPlainText(), QStringLiteral("first line\nB meanwhile\nA typing"));
        QTRY_COMPARE_WITH_TIMEOUT(Read(m_b.data / "2026/12/21.pla"), merged, kSyncMs);
    }

    // 3. A page that arrives for a day that had none is found by the next jump to the last day
    //    and by the next search, without a save on A.
    void anArrivingPageIsFoundByJumpAndSearch() {
        SearchIndex index;
        SearchRequest first;
        first.bRestart = true;
        first.bJumpOnly = true;
        QVERIFY(index.Search(&first));  // the index is built now, before the page arrives
        SaveOnB(Day(2027, 1, 15), "arrived later");
        QTRY_VERIFY_WITH_TIMEOUT(fs::exists(m_a.data / "2027/01/15.pla"), kSyncMs);
        QTRY_COMPARE_WITH_TIMEOUT(g_bIndexStale, 1, kSyncMs);  // the watch marks the index
        SearchRequest last;
        last.bRestart = true;
        last.bJumpOnly = true;
        last.bForward = false;
        QVERIFY(index.Search(&last));
        QCOMPARE(last.strKey, std::string("2027/01/15"));
        SearchRequest search;
        search.bRestart = true;
        search.bForward = true;
        search.strText = "arrived";
        QVERIFY(index.Search(&search));
        QCOMPARE(search.strKey, std::string("2027/01/15"));
    }

    // 4. Both change one day while they cannot reach each other. When they meet, Syncthing keeps
    //    one version as the page and the other as a conflict copy; A, showing the day, takes the
    //    copy into the page and moves it into the recovery store, and both devices end with both
    //    texts and no copy.
    void aConflictCopyIsTakenIn() {
        Show(Day(2026, 12, 24));
        CPageEdit* page = m_view->edit(1);
        SaveOnB(Day(2026, 12, 24), "shared start");
        QTRY_COMPARE_WITH_TIMEOUT(page->toPlainText(), QStringLiteral("shared start"), kSyncMs);
        Stop(m_b);

        TypeAtEnd(page, QStringLiteral("\nwritten on A apart"));
        QVERIFY(page->SavePage(false).ok());
        QTest::qWait(1100);  // the two versions differ in time, as on two machines
        SaveOnB(Day(2026, 12, 24), "written on B apart");
        QVERIFY(Start(m_b));

        const fs::path onA = m_a.data / "2026/12/24.pla";
        const fs::path onB = m_b.data / "2026/12/24.pla";
        const auto settled = [&] {
            const std::string a = Read(onA);
            return Contains(a, "written on A apart") && Contains(a, "written on B apart") && Read(onB) == a &&
                   ConflictCopies(m_a.data / "2026/12") == 0 && ConflictCopies(m_b.data / "2026/12") == 0;
        };
        QTRY_VERIFY_WITH_TIMEOUT(settled(), kSyncMs);
        QVERIFY(Contains(page->toPlainText().toStdString(), "written on B apart"));
        std::vector<RecoveryEntry> kept;
        QVERIFY(ListRecovery(m_a.data.string(), &kept).ok());
        QVERIFY(std::any_of(kept.begin(), kept.end(),
                            [](const RecoveryEntry& e) { return Contains(e.relPath, "2026/12/24.sync-conflict-"); }));
    }

private:
    void WriteConfig(const Device& d) {
        std::string devices;
        std::string folderDevices;
        for (const Device* peer : {&m_a, &m_b}) {
            devices += "<device id=\"" + peer->id + "\" name=\"" + peer->name +
                       "\" compression=\"metadata\" introducer=\"false\">" + "<address>tcp://127.0.0.1:" +
                       std::to_string(peer->port) + "</address></device>\n";
            folderDevices += "<device id=\"" + peer->id + "\"></device>";
        }
        const std::string config =
            "<configuration version=\"36\">\n"
            "<folder id=\"diary\" label=\"diary\" path=\"" + d.data.string() +
            "\" type=\"sendreceive\" rescanIntervalS=\"3600\" fsWatcherEnabled=\"true\" fsWatcherDelayS=\"1\">" +
            folderDevices +
            // Written out: a folder given here gets no defaults, and no conflict copies at all
            // (maxConflicts 0) would drop the losing side of a conflict.
            "<minDiskFree unit=\"%\">0</minDiskFree><maxConflicts>10</maxConflicts>"
            "<markerName>.stfolder</markerName></folder>\n" +
            devices +
            "<gui enabled=\"false\"></gui>\n"
            "<options><listenAddress>tcp://127.0.0.1:" + std::to_string(d.port) + "</listenAddress>"
            "<globalAnnounceEnabled>false</globalAnnounceEnabled><localAnnounceEnabled>false</localAnnounceEnabled>"
            "<relaysEnabled>false</relaysEnabled><natEnabled>false</natEnabled><urAccepted>-1</urAccepted>"
            "<autoUpgradeIntervalH>0</autoUpgradeIntervalH><crashReportingEnabled>false</crashReportingEnabled>"
            "<startBrowser>false</startBrowser><reconnectionIntervalS>2</reconnectionIntervalS>"
            "<minHomeDiskFree unit=\"%\">0</minHomeDiskFree></options>\n"
            "</configuration>\n";
        TestDir::WriteBytes((d.home / "config.xml").string(), config);
    }

    bool Start(Device& d) {
        d.process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("STNOUPGRADE"), QStringLiteral("1"));
        env.insert(QStringLiteral("STNORESTART"), QStringLiteral("1"));
        d.process->setProcessEnvironment(env);
        d.process->setStandardOutputFile(QString::fromStdString((d.home / "log.txt").string()), QIODevice::Append);
        d.process->setProcessChannelMode(QProcess::MergedChannels);
        d.process->start(m_syncthing, {QStringLiteral("serve"), QStringLiteral("--home=%1").arg(d.home.c_str()),
                                       QStringLiteral("--no-browser"), QStringLiteral("--no-restart"),
                                       QStringLiteral("--no-upgrade")});
        return d.process->waitForStarted(60000);
    }

    static void Stop(Device& d) {
        if (!d.process) return;
        d.process->terminate();
        if (!d.process->waitForFinished(60000)) d.process->kill();
        d.process->waitForFinished(10000);
        d.process.reset();
    }

    // The calendar's change of day for one page view: the rows saved, then the three days shown.
    void Show(const CalDate& day) {
        for (int row = 0; row < 3; ++row) QVERIFY(m_view->edit(row)->SavePage(false).ok());
        CalDate days[3];
        days[0].Shift(0, 0, -1, &day);
        days[1] = day;
        days[2].Shift(0, 0, 1, &day);
        m_view->ShowDays(1, days, day);
    }

    static void TypeAtEnd(CPageEdit* page, const QString& text) {
        page->setFocus();
        page->moveCursor(QTextCursor::End);
        const QStringList lines = text.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0) QTest::keyClick(page, Qt::Key_Return);
            QTest::keyClicks(page, lines[i]);
        }
        QVERIFY(page->IsModified());
    }

    // Device B's program: the page loaded, a line added at its end, saved (its own working
    // directory, as the program has it).
    void SaveOnB(const CalDate& day, const std::u16string& line) {
        QVERIFY(chdir(m_b.data.c_str()) == 0);
        PageDocument page;
        page.LoadPage(day, PaneExtension(KindPlans));
        std::u16string text = page.text().EditText();
        text += text.empty() ? line : u"\n" + line;
        const IoStatus status = page.SavePage(text);
        QVERIFY(chdir(m_a.data.c_str()) == 0);
        QVERIFY2(status.ok(), status.Message().c_str());
    }
    void SaveOnB(const CalDate& day, const char* line) { SaveOnB(day, QString::fromUtf8(line).toStdU16String()); }

    TestDir m_dir;
    QString m_syncthing;
    Device m_a{std::string("A")};
    Device m_b{std::string("B")};
    std::unique_ptr<CMemsView> m_view;
    CDataTreeWatcher* m_watcher = nullptr;
};

QTEST_MAIN(SyncthingTest)
#include "Syncthing_qtest.moc"

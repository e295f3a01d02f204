#include "common/platform/qt/ActivationChannel.h"

#include "common/platform/qt/KeyState.h"

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <memory>

class ActivationChannelTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        qputenv("XDG_RUNTIME_DIR", m_dir->path().toUtf8());
    }
    void cleanup() { m_dir.reset(); }

    void activatesTheListeningCopy_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("ascii") << QStringLiteral("VIDEVUVA");
        QTest::newRow("japanese") << QStringLiteral("日記");
        QTest::newRow("too long for a socket path") << QString(120, QLatin1Char('N'));
    }
    void activatesTheListeningCopy() {
        QFETCH(QString, name);
        ActivationChannel channel;
        QVERIFY(channel.Listen(name));
        QSignalSpy requested(&channel, &ActivationChannel::activationRequested);
        std::atomic<int> answered{-1};
        std::unique_ptr<QThread> second(QThread::create([&] { answered = ActivationChannel::Activate(name, 10000); }));
        second->start();
        QTRY_COMPARE_WITH_TIMEOUT(requested.count(), 1, 10000);
        QVERIFY(second->wait(10000));
        QCOMPARE(answered.load(), 1);
        QCOMPARE(requested.count(), 1);
    }

    void nobodyListeningFailsAtOnce() {
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!ActivationChannel::Activate(QStringLiteral("NOBODY"), 30000));
        // It does not wait for the timeout.
        QVERIFY(clock.elapsed() < 10000);
    }

    // A socket file left behind by a copy that was killed: nobody answers on it, and the next
    // copy to hold the lock listens there again.
    void aStaleSocketIsReplaced() {
        const QString name = QStringLiteral("STALE");
        const QByteArray path = ActivationChannel::SocketPath(name).toUtf8();
        QCOMPARE(mkdir(QFile::encodeName(m_dir->path() + QStringLiteral("/Videvuva")).constData(), 0700), 0);
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
        QCOMPARE(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        close(fd);
        QVERIFY(QFile::exists(QString::fromUtf8(path)));

        QElapsedTimer clock;
        clock.start();
        QVERIFY(!ActivationChannel::Activate(name, 30000));
        QVERIFY(clock.elapsed() < 10000);

        ActivationChannel channel;
        QVERIFY(channel.Listen(name));
        QSignalSpy requested(&channel, &ActivationChannel::activationRequested);
        std::atomic<int> answered{-1};
        std::unique_ptr<QThread> second(QThread::create([&] { answered = ActivationChannel::Activate(name, 10000); }));
        second->start();
        QTRY_COMPARE_WITH_TIMEOUT(requested.count(), 1, 10000);
        QVERIFY(second->wait(10000));
        QCOMPARE(answered.load(), 1);
    }

    void anotherRequestDoesNotActivate() {
        ActivationChannel channel;
        QVERIFY(channel.Listen(QStringLiteral("VIDEVUVA")));
        QSignalSpy requested(&channel, &ActivationChannel::activationRequested);
        QLocalSocket client;
        QSignalSpy closed(&client, &QLocalSocket::disconnected);
        client.connectToServer(ActivationChannel::SocketPath(QStringLiteral("VIDEVUVA")));
        QVERIFY(client.waitForConnected(10000));
        client.write("activate now\n");
        QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, 10000);
        QCOMPARE(requested.count(), 0);
        QCOMPARE(client.readAll(), QByteArray());
    }

    void shiftStateCanBeForcedForTests() {
        SetShiftDownForTesting(1);
        QVERIFY(IsShiftDown());
        SetShiftDownForTesting(0);
        QVERIFY(!IsShiftDown());
        SetShiftDownForTesting(-1);
        // Nobody presses keys on the offscreen platform.
        QVERIFY(!IsShiftDown());
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_MAIN(ActivationChannelTest)
#include "ActivationChannel_qtest.moc"

#include "common/platform/qt/ActivationChannel.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A second copy, on another thread, asks the listening channel: it is answered, and the channel
// announces exactly one activation, with the second copy's tokens.
void ExpectOneActivation(ActivationChannel& channel, const QString& name, const ActivationRequest& request = {}) {
    std::vector<ActivationRequest> requested;
    QObject context;
    QObject::connect(&channel, &ActivationChannel::activationRequested, &context,
                     [&](const ActivationRequest& r) { requested.push_back(r); });
    std::atomic<int> answered{-1};
    std::unique_ptr<QThread> second(
        QThread::create([&] { answered = ActivationChannel::Activate(name, request, 10000); }));
    second->start();
    QTRY_COMPARE_WITH_TIMEOUT(requested.size(), size_t(1), 10000);
    QVERIFY(second->wait(10000));
    QCOMPARE(answered.load(), 1);
    QCOMPARE(requested.size(), size_t(1));
    QVERIFY(requested.front() == request);
}

}  // namespace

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
        ExpectOneActivation(channel, name);
    }

    // The second start's launch tokens reach the running copy; the channel keeps listening.
    void carriesTheLaunchTokens() {
        const QString name = QStringLiteral("TOKENS");
        ActivationChannel channel;
        QVERIFY(channel.Listen(name));
        ExpectOneActivation(channel, name, ActivationRequest{"sway-token", ""});
        const std::string longest(ActivationRequest::kMaxToken, 't');
        ExpectOneActivation(channel, name, ActivationRequest{longest, "host-12-3_TIME456"});
    }

    // A second start of an older version sends "activate" alone, reads the answer and closes:
    // it is answered, and the window comes forward without tokens.
    void anOlderSecondStartIsAnswered() {
        ActivationChannel channel;
        QVERIFY(channel.Listen(QStringLiteral("OLDER")));
        std::vector<ActivationRequest> requested;
        connect(&channel, &ActivationChannel::activationRequested, this,
                [&](const ActivationRequest& r) { requested.push_back(r); });
        const int fd = Connect(ActivationChannel::SocketPath(QStringLiteral("OLDER")));
        QVERIFY(fd >= 0);
        QCOMPARE(::send(fd, "activate\n", 9, MSG_NOSIGNAL), ssize_t(9));
        QByteArray answer;
        QTRY_VERIFY_WITH_TIMEOUT((ReadSome(fd, &answer), answer.contains('\n')), 10000);
        QCOMPARE(answer, QByteArray("ok\n"));
        QCOMPARE(requested.size(), size_t(0));  // it may still send more
        ::close(fd);
        QTRY_COMPARE_WITH_TIMEOUT(requested.size(), size_t(1), 10000);
        QVERIFY(requested.front() == ActivationRequest{});
    }

    // A running copy of an older version reads the first line only (at most 65 bytes), answers
    // and closes: a second start sending its longest request is still answered.
    void anOlderRunningCopyAnswers() {
        const QByteArray path = QFile::encodeName(ActivationChannel::SocketPath(QStringLiteral("OLDCOPY")));
        const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un address = AddressOf(path);
        QVERIFY(server >= 0);
        QCOMPARE(::bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        QCOMPARE(::listen(server, 4), 0);
        std::atomic<int> answered{-1};
        std::unique_ptr<QThread> older(QThread::create([&] {
            const int peer = ::accept(server, nullptr, nullptr);
            std::string received;
            char buffer[65];
            while (received.find('\n') == std::string::npos && received.size() <= 64) {
                const ssize_t n = ::recv(peer, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                received.append(buffer, static_cast<size_t>(n));
            }
            answered = received.substr(0, received.find('\n') + 1) == "activate\n" &&
                       ::send(peer, "ok\n", 3, MSG_NOSIGNAL) == 3;
            ::close(peer);
        }));
        older->start();
        const std::string longest(ActivationRequest::kMaxToken, 't');
        QVERIFY(ActivationChannel::Activate(QStringLiteral("OLDCOPY"), ActivationRequest{longest, longest}, 10000));
        QVERIFY(older->wait(10000));
        QCOMPARE(answered.load(), 1);
        ::close(server);
        ::unlink(path.constData());
    }

    // The running copy answers only once its event loop runs: a second copy that asks while
    // the first is still loading its pages waits for the answer instead of giving up.
    void aCopyStillLoadingIsWaitedFor() {
        const QString name = QStringLiteral("LOADING");
        ActivationChannel channel;
        QVERIFY(channel.Listen(name));
        QSignalSpy requested(&channel, &ActivationChannel::activationRequested);
        std::atomic<int> answered{-1};
        std::unique_ptr<QThread> second(QThread::create([&] { answered = ActivationChannel::Activate(name); }));
        second->start();
        QThread::msleep(2500);  // the first copy loading a big page, no event loop
        QCOMPARE(answered.load(), -1);
        QTRY_COMPARE_WITH_TIMEOUT(requested.count(), 1, 10000);
        QVERIFY(second->wait(10000));
        QCOMPARE(answered.load(), 1);
    }

    void nobodyListeningFailsAtOnce() {
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!ActivationChannel::Activate(QStringLiteral("NOBODY"), {}, 30000));
        // It does not wait for the timeout.
        QVERIFY(clock.elapsed() < 10000);
    }

    // A socket file left behind by a copy that was killed: nobody answers on it, and the next
    // copy to hold the lock listens there again.
    void aStaleSocketIsReplaced() {
        const QString name = QStringLiteral("STALE");
        const QByteArray path = ActivationChannel::SocketPath(name).toUtf8();
        // The lock folder, made by the lookup of the path.
        QVERIFY(path.startsWith(QFile::encodeName(m_dir->path() + QStringLiteral("/Videvuva/"))));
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
        QVERIFY(!ActivationChannel::Activate(name, {}, 30000));
        QVERIFY(clock.elapsed() < 10000);

        ActivationChannel channel;
        QVERIFY(channel.Listen(name));
        ExpectOneActivation(channel, name);
    }

    // A request that is not the one line "activate" (or no line within the limit) is refused:
    // the connection is closed without an answer.
    void anotherRequestDoesNotActivate_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("other words") << QByteArray("activate now\n");
        QTest::newRow("no line end, too long") << QByteArray(100, 'a');
    }
    void anotherRequestDoesNotActivate() {
        QFETCH(QByteArray, request);
        ActivationChannel channel;
        QVERIFY(channel.Listen(QStringLiteral("VIDEVUVA")));
        QSignalSpy requested(&channel, &ActivationChannel::activationRequested);
        const int fd = Connect(ActivationChannel::SocketPath(QStringLiteral("VIDEVUVA")));
        QVERIFY(fd >= 0);
        QCOMPARE(::send(fd, request.constData(), static_cast<size_t>(request.size()), MSG_NOSIGNAL),
                 static_cast<ssize_t>(request.size()));
        QByteArray answer;
        QTRY_VERIFY_WITH_TIMEOUT(ClosedByPeer(fd, &answer), 10000);
        ::close(fd);
        QCOMPARE(requested.count(), 0);
        QCOMPARE(answer, QByteArray());
    }

    // Only this user may reach the socket; it goes with the channel.
    void theSocketIsTheUsersOwn() {
        const QByteArray path = QFile::encodeName(ActivationChannel::SocketPath(QStringLiteral("OWN")));
        {
            ActivationChannel channel;
            QVERIFY(channel.Listen(QStringLiteral("OWN")));
            struct stat st {};
            QCOMPARE(lstat(path.constData(), &st), 0);
            QVERIFY(S_ISSOCK(st.st_mode));
            QCOMPARE(st.st_mode & 077, 0u);
            QCOMPARE(st.st_uid, getuid());
        }
        QVERIFY(!QFile::exists(QString::fromUtf8(path)));
        QVERIFY(!ActivationChannel::Activate(QStringLiteral("OWN"), {}, 30000));
    }

    // A process of another user reaches the socket (its folder opened up, as root can do here):
    // its request raises nothing, and a listener of its own in the socket's place is not
    // taken for the running copy.
    void aPeerOfAnotherUserIsRefused() {
        if (geteuid() != 0) QSKIP("only root can run a process of another user");
        constexpr uid_t kOther = 65534;
        const QByteArray folder = QFile::encodeName(m_dir->path() + QStringLiteral("/Videvuva"));
        // Both paths while the lock folder is still private, so that they are in it.
        const QByteArray asked = QFile::encodeName(ActivationChannel::SocketPath(QStringLiteral("ASKED")));
        const QByteArray fake = QFile::encodeName(ActivationChannel::SocketPath(QStringLiteral("FAKE")));
        QVERIFY(asked.startsWith(folder + '/') && fake.startsWith(folder + '/'));

        ActivationChannel channel;
        QVERIFY(channel.Listen(QStringLiteral("ASKED")));
        QSignalSpy requested(&channel, &ActivationChannel::activationRequested);
        QCOMPARE(::chmod(m_dir->path().toUtf8().constData(), 0711), 0);
        QCOMPARE(::chmod(folder.constData(), 0711), 0);
        QCOMPARE(::chmod(asked.constData(), 0666), 0);
        const pid_t asker = fork();
        QVERIFY(asker >= 0);
        if (asker == 0) {
            // Plain system calls only: the child of a program with threads.
            if (setgid(kOther) != 0 || setuid(kOther) != 0) _exit(3);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            const sockaddr_un address = AddressOf(asked);
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) _exit(2);
            if (::send(fd, "activate\n", 9, MSG_NOSIGNAL) != 9) _exit(2);
            char answer[8];
            ssize_t n;
            while ((n = ::recv(fd, answer, sizeof answer, 0)) < 0 && errno == EINTR) {
            }
            _exit(n > 0 ? 1 : 0);  // an answer, or the end (or a reset) without one
        }
        int status = -1;
        // The channel's events run meanwhile.
        pid_t got = 0;
        QElapsedTimer waited;
        waited.start();
        while ((got = ::waitpid(asker, &status, WNOHANG)) == 0 && waited.elapsed() < 10000) QTest::qWait(10);
        QCOMPARE(got, asker);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);  // connected, and closed without an answer
        QCoreApplication::processEvents();
        QCOMPARE(requested.count(), 0);

        // Another user's listener where the socket of "FAKE" would be.
        QCOMPARE(::chmod(folder.constData(), 0777), 0);
        int ready[2];
        QCOMPARE(::pipe(ready), 0);
        const pid_t faker = fork();
        QVERIFY(faker >= 0);
        if (faker == 0) {
            ::close(ready[0]);
            if (setgid(kOther) != 0 || setuid(kOther) != 0) _exit(3);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            const sockaddr_un address = AddressOf(fake);
            if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0 ||
                ::write(ready[1], "y", 1) != 1)
                _exit(2);
            const int peer = ::accept(fd, nullptr, nullptr);
            char request[16];
            (void)::recv(peer, request, sizeof request, 0);
            (void)::send(peer, "ok\n", 3, MSG_NOSIGNAL);
            _exit(0);
        }
        ::close(ready[1]);
        char byte = 0;
        QCOMPARE(::read(ready[0], &byte, 1), ssize_t(1));
        ::close(ready[0]);
        QCOMPARE(::chmod(folder.constData(), 0700), 0);
        QCOMPARE(::chmod(m_dir->path().toUtf8().constData(), 0700), 0);
        QVERIFY(!ActivationChannel::Activate(QStringLiteral("FAKE"), {}, 10000));
        QCOMPARE(::waitpid(faker, &status, 0), faker);
        ::unlink(fake.constData());
    }

private:
    static sockaddr_un AddressOf(const QByteArray& path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
        return address;
    }
    // A client socket connected to `path` (non-blocking), or -1.
    static int Connect(const QString& path) {
        const QByteArray bytes = QFile::encodeName(path);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, bytes.constData(), static_cast<size_t>(bytes.size()));
        if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
        if (fd >= 0) ::close(fd);
        return -1;
    }
    // Reads what `fd` has now into *received.
    static void ReadSome(int fd, QByteArray* received) {
        char buffer[256];
        ssize_t n;
        while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) received->append(buffer, n);
    }
    // Whether the other end has closed `fd`; what it sent goes to *received.
    static bool ClosedByPeer(int fd, QByteArray* received) {
        char buffer[256];
        for (;;) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n > 0) {
                received->append(buffer, n);
                continue;
            }
            return n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        }
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_MAIN(ActivationChannelTest)
#include "ActivationChannel_qtest.moc"

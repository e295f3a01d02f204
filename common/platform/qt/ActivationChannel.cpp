/*
 * Lets one process hand an activation request to another over a local socket and learn whether it
 * was taken. The asking side, Activate, blocks its thread with poll under one deadline while it
 * connects, checks the peer's user, sends, and reads the answer. The listening side never waits:
 * socket notifiers on the event loop run OnNewConnection, which files each accepted descriptor in
 * m_peers, and OnReadable, which feeds that peer's reader, answers once, and emits the signal when
 * the request is complete. Drop ends a single connection and Close ends them all together with the
 * socket file.
 */
#include "common/platform/qt/ActivationChannel.h"

#include "common/platform/InstanceLock.h"
#include "common/platform/PeerCredentials.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QSocketNotifier>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace {

constexpr char kAnswer[] = "ok\n";
// Both the size of one read and the limit checked before it, so at most 128 bytes gather before
// Activate gives up on a line end.
constexpr qsizetype kMaxAnswer = 64;
// sun_path holds 108 bytes with the terminating NUL.
constexpr qsizetype kMaxSocketPath = 107;

// Zeroing the structure first supplies the NUL after the path, which memcpy leaves out.
bool AddressOf(const QByteArray& path, sockaddr_un* address) {
    if (path.isEmpty() || path.size() > kMaxSocketPath) return false;
    *address = sockaddr_un{};
    address->sun_family = AF_UNIX;
    std::memcpy(address->sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    return true;
}

// Closes its descriptor on each early return; release() leaves -1 behind, so the destructor then
// does nothing.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// poll takes an int and waits without limit on a negative one, hence the clamp at both ends.
int RemainingMs(const QDeadlineTimer& deadline) {
    return static_cast<int>(std::clamp<qint64>(deadline.remainingTime(), 0, 1 << 30));
}

// Waits for `events` on `fd` until the deadline.
bool WaitFor(int fd, short events, const QDeadlineTimer& deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        const int ready = ::poll(&p, 1, RemainingMs(deadline));
        // An error or hang-up also counts as ready; the caller's next socket call finds out which
        // it was.
        if (ready > 0) return true;
        if (ready == 0 || errno != EINTR) return false;
    }
}

bool Connect(int fd, const sockaddr_un& address, const QDeadlineTimer& deadline) {
    for (;;) {
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return true;
        if (errno == EINTR) continue;
        if (errno == EINPROGRESS) {
            // Writable means only that the attempt has ended; SO_ERROR tells whether it succeeded.
            int error = 0;
            socklen_t length = sizeof error;
            return WaitFor(fd, POLLOUT, deadline) && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 &&
                   error == 0;
        }
        // A listener whose queue is full: try again until the deadline.
        if (errno != EAGAIN || deadline.hasExpired()) return false;
        ::poll(nullptr, 0, 10);
    }
}

bool SendAll(int fd, const char* data, std::size_t size, const QDeadlineTimer& deadline) {
    while (size > 0) {
        // Without MSG_NOSIGNAL, a peer that has closed would end this process with SIGPIPE instead
        // of giving EPIPE.
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n > 0) {
            data += n;
            size -= static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!WaitFor(fd, POLLOUT, deadline)) return false;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

ActivationChannel::ActivationChannel(QObject* parent) : QObject(parent) {}

ActivationChannel::~ActivationChannel() {
    Close();
}

// The limit counts UTF-8 bytes, not characters. A name of 120 letters is over it by itself and
// becomes "/", 16 hex digits and ".sock", 22 bytes after the folder. The hash depends on the name
// alone, so both copies arrive at the same path.
QString ActivationChannel::SocketPath(const QString& name) {
    const QString folder = QString::fromStdString(InstanceLock::LockFolder());
    if (folder.isEmpty()) return {};
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".sock");
    if (path.toUtf8().size() <= kMaxSocketPath) return path;
    const QByteArray hash = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return folder + QLatin1Char('/') + QString::fromLatin1(hash) + QStringLiteral(".sock");
}

void ActivationChannel::Close() {
    while (!m_peers.empty()) Drop(m_peers.begin()->first);
    if (m_fd < 0) return;
    // The notifier goes before its descriptor is closed, so that it never watches a closed or
    // reused number.
    delete m_notifier;
    m_notifier = nullptr;
    ::close(m_fd);
    m_fd = -1;
    ::unlink(m_path.constData());
    m_path.clear();
}

// The old socket file has to go first, since bind fails on an existing path. Calling this again
// ends the earlier listening.
bool ActivationChannel::Listen(const QString& name) {
    Close();
    const QByteArray path = QFile::encodeName(SocketPath(name));
    sockaddr_un address;
    if (!AddressOf(path, &address)) return false;
    ::unlink(path.constData());
    Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (fd.get() < 0) return false;
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return false;
    // The lock folder is the user's own already; the socket is as well.
    if (::chmod(path.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd.get(), SOMAXCONN) != 0) {
        ::unlink(path.constData());
        return false;
    }
    // Members are set only after the last step that can fail, so a failed Listen leaves m_fd at -1
    // and Close has nothing to undo.
    m_fd = fd.release();
    m_path = path;
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    m_notifier->setObjectName(QStringLiteral("activationServer"));
    connect(m_notifier, &QSocketNotifier::activated, this, &ActivationChannel::OnNewConnection);
    return true;
}

bool ActivationChannel::Activate(const QString& name, const ActivationRequest& request, int timeoutMs) {
    // One deadline covers connecting, sending and the answer together, not each in turn.
    const QDeadlineTimer deadline(timeoutMs);
    sockaddr_un address;
    if (!AddressOf(QFile::encodeName(SocketPath(name)), &address)) return false;
    Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    // The whole request in one write: an older copy reads its first line only, and a reader
    // that has it all at once activates at once.
    const std::string bytes = request.Encode();
    // A copy of this user's answers; what another user put in the socket's place does not.
    if (fd.get() < 0 || !Connect(fd.get(), address, deadline) || !PeerIsSameUser(fd.get()) ||
        !SendAll(fd.get(), bytes.data(), bytes.size(), deadline))
        return false;
    QByteArray received;
    while (!received.contains('\n')) {
        if (received.size() > kMaxAnswer || !WaitFor(fd.get(), POLLIN, deadline)) return false;
        char buffer[kMaxAnswer];
        const ssize_t n = ::recv(fd.get(), buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        if (n <= 0) return false;
        received.append(buffer, n);
    }
    // The first line must match exactly; bytes after it are ignored.
    return received.left(received.indexOf('\n') + 1) == kAnswer;
}

void ActivationChannel::OnNewConnection() {
    for (;;) {
        // Accepted sockets do not inherit the non-blocking flag on Linux, and the read loop in
        // OnReadable relies on it to stop at EAGAIN.
        const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;  // no more waiting (EAGAIN), or nothing to be done about it
        }
        // Only a copy of this user's may raise the window.
        if (!PeerIsSameUser(fd)) {
            ::close(fd);
            continue;
        }
        auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        m_peers[fd] = Peer{notifier, ActivationRequestReader()};
        connect(notifier, &QSocketNotifier::activated, this, [this, fd] { OnReadable(fd); });
    }
}

void ActivationChannel::OnReadable(int fd) {
    const auto it = m_peers.find(fd);
    if (it == m_peers.end()) return;
    ActivationRequestReader& reader = it->second.reader;
    // Remembered so that the answer goes out once: a peer already in Asked when this call began
    // was answered by an earlier one.
    const ActivationRequestReader::State before = reader.state();
    using State = ActivationRequestReader::State;
    while (reader.state() == State::Reading || reader.state() == State::Asked) {
        char buffer[512];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            reader.Add(std::string_view(buffer, static_cast<std::size_t>(n)));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // End of stream or a real error ends the request; EAGAIN just means nothing more for
            // now.
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) reader.End();
            break;
        }
    }
    // Answered as soon as it asks, before the window work, so the other copy can end at once
    // (an older one closes then, which completes its request); a copy that has gone away
    // already needs no answer.
    if (before == State::Reading && (reader.state() == State::Asked || reader.state() == State::Complete))
        (void)::send(fd, kAnswer, sizeof kAnswer - 1, MSG_NOSIGNAL);
    // The peer stays in m_peers, and its notifier calls again when more arrives or it closes.
    if (reader.state() == State::Asked || reader.state() == State::Reading) return;
    const bool asked = reader.state() == State::Complete;
    // A copy, because Drop erases the peer and with it the reader. The signal comes last, when
    // nothing here uses the peer any more.
    const ActivationRequest request = reader.request();
    Drop(fd);
    if (asked) emit activationRequested(request);
}

void ActivationChannel::Drop(int fd) {
    const auto it = m_peers.find(fd);
    if (it == m_peers.end()) return;
    it->second.notifier->setEnabled(false);
    // Drop can run inside this notifier's own activated signal, so deletion waits for the event
    // loop; disabling it stops the watch before the descriptor closes.
    it->second.notifier->deleteLater();
    m_peers.erase(it);
    ::close(fd);
}

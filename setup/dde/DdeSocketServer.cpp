/*
 * Serves conversations for one service and topic from a single thread, with a listening socket and
 * a list of accepted connections. Listen has to succeed before Run or ServeOnce. Each round polls
 * the sockets, accepts at most one client and passes waiting packets through Handle to
 * HandlePacket, which answers on the same socket. Connections are closed in ServeOnce, when the
 * handlers ask for it through `closeIt`, or in the destructor.
 */
#include "setup/dde/DdeSocketServer.h"

#include "setup/dde/DdeSocket.h"
#include "setup/dde/DdeTransport.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <strings.h>

namespace {

// Ignores ASCII case. The sizes are compared first because strncasecmp alone would accept a name
// that merely begins with the other.
bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

// "<start time in ns, 20 digits>-<pid>-<n>.sock": names sort in the order servers started.
std::string SocketName() {
    // Tells apart servers that one process starts within the same clock reading.
    static std::atomic<int> counter{0};
    const auto ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    std::string time = std::to_string(ns);
    // Padding makes text order equal number order: a 19-digit time gets one leading zero.
    time.insert(0, time.size() < 20 ? 20 - time.size() : 0, '0');
    return time + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".sock";
}

}  // namespace

DdeSocketServer::DdeSocketServer(std::string folder, std::string service, std::string topic, DdeServerHandler& handler)
    : m_folder(std::move(folder)), m_service(std::move(service)), m_topic(std::move(topic)), m_handler(handler) {}

DdeSocketServer::~DdeSocketServer() {
    for (const Connection& c : m_connections) close(c.fd);
    // The descriptor is set only after a successful Listen, so a failed one leaves nothing to
    // remove here. Closing a socket does not delete its file, hence the unlink.
    if (m_listenFd >= 0) {
        close(m_listenFd);
        unlink(m_path.c_str());
    }
}

IoStatus DdeSocketServer::Listen() {
    if (IoStatus folder = EnsureDdeSocketFolder(m_folder); !folder.ok()) return folder;
    m_path = m_folder + "/" + SocketName();
    sockaddr_un addr{};
    // `>=` keeps a byte for the ending NUL, which the copy below includes.
    if (m_path.size() >= sizeof addr.sun_path) return IoStatus::Failure(ENAMETOOLONG, "bind", m_path);
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, m_path.c_str(), m_path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0) return IoStatus::Failure(errno, "socket", m_path);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 16) != 0) {
        // close and unlink may change errno, so the cause is saved first.
        const int code = errno;
        close(fd);
        unlink(m_path.c_str());
        return IoStatus::Failure(code, "listen", m_path);
    }
    m_listenFd = fd;
    return IoStatus::Success();
}

void DdeSocketServer::Run(int stopFd) {
    while (ServeOnce(-1, stopFd)) {
    }
}

// Returns whether to go on: a time-out or an interrupted poll does, another poll error or a ready
// `stopFd` does not.
bool DdeSocketServer::ServeOnce(int timeoutMs, int stopFd) {
    std::vector<pollfd> fds;
    // The stop descriptor and the listener keep slots 0 and 1, so connection i is at i + 2. poll
    // ignores a negative `stopFd`, which leaves its revents 0.
    fds.push_back({stopFd, POLLIN, 0});
    fds.push_back({m_listenFd, POLLIN, 0});
    for (const Connection& c : m_connections) fds.push_back({c.fd, POLLIN, 0});
    const int ready = poll(fds.data(), fds.size(), timeoutMs);
    if (ready < 0) return errno == EINTR;
    if (fds[1].revents & POLLIN) {
        const int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        // A client of another user is closed before a packet is read from it.
        if (fd >= 0 && PeerIsSameUser(fd))
            m_connections.push_back({fd});
        else if (fd >= 0)
            close(fd);
    }
    // Connections accepted just now are served at the next round.
    for (std::size_t i = 0, n = fds.size() - 2; i < n && i < m_connections.size();) {
        bool closeIt = false;
        // Any event counts, not just POLLIN: poll also reports hang-ups and errors, and the read
        // then finds the connection ended.
        if (fds[i + 2].revents != 0) Handle(m_connections[i], &closeIt);
        if (closeIt) {
            close(m_connections[i].fd);
            // Both lists shrink together to stay aligned. With three connections, closing number 1
            // moves number 2 and its events into its place, so `i` stays and `n` drops to 2.
            m_connections.erase(m_connections.begin() + static_cast<std::ptrdiff_t>(i));
            fds.erase(fds.begin() + static_cast<std::ptrdiff_t>(i + 2));
            --n;
        } else {
            ++i;
        }
    }
    // What had arrived is handled before a stop.
    return stopFd < 0 || fds[0].revents == 0;
}

void DdeSocketServer::Handle(Connection& c, bool* closeIt) {
    std::string packet;
    // Reads with no waiting until the socket is empty (0), the client is gone (-1) or a packet
    // asks for the close.
    int got = 0;
    while (!*closeIt && (got = ReceiveDdePacket(c.fd, 0, &packet)) == 1) HandlePacket(c, packet, closeIt);
    if (got < 0) *closeIt = true;  // the client went away
}

void DdeSocketServer::HandlePacket(Connection& c, const std::string& packet, bool* closeIt) {
    DdeMessage in;
    // A packet that cannot be decoded gets no answer, and the connection stays open.
    if (!DecodeDdeMessage(packet, &in)) return;
    DdeMessage out;
    switch (in.message) {
    case WM_DDE_INITIATE:
        ++m_nOffers;
        out.message = WM_DDE_ACK;
        // A second INITIATE on a connected socket is declined like a wrong name, and the
        // connection is closed.
        out.positive = !c.connected && SameName(in.service, m_service) && SameName(in.topic, m_topic);
        if (out.positive) {
            out.service = m_service;
            out.topic = m_topic;
            c.connected = true;
        }
        SendDdePacket(c.fd, EncodeDdeMessage(out));
        if (!out.positive) *closeIt = true;
        return;
    case WM_DDE_EXECUTE: {
        ++m_nExecutes;
        // Counted above even when ignored: commands before an accepted INITIATE or after our
        // TERMINATE get no answer.
        if (!c.connected || c.terminating) return;
        const DdeReply reply = m_handler.OnExecute(in.command);
        if (reply == DdeReply::None) return;
        out.message = WM_DDE_ACK;
        out.positive = reply != DdeReply::Negative;
        SendDdePacket(c.fd, EncodeDdeMessage(out));
        if (reply == DdeReply::PositiveThenTerminate) {
            DdeMessage end;
            end.message = WM_DDE_TERMINATE;
            SendDdePacket(c.fd, EncodeDdeMessage(end));
            // The connection stays open until the client's own TERMINATE arrives or it goes away.
            c.terminating = true;
        }
        return;
    }
    case WM_DDE_TERMINATE:
        ++m_nTerminates;
        // A TERMINATE that answers ours is not answered again; one the client starts is returned
        // once before the close.
        if (!c.terminating) {
            out.message = WM_DDE_TERMINATE;
            SendDdePacket(c.fd, EncodeDdeMessage(out));
        }
        *closeIt = true;
        return;
    default: return;
    }
}

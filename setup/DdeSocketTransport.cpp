/*
 * Carries DDE messages over Unix sockets, one for each server, found as files in a shared folder.
 * CreateClient must succeed before Broadcast, which connects to every socket it can, sends the
 * offer and keeps the connections that acknowledge it. Post, IsPeer and Receive then work on
 * m_connections, where a peer id stands for a descriptor. This class owns those descriptors and
 * closes them in Drop or DestroyClient.
 */
#include "setup/DdeSocketTransport.h"

#include "common/platform/FileSystem.h"
#include "setup/dde/DdeSocket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

constexpr DdePeer kClient = 1;

int ConnectTo(const std::string& path) {
    sockaddr_un addr{};
    // The path must leave room for its terminating zero, which the copy below includes: with a
    // 108-byte sun_path, 107 characters fit and 108 are refused.
    if (path.size() >= sizeof addr.sun_path) return -1;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // A connection to a process of another user is dropped here, before any offer is sent to it.
    if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || !PeerIsSameUser(fd)) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

DdeSocketTransport::DdeSocketTransport(std::string folder) : m_folder(std::move(folder)) {}

DdeSocketTransport::~DdeSocketTransport() {
    DestroyClient();
}

DdePeer DdeSocketTransport::CreateClient() {
    if (!EnsureDdeSocketFolder(m_folder).ok()) return 0;
    m_bClient = true;
    return kClient;
}

void DdeSocketTransport::DestroyClient() {
    for (const Connection& c : m_connections) close(c.fd);
    m_connections.clear();
    m_bClient = false;
}

std::vector<DdeMessage> DdeSocketTransport::Broadcast(const std::string& service, const std::string& topic) {
    std::vector<DdeMessage> answers;
    if (!m_bClient) return answers;
    std::vector<DirEntry> entries;
    if (!ListDirectory(m_folder, &entries).ok()) return answers;
    // Servers in the order they started: their names begin with the time they were made.
    std::vector<std::string> names;
    // The suffix alone is five characters long, so a file named just ".sock" is passed over.
    for (const DirEntry& e : entries)
        if (e.name.size() > 5 && e.name.ends_with(".sock")) names.push_back(e.name);
    std::sort(names.begin(), names.end());

    DdeMessage offer;
    offer.message = WM_DDE_INITIATE;
    offer.service = service;
    offer.topic = topic;
    const std::string packet = EncodeDdeMessage(offer);
    for (const std::string& name : names) {
        const int fd = ConnectTo(m_folder + "/" + name);
        if (fd < 0) continue;  // a socket left by a server that ended
        std::string reply;
        DdeMessage answer;
        // Servers are asked one after another, so each silent one can hold up the broadcast by
        // kAnswerTimeoutMs. Only a positive acknowledgement keeps the connection.
        if (!SendDdePacket(fd, packet) || ReceiveDdePacket(fd, kAnswerTimeoutMs, &reply) != 1 ||
            !DecodeDdeMessage(reply, &answer) || answer.message != WM_DDE_ACK || !answer.positive) {
            close(fd);
            continue;
        }
        // The id is given on this side and replaces whatever the packet held; the counter only
        // moves on, so a dropped peer's id is not handed to a later one.
        answer.from = m_nextId++;
        m_connections.push_back({answer.from, fd});
        answers.push_back(answer);
    }
    return answers;
}

int DdeSocketTransport::FdOf(DdePeer peer) const {
    for (const Connection& c : m_connections)
        if (c.id == peer) return c.fd;
    return -1;
}

void DdeSocketTransport::Drop(DdePeer peer) {
    for (auto it = m_connections.begin(); it != m_connections.end(); ++it) {
        if (it->id != peer) continue;
        close(it->fd);
        m_connections.erase(it);
        return;
    }
}

bool DdeSocketTransport::IsPeer(DdePeer peer) {
    const int fd = FdOf(peer);
    if (fd < 0) return false;
    // A poll with time-out 0 only looks and does not wait. Hang-up and error are reported even
    // though just POLLIN is asked for.
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 0) < 0) return false;
    // A server that hung up is gone, though what it sent before may still be read.
    return (p.revents & (POLLHUP | POLLERR)) == 0;
}

bool DdeSocketTransport::Post(DdePeer to, const DdeMessage& message) {
    const int fd = FdOf(to);
    return fd >= 0 && SendDdePacket(fd, EncodeDdeMessage(message));
}

bool DdeSocketTransport::Receive(int timeoutMs, DdeMessage* out) {
    // A fixed deadline, so that interrupted polls, dropped servers and unreadable packets use up
    // the same time-out instead of starting it again.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!m_connections.empty()) {
        std::vector<pollfd> fds;
        for (const Connection& c : m_connections) fds.push_back({c.fd, POLLIN, 0});
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() < 0) return false;
        const int ready = poll(fds.data(), fds.size(), static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].revents == 0) continue;
            const DdePeer from = m_connections[i].id;
            std::string packet;
            const int got = ReceiveDdePacket(fds[i].fd, 0, &packet);
            if (got < 0) {
                Drop(from);  // the server ended without a word
                // Drop has shifted m_connections, so its indexes no longer match fds; the outer
                // loop builds the list anew, or ends if no connection is left.
                break;
            }
            // The first connection with a readable message wins; messages on the others stay in
            // their sockets for the next call. A packet that cannot be decoded is skipped.
            if (got == 1 && DecodeDdeMessage(packet, out)) {
                out->from = from;
                return true;
            }
        }
    }
    return false;
}

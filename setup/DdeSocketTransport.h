#pragma once

#include "setup/dde/DdeTransport.h"

#include <string>
#include <vector>

// The client's side of conversations over the server sockets of DdeSocket.h. The client's end
// is the set of connections the offer made: a server that took it stays connected, one that
// did not is let go. A server that vanishes is no longer a peer.
class DdeSocketTransport : public DdeTransport {
public:
    explicit DdeSocketTransport(std::string folder);
    ~DdeSocketTransport() override;

    DdePeer CreateClient() override;
    void DestroyClient() override;
    std::vector<DdeMessage> Broadcast(const std::string& service, const std::string& topic) override;
    bool IsPeer(DdePeer peer) override;
    bool Post(DdePeer to, const DdeMessage& message) override;
    bool Receive(int timeoutMs, DdeMessage* out) override;

    // How long one server may take to answer an offer.
    static constexpr int kAnswerTimeoutMs = 2000;

private:
    struct Connection {
        DdePeer id;
        int fd;
    };
    int FdOf(DdePeer peer) const;
    void Drop(DdePeer peer);

    std::string m_folder;
    bool m_bClient = false;
    std::vector<Connection> m_connections;
    DdePeer m_nextId = 2;  // 1 is the client itself
};

#pragma once

#include "common/platform/IoStatus.h"

#include <string>
#include <vector>

// What a server does with a command.
enum class DdeReply {
    Positive,               // carried out
    Negative,               // refused
    None,                   // no acknowledgement at all
    PositiveThenTerminate,  // carried out, then the server ends the conversation
};

class DdeServerHandler {
public:
    virtual ~DdeServerHandler() = default;
    virtual DdeReply OnExecute(const std::string& command) = 0;
};

// A server of one service and topic over the sockets of DdeSocket.h: it takes every offer of a
// client of the same user for them (names compared without regard to case), acknowledges each
// command as the handler says, and answers a client's terminate with its own.
class DdeSocketServer {
public:
    DdeSocketServer(std::string folder, std::string service, std::string topic, DdeServerHandler& handler);
    ~DdeSocketServer();  // closes every connection and removes the socket
    DdeSocketServer(const DdeSocketServer&) = delete;
    DdeSocketServer& operator=(const DdeSocketServer&) = delete;

    IoStatus Listen();
    // Handles what arrives until `stopFd` becomes readable (or is closed by its writer).
    void Run(int stopFd);
    // Handles what arrives within `timeoutMs`; false when stopFd (if not -1) became readable.
    bool ServeOnce(int timeoutMs, int stopFd = -1);

    const std::string& SocketPath() const { return m_path; }
    // Messages received, for tests: commands (also those ignored after a terminate), and the
    // terminates clients sent.
    int ExecutesReceived() const { return m_nExecutes; }
    int TerminatesReceived() const { return m_nTerminates; }
    int Offers() const { return m_nOffers; }

private:
    struct Connection {
        int fd;
        bool connected = false;    // took the offer
        bool terminating = false;  // the server sent its terminate
    };
    void Handle(Connection& c, bool* closeIt);
    void HandlePacket(Connection& c, const std::string& packet, bool* closeIt);

    std::string m_folder, m_service, m_topic;
    DdeServerHandler& m_handler;
    std::string m_path;
    int m_listenFd = -1;
    std::vector<Connection> m_connections;
    int m_nExecutes = 0, m_nTerminates = 0, m_nOffers = 0;
};

#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The messages of a conversation, numbered as the window messages they stand for.
constexpr std::uint16_t WM_DDE_INITIATE = 0x3E0;
constexpr std::uint16_t WM_DDE_TERMINATE = 0x3E1;
constexpr std::uint16_t WM_DDE_ACK = 0x3E4;
constexpr std::uint16_t WM_DDE_EXECUTE = 0x3E8;

// A party of a conversation as the transport knows it; 0 is none.
using DdePeer = std::uint64_t;

struct DdeMessage {
    std::uint16_t message = 0;
    DdePeer from = 0;
    bool positive = false;  // WM_DDE_ACK: the command was carried out
    std::string service;    // WM_DDE_INITIATE and its acknowledgement
    std::string topic;
    std::string command;  // WM_DDE_EXECUTE
};

// What a conversation needs of the message system that carries it.
class DdeTransport {
public:
    virtual ~DdeTransport() = default;

    // Makes the client's end, where answers arrive; 0 when it cannot be made.
    virtual DdePeer CreateClient() = 0;
    // Removes the client's end: nothing reaches it any more.
    virtual void DestroyClient() = 0;
    // Offers a conversation on service and topic to every server. Each server that takes it
    // answers with a positive WM_DDE_ACK, returned in the order the answers came.
    virtual std::vector<DdeMessage> Broadcast(const std::string& service, const std::string& topic) = 0;
    // Whether the peer still exists.
    virtual bool IsPeer(DdePeer peer) = 0;
    // Posts WM_DDE_EXECUTE or WM_DDE_TERMINATE to a peer; false when it cannot be posted.
    virtual bool Post(DdePeer to, const DdeMessage& message) = 0;
    // The next message for the client, waiting at most `timeoutMs`; false when none came (or
    // none can come any more).
    virtual bool Receive(int timeoutMs, DdeMessage* out) = 0;
};

#pragma once

#include "setup/dde/DdeTransport.h"

#include <string>

// One client conversation with a server that offers a service and topic, over a transport.
//
// Not started: the client's end could not be made (or the names are empty); nothing else
// happens. Started without a server: no server took the offer; every Execute fails at once.
// Connected: commands are posted to the server that answered last. Terminating: the client
// has sent WM_DDE_TERMINATE. Ended: the server's WM_DDE_TERMINATE has come, the client's end is
// gone and the server forgotten. A server may end the conversation first; the client then
// answers with its own WM_DDE_TERMINATE.
class DdeConversation {
public:
    DdeConversation(DdeTransport& transport, const std::string& service, const std::string& topic);
    // Terminates a running conversation and waits a moment for the server's answer, so that the
    // client's end never outlives the conversation.
    ~DdeConversation();
    DdeConversation(const DdeConversation&) = delete;
    DdeConversation& operator=(const DdeConversation&) = delete;

    // Posts one command and, with a time-out above 0, waits for the next message (normally its
    // acknowledgement). False when nothing could be posted or nothing came in time.
    bool Execute(const std::string& command, int timeoutSeconds);
    // Waits for the next message for the client and handles it; false after `timeoutSeconds`.
    bool WaitForDdeMessage(int timeoutSeconds);
    // Ends the conversation if one is running.
    void Terminate();
    // Handles a message that reached the client.
    void OnDdeMessage(const DdeMessage& message);

    bool Started() const { return m_bStarted; }
    DdePeer Server() const { return m_hwndServer; }
    bool HasClient() const { return m_hwndClient != 0; }

private:
    void DestroyClient();

    DdeTransport& m_transport;
    std::uint16_t m_wLastMsg = 0;  // the last message the client sent
    bool m_bAck = false;           // a server acknowledged the initiate
    DdePeer m_hwndClient = 0;
    DdePeer m_hwndServer = 0;
    bool m_bStarted = false;
};

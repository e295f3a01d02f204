/*
 * Drives the client side of a conversation as a small state machine over a DdeTransport. The
 * constructor broadcasts the offer, Execute posts commands, and whatever comes back passes through
 * OnDdeMessage, which reads it in the light of the last message the client sent. A zero in
 * m_hwndServer or m_hwndClient means that this end is absent.
 */
#include "setup/DdeConversation.h"

#include <chrono>

namespace {

// How long the end of a conversation waits for the server's answering terminate.
constexpr int kTerminateAnswerMs = 2000;

}  // namespace

DdeConversation::DdeConversation(DdeTransport& transport, const std::string& service, const std::string& topic)
    : m_transport(transport) {
    m_bStarted = false;
    m_hwndClient = m_transport.CreateClient();
    if (m_hwndClient == 0) return;
    m_hwndServer = 0;
    if (service.empty() || topic.empty()) {
        DestroyClient();
        return;
    }
    // Set before the broadcast, because OnDdeMessage takes an acknowledgement as a server's answer
    // only while this is the last message. Answers from peers 2 and 3, in that order, leave 3 in
    // m_hwndServer.
    m_wLastMsg = WM_DDE_INITIATE;
    for (const DdeMessage& answer : m_transport.Broadcast(service, topic)) OnDdeMessage(answer);
    if (!m_bAck) DestroyClient();
    m_bAck = false;
    m_bStarted = true;
}

DdeConversation::~DdeConversation() {
    Terminate();
    // One deadline covers the whole loop: late acknowledgements are handled without extending the
    // wait, and the server's terminate ends it by clearing m_hwndServer.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTerminateAnswerMs);
    while (m_hwndClient != 0 && m_hwndServer != 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        DdeMessage message;
        if (left.count() <= 0 || !m_transport.Receive(static_cast<int>(left.count()), &message)) break;
        OnDdeMessage(message);
    }
    DestroyClient();
}

bool DdeConversation::Execute(const std::string& command, int timeoutSeconds) {
    if (!m_transport.IsPeer(m_hwndServer) && m_bStarted) return false;
    m_wLastMsg = WM_DDE_EXECUTE;
    DdeMessage message;
    message.message = WM_DDE_EXECUTE;
    message.command = command;
    if (m_hwndServer == 0 || !m_transport.Post(m_hwndServer, message)) return false;
    if (timeoutSeconds == 0) return true;
    m_bAck = false;
    const bool answered = WaitForDdeMessage(timeoutSeconds);
    m_bAck = false;
    return answered;
}

// Whatever message comes next ends the wait, so a server's terminate gives true as well.
bool DdeConversation::WaitForDdeMessage(int timeoutSeconds) {
    if (m_hwndClient == 0) return false;
    DdeMessage message;
    if (!m_transport.Receive(timeoutSeconds * 1000, &message)) return false;
    OnDdeMessage(message);
    return true;
}

void DdeConversation::Terminate() {
    if (!m_transport.IsPeer(m_hwndServer) || !m_bStarted) return;
    m_wLastMsg = WM_DDE_TERMINATE;
    DdeMessage message;
    message.message = WM_DDE_TERMINATE;
    m_transport.Post(m_hwndServer, message);
}

void DdeConversation::OnDdeMessage(const DdeMessage& message) {
    switch (message.message) {
    case WM_DDE_TERMINATE:
        // A terminate from anyone but the server is not ours to answer.
        if (message.from == 0 || message.from != m_hwndServer) return;
        // If the client terminated first, this message is already the answer, and a second
        // terminate is not sent.
        if (m_wLastMsg != WM_DDE_TERMINATE && m_transport.IsPeer(m_hwndServer)) {
            DdeMessage answer;
            answer.message = WM_DDE_TERMINATE;
            m_transport.Post(m_hwndServer, answer);
        }
        m_hwndServer = 0;
        DestroyClient();
        return;
    case WM_DDE_ACK:
        if (m_wLastMsg == WM_DDE_INITIATE) {
            // Of several servers answering one offer, the last one is kept.
            m_bAck = true;
            m_hwndServer = message.from;
        }
        // The acknowledgement of a command ends its wait; whether it was positive is not used.
        return;
    default: return;
    }
}

void DdeConversation::DestroyClient() {
    if (m_hwndClient == 0) return;
    m_transport.DestroyClient();
    // Zeroed so that the destructor's call does nothing once a terminate has ended the client.
    m_hwndClient = 0;
}

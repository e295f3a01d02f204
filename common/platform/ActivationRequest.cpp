/*
 * Carries a launch's desktop tokens from one process to another as lines of text, and derives the
 * X startup values from the startup id. Tokens are checked when taken from the environment, when
 * encoded and when read. The reader gathers bytes into lines, moves from Reading to Asked at the
 * first line, and ends at Complete or Refused, after which it takes nothing more.
 */
#include "common/platform/ActivationRequest.h"

#include <cstdlib>

namespace {

constexpr std::string_view kRequestLine = "activate";
constexpr std::string_view kEndLine = "end";
constexpr std::string_view kActivationTokenKey = "xdg-activation-token ";
constexpr std::string_view kStartupIdKey = "startup-id ";

std::string TokenOf(const char* variable) {
    const char* value = std::getenv(variable);
    return value && ActivationRequest::IsValidToken(value) ? std::string(value) : std::string();
}

}  // namespace

ActivationRequest ActivationRequest::FromEnvironment() {
    return {TokenOf("XDG_ACTIVATION_TOKEN"), TokenOf("DESKTOP_STARTUP_ID")};
}

bool ActivationRequest::IsValidToken(std::string_view token) {
    if (token.empty() || token.size() > kMaxToken) return false;
    for (const char c : token) {
        // Bytes from 0x80 up fail whether char is signed or not: they are either negative or above
        // '~'.
        if (c <= ' ' || c > '~') return false;
    }
    return true;
}

std::string ActivationRequest::Encode() const {
    std::string bytes(kRequestLine);
    bytes += '\n';
    // The fields are public and may hold anything; a newline in a token would start a line of its
    // own.
    if (IsValidToken(activationToken)) bytes.append(kActivationTokenKey).append(activationToken) += '\n';
    if (IsValidToken(startupId)) bytes.append(kStartupIdKey).append(startupId) += '\n';
    bytes.append(kEndLine) += '\n';
    return bytes;
}

std::string ActivationRequest::StartupRemoveMessage() const {
    std::string message = "remove: ID=";
    for (const char c : startupId) {
        if (c == '"' || c == '\\') message += '\\';
        message += c;
    }
    return message;
}

std::uint32_t ActivationRequest::StartupTime() const {
    constexpr std::string_view kTime = "_TIME";
    // The last mark counts: "a_TIME1_TIME2" gives 2.
    const std::size_t at = startupId.rfind(kTime);
    if (at == std::string::npos) return 0;
    const std::string_view digits = std::string_view(startupId).substr(at + kTime.size());
    std::uint64_t time = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return 0;
        time = time * 10 + static_cast<std::uint64_t>(c - '0');
        // Checked after each digit, so the 64-bit value cannot overflow however long the id is.
        if (time > UINT32_MAX) return 0;
    }
    return digits.empty() ? 0 : static_cast<std::uint32_t>(time);
}

ActivationRequestReader::State ActivationRequestReader::Add(std::string_view bytes) {
    while (!bytes.empty() && (m_state == State::Reading || m_state == State::Asked)) {
        const std::size_t end = bytes.find('\n');
        const std::string_view piece = bytes.substr(0, end == std::string_view::npos ? bytes.size() : end + 1);
        bytes.remove_prefix(piece.size());
        m_nTotal += piece.size();
        m_pending.append(piece);
        // Chosen anew for each piece, since the line before may have changed the state. Both
        // limits count the newline.
        const std::size_t limit = m_state == State::Reading ? kMaxFirstLine : kMaxLine;
        if (m_pending.size() > limit || m_nTotal > kMaxRequest) {
            m_state = m_state == State::Reading ? State::Refused : State::Complete;
            break;
        }
        // No newline means the bytes are used up; the next call continues this line.
        if (m_pending.back() != '\n') break;
        m_pending.pop_back();
        TakeLine(m_pending);
        m_pending.clear();
    }
    return m_state;
}

ActivationRequestReader::State ActivationRequestReader::End() {
    // A line still pending is dropped in both cases, even a whole "activate" without its newline.
    if (m_state == State::Reading) m_state = State::Refused;
    if (m_state == State::Asked) m_state = State::Complete;
    return m_state;
}

void ActivationRequestReader::TakeLine(std::string_view line) {
    if (m_state == State::Reading) {
        m_state = line == kRequestLine ? State::Asked : State::Refused;
        return;
    }
    if (line == kEndLine) {
        m_state = State::Complete;
        return;
    }
    // Lines of a later version are passed over; a token that is not valid is dropped.
    for (const auto& [key, token] : {std::pair{kActivationTokenKey, &m_request.activationToken},
                                     std::pair{kStartupIdKey, &m_request.startupId}}) {
        if (line.substr(0, key.size()) != key) continue;
        const std::string_view value = line.substr(key.size());
        // The first valid value wins. An invalid one leaves the token empty, so a later valid line
        // can still fill it.
        if (token->empty() && ActivationRequest::IsValidToken(value)) token->assign(value);
    }
}

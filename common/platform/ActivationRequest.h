#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// What a second start of the program asks of the copy that runs on its data folder: to come
// forward, with the tokens the desktop gave the second start for its launch. A compositor
// (Wayland) or window manager (X) lets a window take the focus only for a launch the user
// made; the running copy presents these tokens as its own when it activates its window.
//
// On the activation socket the request is lines of text:
//   "activate\n"                      always first: all an older copy reads
//   "xdg-activation-token <token>\n"  optional: the launch's XDG_ACTIVATION_TOKEN
//   "startup-id <id>\n"               optional: the launch's DESKTOP_STARTUP_ID
//   "end\n"
// An older running copy answers the first line and ignores the rest; an older second start
// sends the first line alone and ends the connection after the answer.
struct ActivationRequest {
    std::string activationToken;  // XDG_ACTIVATION_TOKEN, empty when none
    std::string startupId;        // DESKTOP_STARTUP_ID, empty when none

    bool operator==(const ActivationRequest&) const = default;

    // The tokens of this process's launch, from its environment; a token that is not
    // IsValidToken is left out.
    static ActivationRequest FromEnvironment();
    // Tokens come from other programs: 1 to kMaxToken bytes of printable ASCII, no space.
    static constexpr std::size_t kMaxToken = 255;
    static bool IsValidToken(std::string_view token);

    // The request as it goes over the socket; invalid tokens are left out.
    std::string Encode() const;

    // The X startup-notification message that ends the launch feedback (the busy cursor, the
    // task bar's entry) of startupId: "remove: ID=<id>", a quote or backslash escaped.
    std::string StartupRemoveMessage() const;
    // The X server time of the user's action that made the launch, which launchers put at the
    // end of the id as "_TIME<n>"; 0 when the id has none.
    std::uint32_t StartupTime() const;
};

// Reads a request as it arrives, a piece at a time, within fixed bounds.
class ActivationRequestReader {
public:
    enum class State {
        Reading,   // the first line has not come yet
        Asked,     // "activate" came: answer now; more may follow
        Complete,  // the request is whole: activate
        Refused,   // not a request: close without an answer
    };
    // The first line must come within this many bytes, as an older copy requires.
    static constexpr std::size_t kMaxFirstLine = 64;
    // A line longer than this, or a request longer than kMaxRequest, ends the reading: the
    // tokens read so far count, the rest is dropped.
    static constexpr std::size_t kMaxLine = 32 + ActivationRequest::kMaxToken;
    static constexpr std::size_t kMaxRequest = 1024;

    // Takes the next bytes; the state afterwards. Bytes after Complete or Refused are ignored.
    State Add(std::string_view bytes);
    // The other end closed: a request that was asked for is complete.
    State End();

    State state() const { return m_state; }
    const ActivationRequest& request() const { return m_request; }

private:
    void TakeLine(std::string_view line);

    State m_state = State::Reading;
    std::string m_pending;  // bytes of a line not yet ended
    std::size_t m_nTotal = 0;
    ActivationRequest m_request;
};

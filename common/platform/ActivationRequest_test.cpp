#include "common/platform/ActivationRequest.h"

#include "testing/TestDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using State = ActivationRequestReader::State;

const std::string kLongest(ActivationRequest::kMaxToken, 'k');

ActivationRequestReader ReadAll(std::string_view bytes) {
    ActivationRequestReader reader;
    reader.Add(bytes);
    return reader;
}

}  // namespace

class ActivationRequestRoundTrip : public testing::TestWithParam<ActivationRequest> {};

// What a second start encodes is what the running copy reads, whether the bytes come at once
// or one at a time.
TEST_P(ActivationRequestRoundTrip, ReadsWhatWasEncoded) {
    const std::string bytes = GetParam().Encode();
    const ActivationRequestReader whole = ReadAll(bytes);
    EXPECT_EQ(whole.state(), State::Complete);
    EXPECT_EQ(whole.request(), GetParam());

    ActivationRequestReader pieces;
    std::string states;
    for (const char c : bytes) states += static_cast<char>('0' + static_cast<int>(pieces.Add(std::string(1, c))));
    EXPECT_EQ(pieces.request(), GetParam());
    // Asked from the first line end on, complete at the last.
    EXPECT_EQ(states, std::string(8, '0') + std::string(bytes.size() - 9, '1') + '2');
}

INSTANTIATE_TEST_SUITE_P(Requests, ActivationRequestRoundTrip,
                         testing::Values(ActivationRequest{}, ActivationRequest{"sway-token-1", ""},
                                         ActivationRequest{"", "openbox-1234-host-xterm-0_TIME5678"},
                                         ActivationRequest{kLongest, kLongest},
                                         ActivationRequest{"a\"b\\c;d", "x=y:~!"}));

// A second start of an older version sends the first line alone and closes after the answer.
TEST(ActivationRequestReader, TheFirstLineAloneIsARequestWithoutTokens) {
    ActivationRequestReader reader;
    EXPECT_EQ(reader.Add("activate\n"), State::Asked);
    EXPECT_EQ(reader.End(), State::Complete);
    EXPECT_EQ(reader.request(), ActivationRequest{});
}

TEST(ActivationRequestReader, WhatIsNotARequestIsRefused) {
    for (const std::string bytes : {"activate now\n", "\n", "ACTIVATE\n", "end\n", "startup-id x\nactivate\n"}) {
        EXPECT_EQ(ReadAll(bytes).state(), State::Refused) << bytes;
    }
    // No line within the first 64 bytes, even when one would come later.
    EXPECT_EQ(ReadAll(std::string(65, 'a') + "\n").state(), State::Refused);
    ActivationRequestReader unended;
    EXPECT_EQ(unended.Add("activate"), State::Reading);
    EXPECT_EQ(unended.End(), State::Refused);
    EXPECT_EQ(ActivationRequestReader().End(), State::Refused);
}

// Lines of a later version are passed over; a value that is no valid token is dropped, the
// other kept; a repeated line does not replace the first.
TEST(ActivationRequestReader, TakesOnlyValidTokensOfKnownLines) {
    const ActivationRequestReader reader = ReadAll(
        "activate\nfocus-page 3\nxdg-activation-token has space\nxdg-activation-token \xE3\x81\x82\n"
        "startup-id first\nstartup-id second\nxdg-activation-token\nxdg-activation-token good\nend\n");
    EXPECT_EQ(reader.state(), State::Complete);
    EXPECT_EQ(reader.request(), (ActivationRequest{"good", "first"}));
}

// The reading stops at a line or a request too long: what came before counts, nothing after.
TEST(ActivationRequestReader, StopsAtItsBounds) {
    const std::string tooLong = "xdg-activation-token " + std::string(ActivationRequestReader::kMaxLine, 't') + "\n";
    const ActivationRequestReader longLine = ReadAll("activate\nstartup-id s\n" + tooLong + "startup-id t\nend\n");
    EXPECT_EQ(longLine.state(), State::Complete);
    EXPECT_EQ(longLine.request(), (ActivationRequest{"", "s"}));

    std::string many = "activate\n";
    while (many.size() <= ActivationRequestReader::kMaxRequest) many += "future-line\n";
    const ActivationRequestReader longRequest = ReadAll(many + "startup-id late\nend\n");
    EXPECT_EQ(longRequest.state(), State::Complete);
    EXPECT_EQ(longRequest.request(), ActivationRequest{});

    ActivationRequestReader ended = ReadAll("activate\nend\n");
    EXPECT_EQ(ended.Add("startup-id after\n"), State::Complete);
    EXPECT_EQ(ended.request(), ActivationRequest{});
}

TEST(ActivationRequest, ValidTokens) {
    struct Case {
        std::string token;
        bool valid;
    };
    const Case cases[] = {
        {"", false},
        {kLongest, true},
        {kLongest + "k", false},
        {"with space", false},
        {"tab\t", false},
        {"line\nend", false},
        {std::string("nul\0x", 5), false},
        {"del\x7f", false},
        {"\xE6\x97\xA5", false},
        {"host;1234;5;6_TIME7", true},
        {"!\"#$%&'()*+,-./:<=>?@[\\]^_`{|}~", true},
    };
    for (const Case& c : cases) EXPECT_EQ(ActivationRequest::IsValidToken(c.token), c.valid) << c.token;
}

// A token that could break the lines (or is otherwise not valid) never goes on the socket.
TEST(ActivationRequest, EncodeLeavesInvalidTokensOut) {
    EXPECT_EQ((ActivationRequest{"x\nstartup-id y", "fine"}).Encode(), "activate\nstartup-id fine\nend\n");
    EXPECT_EQ((ActivationRequest{kLongest + "k", "a b"}).Encode(), "activate\nend\n");
}

TEST(ActivationRequest, FromEnvironmentTakesTheLaunchTokens) {
    TestDir dir;
    dir.SetEnv("XDG_ACTIVATION_TOKEN", "wayland-42");
    dir.SetEnv("DESKTOP_STARTUP_ID", "host-1-2_TIME99");
    EXPECT_EQ(ActivationRequest::FromEnvironment(), (ActivationRequest{"wayland-42", "host-1-2_TIME99"}));
    dir.SetEnv("XDG_ACTIVATION_TOKEN", nullptr);
    dir.SetEnv("DESKTOP_STARTUP_ID", "has space");
    EXPECT_EQ(ActivationRequest::FromEnvironment(), ActivationRequest{});
}

TEST(ActivationRequest, StartupRemoveMessageEscapes) {
    EXPECT_EQ((ActivationRequest{"", "host-1_TIME5"}).StartupRemoveMessage(), "remove: ID=host-1_TIME5");
    EXPECT_EQ((ActivationRequest{"", "a\"b\\c"}).StartupRemoveMessage(), "remove: ID=a\\\"b\\\\c");
}

TEST(ActivationRequest, StartupTimeIsTheEndOfTheId) {
    struct Case {
        std::string id;
        std::uint32_t time;
    };
    const Case cases[] = {
        {"openbox-1234-host-xterm-0_TIME5678", 5678},
        {"a_TIME1_TIME2", 2},
        {"_TIME4294967295", 4294967295u},
        {"_TIME4294967296", 0},
        {"x_TIME", 0},
        {"x_TIME12a", 0},
        {"no-time", 0},
        {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ((ActivationRequest{"", c.id}).StartupTime(), c.time) << c.id;
}

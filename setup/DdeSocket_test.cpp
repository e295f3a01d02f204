/*
 * Runs the DDE client against socket servers in a temporary folder. Each server works on a thread
 * of its own, records the commands it is handed and counts what it receives. The tests drive it
 * through a DdeSocketTransport, either with SendProgramGroupCommands or with a DdeConversation
 * they hold themselves. They stop the server before comparing its record, because the join is what
 * guarantees that it has finished.
 */
#include "setup/dde/DdeSocket.h"
#include "setup/dde/DdeSocketServer.h"
#include "setup/DdeSocketTransport.h"

#include "testing/TestDir.h"
#include "setup/DdeConversation.h"
#include "setup/ProgramGroup.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <thread>

namespace {

// A server in a thread of its own that records the commands it carried out.
class ServerThread : public DdeServerHandler {
public:
    // Listen is called before the thread starts, so a client made on the next line of a test
    // already finds the socket. The default of -1 for `terminateAfter` equals no command count, so
    // such a server keeps giving `reply`.
    ServerThread(const std::string& folder, DdeReply reply = DdeReply::Positive, int terminateAfter = -1,
                 const std::string& service = "PROGMAN")
        : m_server(folder, service, "PROGMAN", *this), m_reply(reply), m_terminateAfter(terminateAfter) {
        EXPECT_TRUE(m_server.Listen().ok());
        EXPECT_EQ(pipe(m_stop), 0);
        m_thread = std::thread([this] { m_server.Run(m_stop[0]); });
    }
    ~ServerThread() override { Stop(); }
    // Closing the write end is the signal to end: the read end given to Run then reports end of
    // file. The read end stays open until the join because the thread still uses it. A second call
    // finds no joinable thread and returns, so an explicit Stop followed by the destructor closes
    // each descriptor once.
    void Stop() {
        if (!m_thread.joinable()) return;
        close(m_stop[1]);
        m_thread.join();
        close(m_stop[0]);
    }
    DdeReply OnExecute(const std::string& command) override {
        std::lock_guard lock(m_mutex);
        m_commands.push_back(command);
        // The command is counted after it was recorded: with 3, the third command is kept and its
        // reply also ends the conversation.
        if (static_cast<int>(m_commands.size()) == m_terminateAfter) return DdeReply::PositiveThenTerminate;
        return m_reply;
    }
    // Copies under the lock, since OnExecute may be adding to the list on the server's thread.
    std::vector<std::string> Commands() {
        std::lock_guard lock(m_mutex);
        return m_commands;
    }
    // Not covered by the lock; the tests read the server's counters only after Stop has joined the
    // thread.
    DdeSocketServer& Server() { return m_server; }

private:
    DdeSocketServer m_server;
    DdeReply m_reply;
    int m_terminateAfter;
    int m_stop[2] = {-1, -1};
    std::mutex m_mutex;
    std::vector<std::string> m_commands;
    std::thread m_thread;
};

// Two commands for the group and a pair for each of three items. The folder is named say "hi"
// 100%, so its quotes appear doubled inside the arguments.
const std::vector<std::string> kCommands = {
    "[CreateGroup(\"Videvuva\", Videvuva.GRP)]",
    "[ShowGroup(\"Videvuva\", 1)]",
    "[ReplaceItem(\"Diary\")]",
    "[AddItem(\"/h/Videvuva/say \"\"hi\"\" 100%/VIDEVUVA.EXE\", \"Diary\")]",
    "[ReplaceItem(\"Help\")]",
    "[AddItem(\"/h/Videvuva/say \"\"hi\"\" 100%/VIDEVUVA.HLP\", \"Help\")]",
    "[ReplaceItem(\"Readme\")]",
    "[AddItem(\"/h/Videvuva/say \"\"hi\"\" 100%/README.TXT\", \"Readme\")]",
};

class DdeSocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.ok());
        ASSERT_EQ(mkdir((m_dir / "run").c_str(), 0700), 0);
    }
    // Neither "Videvuva" nor "dde" exists after SetUp, which makes only "run", open to its owner
    // alone.
    std::string Folder() const { return m_dir / "run/Videvuva/dde"; }
    TestDir m_dir;
};

// Each kind of message sets just the fields it uses, yet all fields are compared, so the unset
// ones must come back with their defaults.
TEST(DdeSocketMessages, EveryMessageComesBackAsItWent) {
    DdeMessage m[4];
    m[0].message = WM_DDE_INITIATE, m[0].service = "PROGMAN", m[0].topic = "PROGMAN";
    m[1].message = WM_DDE_ACK, m[1].positive = true, m[1].service = "PROGMAN", m[1].topic = "PROGMAN";
    m[2].message = WM_DDE_EXECUTE, m[2].command = "[AddItem(\"/a b/\"\"c\"\"\", \"x\")]";
    m[3].message = WM_DDE_TERMINATE;
    for (const DdeMessage& in : m) {
        DdeMessage out;
        ASSERT_TRUE(DecodeDdeMessage(EncodeDdeMessage(in), &out));
        EXPECT_EQ(out.message, in.message);
        EXPECT_EQ(out.positive, in.positive);
        EXPECT_EQ(out.service, in.service);
        EXPECT_EQ(out.topic, in.topic);
        EXPECT_EQ(out.command, in.command);
    }
    DdeMessage out;
    // The length is given explicitly because a string built from the bare literal would end at the
    // first NUL: seven letters, the NUL and "a" make 9.
    EXPECT_FALSE(DecodeDdeMessage(std::string("EXECUTE\0a", 9), &out));  // field not ended
    EXPECT_FALSE(DecodeDdeMessage(std::string("ACK\0?\0", 6), &out));    // neither + nor -
    EXPECT_FALSE(DecodeDdeMessage(std::string("POKE\0x\0", 7), &out));   // not a message of ours
}

// The conversation lives inside SendProgramGroupCommands, so by the time the server is stopped it
// has also received the one terminate that closes it.
TEST_F(DdeSocketTest, TheEightCommandsReachTheServerInOrder) {
    ServerThread server(Folder());
    DdeSocketTransport transport(Folder());
    EXPECT_TRUE(SendProgramGroupCommands(transport, kCommands, 30));
    server.Stop();
    EXPECT_EQ(server.Commands(), kCommands);
    EXPECT_EQ(server.Server().TerminatesReceived(), 1);
}

// Both servers get the offer. The order of these declarations matters: the server that started
// second is the one expected to hold the conversation.
TEST_F(DdeSocketTest, TwoServersTheOneThatAnsweredLastGetsTheCommands) {
    ServerThread first(Folder());
    ServerThread second(Folder());
    DdeSocketTransport transport(Folder());
    EXPECT_TRUE(SendProgramGroupCommands(transport, kCommands, 30));
    first.Stop();
    second.Stop();
    EXPECT_TRUE(first.Commands().empty());
    EXPECT_EQ(second.Commands(), kCommands);
    EXPECT_EQ(first.Server().Offers(), 1);
    EXPECT_EQ(first.Server().TerminatesReceived(), 0);  // the earlier server gets no terminate
}

// The server acknowledges three commands and terminates with the third. The fourth still reaches
// it, so it counts four executes but records three; the later ones fail without being sent.
TEST_F(DdeSocketTest, AServerThatEndsFirstIsAnsweredAndGetsNothingMore) {
    ServerThread server(Folder(), DdeReply::Positive, 3);
    DdeSocketTransport transport(Folder());
    DdeConversation conversation(transport, "PROGMAN", "PROGMAN");
    ASSERT_NE(conversation.Server(), 0u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(conversation.Execute(kCommands[i], 30));
    // The wait of the next command ends with the server's terminate, which is answered.
    conversation.Execute(kCommands[3], 30);
    EXPECT_EQ(conversation.Server(), 0u);
    EXPECT_FALSE(conversation.HasClient());
    for (std::size_t i = 4; i < kCommands.size(); ++i) EXPECT_FALSE(conversation.Execute(kCommands[i], 30));
    server.Stop();
    EXPECT_EQ(server.Commands(), std::vector<std::string>(kCommands.begin(), kCommands.begin() + 3));
    EXPECT_EQ(server.Server().ExecutesReceived(), 4);
    EXPECT_EQ(server.Server().TerminatesReceived(), 1);
}

TEST_F(DdeSocketTest, NoServerOrOnlyServersOfAnotherServiceSendNothing) {
    {
        DdeSocketTransport transport(Folder());
        DdeConversation conversation(transport, "PROGMAN", "PROGMAN");
        EXPECT_TRUE(conversation.Started());
        EXPECT_FALSE(conversation.HasClient());
    }
    ServerThread other(Folder(), DdeReply::Positive, -1, "OTHER");
    DdeSocketTransport transport(Folder());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(SendProgramGroupCommands(transport, kCommands, 30));
    // Two seconds is also kAnswerTimeoutMs, so a server of another service must not cost the
    // client the full wait for an answer.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    other.Stop();
    EXPECT_EQ(other.Server().Offers(), 1);
    EXPECT_EQ(other.Server().ExecutesReceived(), 0);
}

TEST_F(DdeSocketTest, ACommandWithoutAnswerWaitsItsTimeOutAndTheNextIsSent) {
    ServerThread server(Folder(), DdeReply::None);
    DdeSocketTransport transport(Folder());
    DdeConversation conversation(transport, "PROGMAN", "PROGMAN");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(conversation.Execute(kCommands[0], 1));
    // The time-out is one second; the bound is 10 ms lower to leave room for rounding.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(990));
    EXPECT_FALSE(conversation.Execute(kCommands[1], 1));
    server.Stop();
    EXPECT_EQ(server.Commands(), std::vector<std::string>(kCommands.begin(), kCommands.begin() + 2));
}

TEST_F(DdeSocketTest, AServerThatVanishesEndsTheWaitAtOnce) {
    auto server = std::make_unique<ServerThread>(Folder(), DdeReply::None);
    DdeSocketTransport transport(Folder());
    DdeConversation conversation(transport, "PROGMAN", "PROGMAN");
    // With a time-out of 0 the call succeeds although this server never acknowledges anything.
    ASSERT_TRUE(conversation.Execute(kCommands[0], 0));
    server.reset();  // closes its connections without a terminate
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(conversation.Execute(kCommands[1], 30));
    // Far below the 30 seconds allowed, so the lost connection and not the time-out must have
    // ended the call.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(DdeSocketTest, TheSocketFolderMustBeTheUsersOwn) {
    ASSERT_EQ(mkdir((m_dir / "run/Videvuva").c_str(), 0755), 0);  // open to others
    DdeSocketTransport transport(Folder());
    // 0 is the value for no client; the folder's parent, readable by others, is enough to cause
    // it.
    EXPECT_EQ(transport.CreateClient(), 0u);
    DdeConversation conversation(transport, "PROGMAN", "PROGMAN");
    EXPECT_FALSE(conversation.Started());
}

}  // namespace

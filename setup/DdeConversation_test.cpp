/*
 * Checks the program group commands as text and then their way through a DdeConversation, without
 * sockets or real waiting. FakeTransport stands in for the transport: Post plays the server's part
 * at once and puts its replies into one queue, from which Receive hands them out in order. The
 * tests script FakeServer entries before the conversation starts and afterwards read what each
 * server recorded.
 */
#include "setup/DdeConversation.h"

#include "res/setup/SetupResources.h"
#include "setup/dde/DdeSocketServer.h"
#include "setup/ProgramGroup.h"
#include "setup/SetupFile.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

// Servers that answer at once, as scripted: each takes the offer or not, acknowledges each
// command as told, and may end the conversation after a number of commands.
struct FakeServer {
    bool takesOffer = true;
    DdeReply reply = DdeReply::Positive;
    int terminateAfter = -1;  // commands carried out before the server ends the conversation
    bool alive = true;
    std::vector<std::string> commands;
    int terminatesReceived = 0;
    bool terminated = false;  // the server sent its terminate
};

// A transport whose servers are entries of a vector. The client is peer 1 and server i is peer i +
// 2, so servers[0] is peer 2 and 0 stays free for "no peer". Receive never sleeps: an empty queue
// counts as a time-out, and the requested time is only noted in waits.
class FakeTransport : public DdeTransport {
public:
    bool canCreate = true;
    bool client = false;
    std::vector<FakeServer> servers;
    std::deque<DdeMessage> queue;
    std::vector<int> waits;  // the time-out of every Receive, in ms

    DdePeer CreateClient() override {
        if (!canCreate) return 0;
        client = true;
        return 1;
    }
    void DestroyClient() override {
        client = false;
        queue.clear();
    }
    // Answers come in index order, which makes the highest index that takes the offer the last to
    // answer, and so the one the conversation keeps.
    std::vector<DdeMessage> Broadcast(const std::string& service, const std::string& topic) override {
        EXPECT_EQ(service, "PROGMAN");
        EXPECT_EQ(topic, "PROGMAN");
        std::vector<DdeMessage> answers;
        for (std::size_t i = 0; i < servers.size(); ++i)
            if (servers[i].takesOffer) answers.push_back(Message(WM_DDE_ACK, Peer(i), true));
        return answers;
    }
    bool IsPeer(DdePeer peer) override { return peer >= 2 && peer - 2 < servers.size() && servers[peer - 2].alive; }
    bool Post(DdePeer to, const DdeMessage& m) override {
        if (!IsPeer(to)) return false;
        FakeServer& s = servers[to - 2];
        if (m.message == WM_DDE_TERMINATE) {
            ++s.terminatesReceived;
            // A server answers a terminate only if it has not sent its own; otherwise the incoming
            // one is itself the answer and nothing more is queued.
            if (!s.terminated) queue.push_back(Message(WM_DDE_TERMINATE, to));
            s.terminated = true;
            return true;
        }
        // The post succeeds but the command is not recorded, as the server has already ended the
        // conversation while the client has yet to read its terminate.
        if (s.terminated) return true;
        s.commands.push_back(m.command);
        if (s.reply != DdeReply::None) queue.push_back(Message(WM_DDE_ACK, to, s.reply == DdeReply::Positive));
        // The acknowledgement is queued before this terminate, so the client sees the last command
        // answered first and meets the terminate during its next wait. The default of -1 never
        // equals a count, so such a server does not end by itself.
        if (static_cast<int>(s.commands.size()) == s.terminateAfter) {
            queue.push_back(Message(WM_DDE_TERMINATE, to));
            s.terminated = true;
        }
        return true;
    }
    bool Receive(int timeoutMs, DdeMessage* out) override {
        waits.push_back(timeoutMs);
        if (!client || queue.empty()) return false;
        *out = queue.front();
        queue.pop_front();
        return true;
    }

    static DdePeer Peer(std::size_t index) { return index + 2; }
    static DdeMessage Message(std::uint16_t kind, DdePeer from, bool positive = false) {
        DdeMessage m;
        m.message = kind;
        m.from = from;
        m.positive = positive;
        return m;
    }
};

const SetupFile kDefaultFiles[] = {
    {"VIDEVUVA.EXE", "Diary", SF_INSTALL}, {"VIDEVUVA.HLP", "Help", SF_INSTALL}, {"VIDEVUVA.CNT", nullptr, SF_INSTALL},
    {"README.TXT", "Readme", SF_INSTALL},  {"MANUAL.TXT", nullptr, SF_INSTALL},  {nullptr, nullptr, 0},
};

const std::vector<std::string> kDefaultCommands = {
    "[CreateGroup(\"Videvuva\", Videvuva.GRP)]",
    "[ShowGroup(\"Videvuva\", 1)]",
    "[ReplaceItem(\"Diary\")]",
    "[AddItem(\"/home/u/Videvuva/Diary/VIDEVUVA.EXE\", \"Diary\")]",
    "[ReplaceItem(\"Help\")]",
    "[AddItem(\"/home/u/Videvuva/Diary/VIDEVUVA.HLP\", \"Help\")]",
    "[ReplaceItem(\"Readme\")]",
    "[AddItem(\"/home/u/Videvuva/Diary/README.TXT\", \"Readme\")]",
};

// Five files give three items, since entries without a title get no commands: with the two group
// commands that makes 2 + 3 * 2 = 8.
TEST(ProgramGroup, CommandsForTheDefaultFoldersInTheirOrder) {
    EXPECT_EQ(ProgramGroupCommands("Videvuva", "/home/u/Videvuva/Diary", kDefaultFiles), kDefaultCommands);
}

// C.TXT has flags 0 and still gets its item, while B.TXT is left out for its null title. Each
// quote in the folder is written twice inside the quoted argument.
TEST(ProgramGroup, ItemsFollowTheTableWhateverTheirFlagsAndQuotesAreDoubled) {
    const SetupFile files[] = {{"A.EXE", "Notes", SF_INSTALL},
                               {"B.TXT", nullptr, SF_INSTALL},
                               {"C.TXT", "Not copied", 0},
                               {nullptr, nullptr, 0}};
    const std::vector<std::string> expected = {
        "[CreateGroup(\"Videvuva\", Videvuva.GRP)]",
        "[ShowGroup(\"Videvuva\", 1)]",
        "[ReplaceItem(\"Notes\")]",
        "[AddItem(\"/b/say \"\"hi\"\"/A.EXE\", \"Notes\")]",
        "[ReplaceItem(\"Not copied\")]",
        "[AddItem(\"/b/say \"\"hi\"\"/C.TXT\", \"Not copied\")]",
    };
    EXPECT_EQ(ProgramGroupCommands("Videvuva", "/b/say \"hi\"", files), expected);
}

// The road of the commands through a conversation, by what the servers do.
TEST(DdeConversation, CommandsReachTheServerThatAnsweredLast) {
    struct Case {
        const char* name;
        std::vector<FakeServer> servers;
        std::vector<std::size_t> commandsPerServer;  // commands each server carried out
        std::vector<int> terminatesPerServer;        // terminates each server received
    };
    // For endsFirst, commands 1 and 2 are recorded and acknowledged. Command 3 is posted but not
    // recorded, and its wait reads the terminate, which the client answers. From command 4 on no
    // server is known and Execute returns false, which gives the expected 2 commands and 1
    // terminate.
    FakeServer plain, refuses, silent, endsFirst;
    refuses.takesOffer = false;
    silent.reply = DdeReply::None;
    endsFirst.terminateAfter = 2;
    const Case cases[] = {
        {"one server gets all, then a terminate", {plain}, {8}, {1}},
        {"two servers: the later one", {plain, plain}, {0, 8}, {0, 1}},
        {"a server that does not take the offer", {plain, refuses}, {8, 0}, {1, 0}},
        {"no server", {refuses}, {0}, {0}},
        {"unacknowledged commands are still all sent", {silent}, {8}, {1}},
        // It ends after two commands; the client answers its terminate and sends no more.
        {"a server that ends first", {endsFirst}, {2}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTransport t;
        t.servers = c.servers;
        EXPECT_TRUE(SendProgramGroupCommands(t, kDefaultCommands, kDdeTimeoutSeconds));
        for (std::size_t i = 0; i < c.servers.size(); ++i) {
            // The expected commands are always the first n of the list, so a skipped or reordered
            // command fails the comparison just as a wrong count does.
            const std::vector<std::string> expected(kDefaultCommands.begin(),
                                                    kDefaultCommands.begin() + c.commandsPerServer[i]);
            EXPECT_EQ(t.servers[i].commands, expected) << "server " << i;
            EXPECT_EQ(t.servers[i].terminatesReceived, c.terminatesPerServer[i]) << "server " << i;
        }
        // The conversation must be over by the time SendProgramGroupCommands returns, with the
        // client's end destroyed whether or not a server was found.
        EXPECT_FALSE(t.client);
        EXPECT_TRUE(t.queue.empty());
    }
}

TEST(DdeConversation, EachCommandWaitsUpToItsTimeOut) {
    FakeTransport t;
    t.servers.resize(1);
    t.servers[0].reply = DdeReply::None;
    SendProgramGroupCommands(t, kDefaultCommands, kDdeTimeoutSeconds);
    // Only a lower bound, because ending the conversation adds a wait for the server's terminate.
    // The first eight belong to the commands: 30 seconds * 1000 = 30000 ms each.
    ASSERT_GE(t.waits.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(t.waits[i], 30000) << i;
}

// CreateClient returns 0, so the constructor leaves before the broadcast and the conversation
// counts as not started, unlike one that merely finds no server.
TEST(DdeConversation, NoClientEndMeansNotStarted) {
    FakeTransport t;
    t.canCreate = false;
    t.servers.resize(1);
    EXPECT_FALSE(SendProgramGroupCommands(t, kDefaultCommands, kDdeTimeoutSeconds));
    EXPECT_TRUE(t.servers[0].commands.empty());
}

// Started and connected are separate states: the constructor destroys the client's end when no one
// acknowledges, yet Started() stays true. Execute then fails before it reaches Receive, hence the
// empty waits.
TEST(DdeConversation, WithoutAServerNothingIsSentAndTheClientIsGone) {
    FakeTransport t;
    DdeConversation conversation(t, "PROGMAN", "PROGMAN");
    EXPECT_TRUE(conversation.Started());
    EXPECT_FALSE(conversation.HasClient());
    EXPECT_FALSE(conversation.Execute("[ShowGroup(\"Videvuva\", 1)]", 30));
    EXPECT_TRUE(t.waits.empty());
}

// Both servers acknowledge and peer 3 is kept. A terminate from peer 2 must neither clear the
// server nor be answered, and the next command must still go through.
TEST(DdeConversation, ATerminateFromAnotherServerIsIgnored) {
    FakeTransport t;
    t.servers.resize(2);
    DdeConversation conversation(t, "PROGMAN", "PROGMAN");
    ASSERT_EQ(conversation.Server(), FakeTransport::Peer(1));
    conversation.OnDdeMessage(FakeTransport::Message(WM_DDE_TERMINATE, FakeTransport::Peer(0)));
    EXPECT_EQ(conversation.Server(), FakeTransport::Peer(1));
    EXPECT_TRUE(conversation.HasClient());
    EXPECT_TRUE(conversation.Execute("[ShowGroup(\"Videvuva\", 1)]", 30));
    EXPECT_EQ(t.servers[0].terminatesReceived, 0);
}

}  // namespace

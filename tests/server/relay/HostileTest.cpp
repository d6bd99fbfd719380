// Bad input and hostile peers: each gets an error answer or a closed connection with a
// reason, and the server goes on serving everyone else.
#include <sys/socket.h>

#include <thread>

#include "RelayFixture.h"

namespace tp::test {
namespace {

// Plays a badly behaved client against a running relay and checks both the answer it gets and that
// other clients are still served. RawFrame puts a big-endian length before any bytes, so a body of
// 5 bytes starts with 0, 0, 0, 5 and need not be a valid message. Errors leave the connection
// open, while broken limits end it with a Disconnect that names the cause. Fixtures derived from
// RelayTest override Configure to shrink one limit, so that a test reaches it quickly.
std::string RawFrame(const std::string& body) {
    std::string f(4, '\0');
    uint32_t n = static_cast<uint32_t>(body.size());
    f[0] = static_cast<char>(n >> 24);
    f[1] = static_cast<char>(n >> 16);
    f[2] = static_cast<char>(n >> 8);
    f[3] = static_cast<char>(n);
    return f + body;
}

using BadInput = RelayTest;

TEST_F(BadInput, MalformedMessageIsAnsweredAndTheConnectionKeepsWorking) {
    auto c = Connect();
    // The length prefix is right and only the body is bad, so the reader stays in step with the
    // stream and the lobby request after it can be read.
    c->SendBytes(RawFrame("\xff\xff\xff\xff\x0f"));
    auto e = c->WaitFor(Msg::kError);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->error().op(), proto::OP_FRAME);
    EXPECT_EQ(e->error().code(), proto::BAD_REQUEST);
    c->Send(JoinLobbyMsg());
    EXPECT_TRUE(c->WaitFor(Msg::kJoinedLobby));
    ExpectOthersServed();
}

TEST_F(BadInput, UnknownOrEmptyMessageKindIsAnswered) {
    auto c = Connect();
    c->SendBytes(
        RawFrame(std::string("\x98\x06\x01", 3)));  // field 99, a kind this server does not know
    EXPECT_EQ(ErrorOf(*c), proto::UNKNOWN_KIND);
    // An empty body is a valid protobuf message with no field set. It therefore parses, and is
    // answered as an unknown kind rather than as a bad request.
    c->SendBytes(RawFrame(""));
    EXPECT_EQ(ErrorOf(*c), proto::UNKNOWN_KIND);
    ExpectOthersServed();
}

TEST_F(BadInput, FrameOverTheCapClosesWithAReason) {
    auto c = Connect();
    std::string header = {0, 1, 0, 1};  // 65537 bytes announced
    // Only 100 of the announced bytes follow, so the server has to decide from the header alone;
    // waiting for the whole body would never bring the Disconnect.
    c->SendBytes(header + std::string(100, 'x'));
    auto bye = c->WaitFor(Msg::kDisconnect);
    ASSERT_TRUE(bye);
    EXPECT_EQ(bye->disconnect().cause(), proto::FRAME_TOO_LARGE);
    EXPECT_FALSE(bye->disconnect().reason().empty());
    EXPECT_TRUE(c->WaitClosed());
    ExpectOthersServed();
}

TEST_F(BadInput, OperationsInTheWrongStateAreRefused) {
    struct Case {
        const char* what;
        bool inRoom;
        bool master;
        Out msg;
        proto::ErrorCode code;
    };
    Out hello;
    hello.mutable_hello()->set_game_version("0.1");
    Out leaveLobby;
    leaveLobby.mutable_leave_lobby();
    std::vector<Case> cases = {
        {"join while in a room", true, true, JoinRoomMsg("x"), proto::WRONG_STATE},
        {"random join while in a room", true, true, JoinRandomMsg({}, 0), proto::WRONG_STATE},
        {"create while in a room", true, true, CreateRoomMsg({}), proto::WRONG_STATE},
        {"lobby while in a room", true, true, JoinLobbyMsg(), proto::WRONG_STATE},
        {"remote call outside a room", false, false, RpcMsg(4, "chaal_done", proto::ALL),
         proto::WRONG_STATE},
        {"instantiate outside a room", false, false, InstantiateMsg("Player", 1001),
         proto::WRONG_STATE},
        {"leave outside a room", false, false, LeaveRoomMsg(), proto::WRONG_STATE},
        {"naming a master outside a room", false, false, SetMasterMsg(1), proto::WRONG_STATE},
        {"naming a master while not master", true, false, SetMasterMsg(2), proto::NOT_MASTER},
        {"leaving a lobby never joined", false, false, leaveLobby, proto::WRONG_STATE},
        {"second hello", false, false, hello, proto::WRONG_STATE},
    };
    int n = 0;
    for (auto& tc : cases) {
        // Fresh clients and a new room name for each case keep one case's state out of the next.
        auto owner = Connect();
        auto c = Connect();
        std::string room = "w" + std::to_string(n++);
        // Whoever creates a room is its master. For the one case that needs a member who is not,
        // owner creates the room "w8" and c joins as actor 2, then tries to name itself.
        if (tc.inRoom) {
            if (tc.master) {
                Create(*c, RoomSetup{room});
            } else {
                Create(*owner, RoomSetup{room});
                Join(*c, room);
            }
        }
        c->Send(tc.msg);
        EXPECT_EQ(ErrorOf(*c), tc.code) << tc.what;
    }
    ExpectOthersServed();
}

class Flood : public RelayTest {
    void Configure(server::RelayConfig& c) override {
        c.rateLimit = 50;
        c.rateBurst = 20;
    }
};

TEST_F(Flood, FloodPastTheRateClosesWithAReason) {
    auto c = Connect();
    Out ping;
    ping.mutable_ping()->set_stamp(1);
    std::string burst;
    // All 200 pings go out in a single write, so they arrive together, far past a burst of 20 at a
    // rate of 50.
    for (int i = 0; i < 200; ++i) proto::AppendFrame(ping, burst);
    c->SendBytes(burst);
    auto bye = c->WaitFor(Msg::kDisconnect);
    ASSERT_TRUE(bye);
    EXPECT_EQ(bye->disconnect().cause(), proto::RATE_LIMIT);
    EXPECT_TRUE(c->WaitClosed());
    ExpectOthersServed();
}

class ConnectionLimit : public RelayTest {
    void Configure(server::RelayConfig& c) override { c.maxConnectionsPerAddress = 3; }
};

TEST_F(ConnectionLimit, ConnectionsPastThePerAddressLimitAreClosedWithAReason) {
    std::vector<std::unique_ptr<RawClient>> held;
    for (int i = 0; i < 3; ++i) held.push_back(Connect());
    // No hello is sent: the refusal has to come for the connection itself.
    auto extra = std::make_unique<RawClient>(server_->port());
    auto bye = extra->WaitFor(Msg::kDisconnect);
    ASSERT_TRUE(bye);
    EXPECT_EQ(bye->disconnect().cause(), proto::TOO_MANY_CONNECTIONS);
    EXPECT_TRUE(extra->WaitClosed());
    extra.reset();
    // Freed slots can be taken again, and the clients already in keep working.
    held.clear();
    // The server notices closed sockets in its own time, so this polls for up to about 2 seconds
    // (200 tries, 10 ms apart). Starting at 1 makes the loop ask at least once.
    size_t left = 1;
    for (int i = 0; i < 200 && left > 0; ++i) {
        server_->RunSync([&](server::RelayCore& core) { left = core.clientCount(); });
        if (left > 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(left, 0u);
    ExpectOthersServed();
}

// Loopback is capped like any address (behind a proxy every peer is the proxy's address); only
// an address the operator lists is exempt.
TEST(ConnectionLimitLoopback, LoopbackIsCappedUnlessListed) {
    struct Case {
        const char* what;
        std::vector<std::string> unlimited;
        bool thirdAdmitted;
    };
    const Case cases[] = {
        {"no exemption", {}, false},
        {"another address listed", {"10.0.0.1"}, false},
        {"loopback listed", {"127.0.0.1"}, true},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.what);
        server::RelayConfig c = TestRelayConfig();
        c.maxConnectionsPerAddress = 2;
        c.unlimitedAddresses = tc.unlimited;
        // Each case runs a server of its own, because the exempt addresses are part of the
        // configuration it is built with.
        server::RelayServer s(c);
        s.Start();
        RawClient a(s.port()), b(s.port());
        // Both hellos finish before the third connection opens, so the two places are surely taken
        // by then.
        a.Hello();
        b.Hello();
        RawClient third(s.port());
        proto::ClientMessage hello;
        hello.mutable_hello()->set_game_version("0.1");
        third.Send(hello);
        // The first message settles the case: a welcome if the address is exempt, a disconnect if
        // the limit of 2 applies.
        auto first = third.Next();
        ASSERT_TRUE(first);
        if (tc.thirdAdmitted) {
            EXPECT_TRUE(first->has_welcome());
        } else {
            ASSERT_TRUE(first->has_disconnect());
            EXPECT_EQ(first->disconnect().cause(), proto::TOO_MANY_CONNECTIONS);
            EXPECT_EQ(s.stats().connectionsRefused, 1u);
        }
        s.Stop();
    }
}

// Pings go out every 0.2 s against a limit of 0.6 s, so a client that answers is heard from well
// within the limit and one that does not soon passes it.
class Silent : public RelayTest {
    void Configure(server::RelayConfig& c) override {
        c.idleTimeout = 0.6;
        c.pingInterval = 0.2;
    }
};

TEST_F(Silent, SilentPeerIsDroppedWithATimeoutAndLeavesItsRoom) {
    auto owner = Connect();
    Create(*owner, RoomSetup{"quiet"});
    RawClient mute(server_->port(), /*answerPings=*/false);
    mute.Hello();
    mute.Send(JoinRoomMsg("quiet"));
    // The owner answers pings (while it waits) and stays; the silent one is dropped.
    auto left = owner->WaitFor(Msg::kPlayerLeft, 3.0);
    ASSERT_TRUE(left);
    // The owner created the room and is actor 1, so the silent client that joined second is actor
    // 2.
    EXPECT_EQ(left->player_left().actor_id(), 2);
    auto bye = mute.WaitFor(Msg::kDisconnect, 1.0);
    ASSERT_TRUE(bye);
    EXPECT_EQ(bye->disconnect().cause(), proto::TIMEOUT);
    ExpectOthersServed();
}

class SlowReader : public RelayTest {
    void Configure(server::RelayConfig& c) override { c.maxSendQueue = 256 * 1024; }
};

TEST_F(SlowReader, ClientThatNeverReadsIsDroppedOnceItsQueueOverflows) {
    auto sender = Connect();
    Create(*sender, RoomSetup{"slow"});
    // A tiny receive buffer, and the test never reads: the server's queue must fill.
    const int fd = JoinWithoutReading(server_->port(), "slow");
    // The calls must start only after the reader is in the room, since they go to the others
    // present.
    ASSERT_TRUE(sender->WaitFor(Msg::kPlayerEntered));
    Out big = RpcMsg(4, "ReceivedMsg", proto::OTHERS);
    // 300 calls of 30000 bytes make about 9 MB, some 34 times the 256 KiB queue. That leaves
    // plenty to overflow it even after the socket buffers have taken their share.
    big.mutable_remote_call()->add_args()->set_s(std::string(30000, 'z'));
    for (int i = 0; i < 300; ++i) sender->Send(big);
    auto left = sender->WaitFor(Msg::kPlayerLeft, 5.0);
    ASSERT_TRUE(left) << "the stuck reader was never dropped";
    EXPECT_EQ(left->player_left().actor_id(), 2);
    ::close(fd);
    ExpectOthersServed();
}

}  // namespace
}  // namespace tp::test

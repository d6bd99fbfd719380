// The client library against a real in-process relay, with several game clients, each on its
// own engine thread.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "NetHarness.h"
#include "proto/FrameCodec.h"
#include "relay.pb.h"
#include "server/relay/RelayServer.h"
#include "support/LoopbackSocket.h"
#include "support/TestRelay.h"

namespace tp::test {
namespace {

RoomOptions Public(const std::string& key) {
    RoomOptions o;
    o.maxPlayers = 5;
    o.customProperties = {{key, 1}};
    o.lobbyProperties = {key, "ai"};
    return o;
}

// The far end of a client's connection, played by the test: it reads the client's frames,
// counting keepalives, and sends what the test gives it.
struct FakeNode {
    int lfd = -1, fd = -1;
    proto::FrameReader reader;
    int keepalives = 0;

    FakeNode() = default;
    FakeNode(const FakeNode&) = delete;
    FakeNode& operator=(const FakeNode&) = delete;
    ~FakeNode() {
        if (fd >= 0) ::close(fd);
        if (lfd >= 0) ::close(lfd);
    }

    void Send(const proto::ServerMessage& m) const {
        std::string frame;
        proto::AppendFrame(m, frame);
        ASSERT_EQ(::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(frame.size()));
    }
    // Reads the client's frames until one is a pong (or, with wantPing, a ping), within 3 s.
    bool ReadUntil(bool wantPing) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        char buf[512];
        while (std::chrono::steady_clock::now() < deadline) {
            std::string_view body;
            while (reader.Next(body) == proto::FrameReader::Status::Frame) {
                if (body.empty()) {
                    ++keepalives;
                    continue;
                }
                proto::ClientMessage m;
                if (!m.ParseFromArray(body.data(), static_cast<int>(body.size()))) continue;
                if (wantPing ? m.has_ping() : m.has_pong()) return true;
            }
            reader.Compact();
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return false;
            reader.Feed(buf, static_cast<size_t>(n));
        }
        return false;
    }
};

class NetClient : public ::testing::Test {
protected:
    void SetUp() override {
        server_ = std::make_unique<server::RelayServer>(TestRelayConfig());
        server_->Start();
    }
    void TearDown() override {
        clients_.clear();
        if (server_) server_->Stop();
    }
    GameClient& Add(const std::string& nick = "") {
        clients_.push_back(std::make_unique<GameClient>(nick));
        return *clients_.back();
    }
    // A client in the room "t" (created by the first one), with the table view made.
    GameClient& Seated(const std::string& nick = "") {
        auto& g = Add(nick);
        EXPECT_TRUE(g.ConnectTo(server_->port()));
        bool first = clients_.size() == 1;
        g.Run([&](Client& c) {
            return first ? c.CreateRoom("t", Public("Simple11")) : c.JoinRoom("t");
        });
        EXPECT_TRUE(g.log.Wait("JoinedRoom"));
        g.MakeTable();
        return g;
    }
    int port() const { return server_->port(); }
    // A client with these keepalive times, connected to the node the test plays.
    GameClient& ConnectedTo(FakeNode& node, const net::Keepalive& keep) {
        int fakePort = 0;
        node.lfd = ListenLoopback(fakePort);
        auto& g = Add();
        g.Run([&](Client& c) {
            c.SetKeepalive(keep);
            return c.Connect("127.0.0.1", fakePort, "0.1");
        });
        node.fd = ::accept(node.lfd, nullptr, nullptr);
        EXPECT_GE(node.fd, 0);
        return g;
    }

    std::unique_ptr<server::RelayServer> server_;
    std::vector<std::unique_ptr<GameClient>> clients_;
};

TEST_F(NetClient, LobbyListRandomJoinAndPlayers) {
    auto& a = Add("ann");
    ASSERT_TRUE(a.ConnectTo(port()));
    a.Run([](Client& c) { return c.JoinLobby("FriendsLobby"); });
    ASSERT_TRUE(a.log.Wait("JoinedLobby"));
    ASSERT_TRUE(a.log.Wait("RoomList:"));

    auto& b = Add("bob");
    ASSERT_TRUE(b.ConnectTo(port()));
    b.Run([](Client& c) { return c.JoinLobby("FriendsLobby"); });
    ASSERT_TRUE(b.log.Wait("JoinedLobby"));
    // The game's quick play: random join fails, then a room with a service-assigned name.
    b.Run([](Client& c) { return c.JoinRandomRoom({{"Simple11", 1}}, 5); });
    ASSERT_TRUE(b.log.Wait("JoinRandomFailed:no match"));
    RoomOptions o = Public("Simple11");
    o.customProperties["hidden"] = 3;
    b.Run([&](Client& c) { return c.CreateRoom("", o); });
    ASSERT_TRUE(b.log.Wait("CreatedRoom"));
    ASSERT_TRUE(b.log.Wait("JoinedRoom"));
    std::string name = b.Run([](Client& c) { return c.CurrentRoom()->name; });
    EXPECT_FALSE(name.empty());
    EXPECT_TRUE(b.Run(
        [](Client& c) { return c.IsMasterClient() && c.LocalActorId() == 1 && !c.InsideLobby(); }));

    // The lobby member hears of the room, with the lobby-visible properties only.
    std::string list;
    ASSERT_TRUE(a.log.Wait("RoomList:" + name, 3.0, &list));
    EXPECT_EQ(list, "RoomList:" + name + "(1/5,Simple11=1)");

    a.Run([](Client& c) { return c.JoinRandomRoom({{"Simple11", 1}}, 5); });
    ASSERT_TRUE(a.log.Wait("JoinedRoom"));
    EXPECT_FALSE(a.log.Has("CreatedRoom"));
    ASSERT_TRUE(b.log.Wait("PlayerEntered:2:ann"));
    auto players = a.Run([](Client& c) { return c.PlayerList(); });
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(players[0].nickName, "bob");
    EXPECT_TRUE(players[0].isMasterClient);
    EXPECT_EQ(players[1].actorId, 2);
    EXPECT_TRUE(players[1].isLocal);
    EXPECT_EQ(a.Run([](Client& c) { return c.PlayerListOthers().size(); }), 1u);
    EXPECT_EQ(a.Run([](Client& c) {
        return std::get<int>(c.CurrentRoom()->customProperties.at("hidden"));
    }),
              3);

    // Nick names set in the room reach the others.
    a.Run([](Client& c) {
        c.SetNickName("annie");
        return 0;
    });
    ASSERT_TRUE(b.log.Wait("PlayerChanged:2:annie"));
}

// A listener that counts newcomers, and throws when told to.
class Listener : public ConnectionCallbacks {
public:
    explicit Listener(bool throws) : throws_(throws) {}
    std::atomic<int> calls{0};
    tp::engine::Subscription listening;
    void OnPlayerEnteredRoom(const Player&) override {
        ++calls;
        if (throws_) throw std::runtime_error("a listener broke");
    }

private:
    bool throws_;
};

TEST_F(NetClient, ACallbackOrRemoteCallThatThrowsStopsNoLaterDelivery) {
    auto& a = Seated("a");
    auto& b = Seated("b");
    auto broken = std::make_unique<Listener>(true);
    Listener after(false);
    b.Run([&](Client& c) {
        broken->listening = c.Subscribe(*broken);
        after.listening = c.Subscribe(after);
        return 0;
    });
    auto& c = Seated("c");
    // The broken listener heard of the newcomer, the one after it too, and the next messages
    // still arrive, as do the remote calls after one whose receiver throws.
    ASSERT_TRUE(b.log.Wait("PlayerEntered:3"));
    c.Run([](Client&) {
        auto* view = GameObject::Find("table")->GetComponent<NetworkView>();
        view->RPC("Broken", RpcTarget::Others);
        view->RPC("chaal_done", RpcTarget::Others, 5.0f);
        return 0;
    });
    EXPECT_TRUE(a.log.Wait("rpc @4 chaal_done(5) from 3"));
    EXPECT_TRUE(b.log.Wait("rpc @4 chaal_done(5) from 3"));
    EXPECT_EQ(broken->calls, 1);
    EXPECT_EQ(after.calls, 1);
    EXPECT_EQ(b.Run([](Client& cl) { return cl.Dropped().failed; }), 1u);

    // The subscription ends with its token: nothing reaches the listener after it.
    b.Run([&](Client&) {
        broken->listening.Reset();
        return 0;
    });
    Seated("d");
    ASSERT_TRUE(b.log.Wait("PlayerEntered:4"));
    EXPECT_EQ(broken->calls, 1);
    EXPECT_EQ(after.calls, 2);
    b.Run([&](Client&) {
        after.listening.Reset();
        return 0;
    });
}

TEST_F(NetClient, RemoteCallTargetsAndTypedArguments) {
    auto& a = Seated("a");
    auto& b = Seated("b");
    auto& c = Seated("c");
    ASSERT_TRUE(a.log.Wait("PlayerEntered:3"));
    ASSERT_TRUE(b.log.Wait("PlayerEntered:3"));

    // To all: runs on the sender at once (before the call returns), then on the others.
    bool ranAtOnce = a.Run([&](Client&) {
        auto* view = GameObject::Find("table")->GetComponent<NetworkView>();
        view->RPC("chaal_done", RpcTarget::All, 50.0f);
        return a.log.Has("rpc @4 chaal_done(50) from 1");
    });
    EXPECT_TRUE(ranAtOnce);
    EXPECT_TRUE(b.log.Wait("rpc @4 chaal_done(50) from 1"));
    EXPECT_TRUE(c.log.Wait("rpc @4 chaal_done(50) from 1"));

    // To the others: never on the sender. Typed arguments survive the trip; a player who is
    // not in the room arrives as none.
    b.Run([](Client&) {
        auto* view = GameObject::Find("table")->GetComponent<NetworkView>();
        view->RPC("Typed", RpcTarget::Others, PlayerRef{3}, -7, 2.5f, std::string("list-text=="),
                  true);
        view->RPC("player_Pack", RpcTarget::Others, PlayerRef{42});
        return 0;
    });
    EXPECT_TRUE(a.log.Wait("rpc @4 Typed(p3,-7,2.5,list-text==,true) from 2"));
    EXPECT_TRUE(c.log.Wait("rpc @4 player_Pack(none) from 2"));
    // A call of b's own through the server comes back after anything sent before it.
    b.Run([](Client&) {
        GameObject::Find("table")->GetComponent<NetworkView>()->RPC("CallbackForRecevie",
                                                                    RpcTarget::AllViaServer);
        return 0;
    });
    ASSERT_TRUE(b.log.Wait("rpc @4 CallbackForRecevie() from 2"));
    EXPECT_FALSE(b.log.Has("rpc @4 Typed"));
    EXPECT_FALSE(b.log.Has("rpc @4 player_Pack"));
    ASSERT_TRUE(a.log.Wait("rpc @4 CallbackForRecevie() from 2"));
    ASSERT_TRUE(c.log.Wait("rpc @4 CallbackForRecevie() from 2"));

    // Through the server: every client, the sender included but not at once, in one order.
    bool ranEarly = a.Run([&](Client&) {
        auto* view = GameObject::Find("table")->GetComponent<NetworkView>();
        for (int i = 0; i < 5; ++i)
            view->RPC("Check_turn", RpcTarget::AllViaServer, PlayerRef{2}, i);
        return a.log.Has("rpc @4 Check_turn");
    });
    EXPECT_FALSE(ranEarly);
    c.Run([](Client&) {
        auto* view = GameObject::Find("table")->GetComponent<NetworkView>();
        for (int i = 10; i < 15; ++i)
            view->RPC("Check_turn", RpcTarget::AllViaServer, PlayerRef{1}, i);
        return 0;
    });
    for (auto* g : {&a, &b, &c}) {
        for (int k = 0; k < 10; ++k) ASSERT_TRUE(g->log.Wait("rpc @4 Check_turn"));
    }
    auto order = a.log.All("rpc @4 Check_turn");
    EXPECT_EQ(order.size(), 10u);
    EXPECT_EQ(b.log.All("rpc @4 Check_turn"), order);
    EXPECT_EQ(c.log.All("rpc @4 Check_turn"), order);
}

TEST_F(NetClient, NetworkedObjectsAcrossJoinsAndLeaves) {
    auto& a = Seated("a");
    auto& b = Seated("b");
    int viewId = a.Run([](Client& c) {
        auto* obj = c.Instantiate("Player");
        auto* v = obj ? obj->GetComponent<NetworkView>() : nullptr;
        return v && v->IsMine() ? v->viewId() : -1;
    });
    EXPECT_EQ(viewId, 1001);
    // Built with its id already set, so components see it in their Awake.
    EXPECT_TRUE(a.log.Has("built Player 1001 owner 1"));
    ASSERT_TRUE(b.log.Wait("built Player 1001 owner 1"));
    EXPECT_TRUE(b.Run([](Client&) {
        auto seats = GameObject::FindGameObjectsWithTag("p2");
        return seats.size() == 1 && !seats[0]->GetComponent<NetworkView>()->IsMine();
    }));
    b.Run([](Client&) {
        GameObject::FindWithTag("p2")->GetComponent<NetworkView>()->RPC("CallbackForRecevie",
                                                                        RpcTarget::Others);
        return 0;
    });
    EXPECT_TRUE(a.log.Wait("rpc @1001 CallbackForRecevie() from 2"));

    // A late joiner gets the existing seat after its joined callback.
    auto& c = Seated("c");
    auto lines = c.log.Lines();
    auto joined = std::find(lines.begin(), lines.end(), "JoinedRoom");
    auto built = std::find(lines.begin(), lines.end(), "built Player 1001 owner 1");
    ASSERT_NE(built, lines.end());
    EXPECT_LT(joined - lines.begin(), built - lines.begin());

    // The owner leaves: its seat goes on every client, and the next actor becomes master.
    a.Run([](Client& cl) { return cl.LeaveRoom(); });
    ASSERT_TRUE(a.log.Wait("LeftRoom"));
    ASSERT_TRUE(a.log.Wait("ConnectedToMaster"));
    for (auto* g : {&b, &c}) {
        ASSERT_TRUE(g->log.Wait("MasterSwitched:2"));
        ASSERT_TRUE(g->log.Wait("PlayerLeft:1"));
        EXPECT_TRUE(
            g->WaitUntil([](Client&) { return GameObject::FindGameObjectsWithTag("p2").empty(); }));
    }
    EXPECT_TRUE(
        a.WaitUntil([](Client&) { return GameObject::FindGameObjectsWithTag("p2").empty(); }));
    EXPECT_TRUE(b.Run([](Client& cl) { return cl.IsMasterClient(); }));
}

TEST_F(NetClient, MasterHandOverOnlyByTheMaster) {
    auto& a = Seated();
    auto& b = Seated();
    ASSERT_TRUE(a.log.Wait("PlayerEntered:2"));
    EXPECT_FALSE(b.Run([](Client& c) { return c.SetMasterClient(2); }));
    EXPECT_TRUE(b.log.Wait(
        "OperationFailed:" + std::to_string(static_cast<int>(Operation::SetMasterClient)) +
        ":not master"));
    EXPECT_TRUE(a.Run([](Client& c) { return c.SetMasterClient(2); }));
    ASSERT_TRUE(a.log.Wait("MasterSwitched:2"));
    ASSERT_TRUE(b.log.Wait("MasterSwitched:2"));
    EXPECT_TRUE(b.Run([](Client& c) { return c.IsMasterClient(); }));
    // The scene view belongs to the master.
    EXPECT_TRUE(b.Run(
        [](Client&) { return GameObject::Find("table")->GetComponent<NetworkView>()->IsMine(); }));
    EXPECT_FALSE(a.Run(
        [](Client&) { return GameObject::Find("table")->GetComponent<NetworkView>()->IsMine(); }));
}

TEST_F(NetClient, SwitchingTablesJoinsOnceBackOnTheMasterSide) {
    auto& a = Seated();
    auto& other = Add();
    ASSERT_TRUE(other.ConnectTo(port()));
    other.Run([](Client& c) { return c.CreateRoom("t2", Public("Simple11")); });
    ASSERT_TRUE(other.log.Wait("JoinedRoom"));
    // Leave and join at once, as the table switch does.
    a.Run([](Client& c) { return c.LeaveRoom() && c.JoinRoom("t2"); });
    ASSERT_TRUE(a.log.Wait("LeftRoom"));
    ASSERT_TRUE(a.log.Wait("ConnectedToMaster"));
    ASSERT_TRUE(a.log.Wait("JoinedRoom"));
    EXPECT_EQ(a.Run([](Client& c) { return c.CurrentRoom()->name; }), "t2");
}

TEST_F(NetClient, OperationsInTheWrongStateAnswerWithFailureCallbacks) {
    auto& g = Add();
    auto failed = [](Operation op, const char* code) {
        return "OperationFailed:" + std::to_string(static_cast<int>(op)) + ":" + code;
    };
    // Not connected.
    EXPECT_FALSE(g.Run([](Client& c) { return c.JoinRoom("x"); }));
    EXPECT_TRUE(g.log.Wait("JoinRoomFailed:not connected"));
    EXPECT_FALSE(g.Run([](Client& c) { return c.JoinRandomRoom(); }));
    EXPECT_TRUE(g.log.Wait("JoinRandomFailed:not connected"));
    EXPECT_FALSE(g.Run([](Client& c) { return c.CreateRoom("", {}); }));
    EXPECT_TRUE(g.log.Wait("CreateRoomFailed:not connected"));
    EXPECT_FALSE(g.Run([](Client& c) { return c.JoinLobby(); }));
    EXPECT_TRUE(g.log.Wait(failed(Operation::JoinLobby, "wrong state")));
    // On the master side.
    ASSERT_TRUE(g.ConnectTo(port()));
    EXPECT_FALSE(g.Run([](Client& c) { return c.Connect("127.0.0.1", 1, "0.1"); }));
    EXPECT_TRUE(g.log.Wait(failed(Operation::Connect, "wrong state")));
    EXPECT_FALSE(g.Run([](Client& c) { return c.LeaveRoom(); }));
    EXPECT_TRUE(g.log.Wait(failed(Operation::LeaveRoom, "wrong state")));
    EXPECT_FALSE(g.Run([](Client& c) { return c.Instantiate("Player") != nullptr; }));
    EXPECT_TRUE(g.log.Wait(failed(Operation::Instantiate, "wrong state")));
    EXPECT_FALSE(g.Run([](Client& c) { return c.SetMasterClient(1); }));
    EXPECT_TRUE(g.log.Wait(failed(Operation::SetMasterClient, "wrong state")));
    g.MakeTable();
    EXPECT_FALSE(g.Run([](Client&) {
        return GameObject::Find("table")->GetComponent<NetworkView>()->RPC("chaal_done",
                                                                           RpcTarget::All, 1.0f);
    }));
    EXPECT_TRUE(g.log.Wait(failed(Operation::RemoteCall, "wrong state")));
    EXPECT_FALSE(g.log.Has("rpc"));
    // Answers of the server.
    g.Run([](Client& c) { return c.JoinRoom("nowhere"); });
    EXPECT_TRUE(g.log.Wait("JoinRoomFailed:room not found"));
    g.Run([](Client& c) { return c.CreateRoom("dup", {}); });
    ASSERT_TRUE(g.log.Wait("JoinedRoom"));
    auto& h = Add();
    ASSERT_TRUE(h.ConnectTo(port()));
    h.Run([](Client& c) { return c.CreateRoom("dup", {}); });
    EXPECT_TRUE(h.log.Wait("CreateRoomFailed:name taken"));
    // In a room.
    EXPECT_FALSE(g.Run([](Client& c) { return c.JoinRoom("x"); }));
    EXPECT_TRUE(g.log.Wait("JoinRoomFailed:wrong state"));
    EXPECT_FALSE(g.Run([](Client& c) { return c.JoinLobby(); }));
    EXPECT_TRUE(g.log.Wait(failed(Operation::JoinLobby, "wrong state")));
    EXPECT_FALSE(g.Run([](Client& c) { return c.Instantiate("NoSuchPrefab") != nullptr; }));
    EXPECT_TRUE(g.log.Wait(failed(Operation::Instantiate, "bad request")));
}

TEST_F(NetClient, CallsForAViewNotYetRegisteredWaitForIt) {
    auto& a = Seated();
    auto& b = Add();
    ASSERT_TRUE(b.ConnectTo(port()));
    b.Run([](Client& c) { return c.JoinRoom("t"); });
    ASSERT_TRUE(b.log.Wait("JoinedRoom"));
    ASSERT_TRUE(a.log.Wait("PlayerEntered:2"));
    a.Run([](Client&) {
        GameObject::Find("table")->GetComponent<NetworkView>()->RPC("chaal_done", RpcTarget::Others,
                                                                    7.0f);
        return 0;
    });
    // A change of a's name follows the call through the server: once b has it, the call
    // has arrived too, and waits.
    a.Run([](Client& c) {
        c.SetNickName("marker");
        return 0;
    });
    ASSERT_TRUE(b.log.Wait("PlayerChanged:1:marker"));
    EXPECT_FALSE(b.log.Has("rpc"));
    b.MakeTable();  // the table registers view 4 later, as the turn engine does when it starts
    EXPECT_TRUE(b.log.Wait("rpc @4 chaal_done(7) from 1"));
}

// The frame cap at its edge, both ways: a's call whose event is exactly the cap reaches b;
// a call over it is never sent (the relay would close a), and a marker after it arrives.
TEST_F(NetClient, FramesOfTheCapPassAndACallOverItIsNotSent) {
    auto& a = Seated("a");
    auto& b = Seated("b");
    ASSERT_TRUE(a.log.Wait("PlayerEntered:2"));
    // What the relay makes of a's "ReceivedMsg" with text of n bytes.
    auto eventSize = [](size_t n) {
        proto::ServerMessage e;
        auto* r = e.mutable_remote_call();
        r->set_view_id(4);
        r->set_operation("ReceivedMsg");
        r->set_sender(1);
        r->add_args()->set_player(1);
        r->add_args()->set_s(std::string(n, 'x'));
        return e.ByteSizeLong();
    };
    size_t fits = proto::kMaxFrameBody;
    while (eventSize(fits) > proto::kMaxFrameBody) --fits;
    ASSERT_EQ(eventSize(fits), proto::kMaxFrameBody);
    auto send = [&](size_t n, const std::string& tag) {
        a.Run([&](Client&) {
            GameObject::Find("table")->GetComponent<NetworkView>()->RPC(
                "ReceivedMsg", RpcTarget::Others, PlayerRef{1}, tag + std::string(n, 'x'));
            return 0;
        });
    };
    send(fits - 3, "cap");
    std::string got;
    ASSERT_TRUE(b.log.Wait("rpc @4 ReceivedMsg(p1,cap", 5.0, &got))
        << "b: " << (b.log.Has("Disconnected") ? b.log.All("Disconnected")[0] : "nothing");
    EXPECT_EQ(got.size(), std::string("rpc @4 ReceivedMsg(p1,) from 1").size() + fits);

    send(proto::kMaxFrameBody, "over");
    send(0, "marker");
    ASSERT_TRUE(b.log.Wait("rpc @4 ReceivedMsg(p1,marker) from 1", 5.0))
        << "a: " << (a.log.Has("Disconnected") ? a.log.All("Disconnected")[0] : "nothing");
    EXPECT_FALSE(b.log.Has("rpc @4 ReceivedMsg(p1,over"));
    EXPECT_FALSE(a.log.Has("Disconnected"));
    EXPECT_FALSE(b.log.Has("Disconnected"));
}

TEST_F(NetClient, DisconnectCauses) {
    // Nothing listens: failed to connect.
    int closedPort = [] {
        server::RelayServer s(TestRelayConfig());
        s.Start();
        int p = s.port();
        s.Stop();
        return p;
    }();
    auto& g = Add();
    g.Run([&](Client& c) { return c.Connect("127.0.0.1", closedPort, "0.1"); });
    EXPECT_TRUE(g.log.Wait("Disconnected:failed to connect"));
    EXPECT_EQ(g.Run([](Client& c) { return c.State(); }), ClientState::Disconnected);

    // Closed by the client.
    ASSERT_TRUE(g.ConnectTo(port()));
    g.Run([](Client& c) {
        c.Disconnect();
        return 0;
    });
    EXPECT_TRUE(g.log.Wait("Disconnected:closed by client"));

    // A server that accepts and then neither reads nor says anything: timeout.
    int silentPort = 0;
    const int fd = test::ListenLoopback(silentPort);
    g.Run([&](Client& c) {
        c.SetKeepalive({.quiet = 0.1, .timeout = 0.5, .serverQuiet = 0.3});
        return c.Connect("127.0.0.1", silentPort, "0.1");
    });
    EXPECT_TRUE(g.log.Wait("Disconnected:timeout", 3.0));
    ::close(fd);

    // Closed by the server, with its reason.
    g.Run([](Client& c) {
        c.SetKeepalive({});
        return 0;
    });
    ASSERT_TRUE(g.ConnectTo(port()));
    server_->Stop();
    server_.reset();
    EXPECT_TRUE(g.log.Wait("Disconnected:closed by server:server shutting down"));
    // Operations after the loss answer with failures, never a hang.
    EXPECT_FALSE(g.Run([](Client& c) { return c.JoinRandomRoom(); }));
    EXPECT_TRUE(g.log.Wait("JoinRandomFailed:not connected"));
}

// The client keeps its connection alive itself, and only while it has nothing else to send: a
// fake server that pings it every 50 ms (its answers are its own traffic) gets no keepalive.
// Once the server falls silent the client sends keepalives, which need no answer; after the
// server's quiet time it pings the server once, and with no answer gives the server up.
TEST_F(NetClient, KeepsItselfAliveWhenQuietAndGivesUpASilentServer) {
    constexpr net::Keepalive kKeep{.quiet = 0.2, .timeout = 0.6, .serverQuiet = 1.0};
    FakeNode node;
    auto& g = ConnectedTo(node, kKeep);
    ASSERT_GE(node.fd, 0);
    proto::ServerMessage ping;
    // A stamp as long as the relay's clock ticks, so the answer goes without a keepalive behind.
    ping.mutable_ping()->set_stamp(uint64_t{1} << 50);
    auto lastWord = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) {
        lastWord = std::chrono::steady_clock::now();
        node.Send(ping);
        ASSERT_TRUE(node.ReadUntil(false)) << "no answer to ping " << i;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(node.keepalives, 0) << "kept alive a connection it was using";
    ASSERT_TRUE(node.ReadUntil(true)) << "never pinged a quiet server";
    EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - lastWord).count(),
              kKeep.serverQuiet);
    EXPECT_GE(node.keepalives, 3) << "no keepalives while quiet";
    EXPECT_TRUE(g.log.Wait("Disconnected:timeout", 3.0)) << "kept a server that never answers";
}

// An older node reads no keepalive frames (it answers an empty frame with an error) and keeps
// its clients alive with pings of its own; a newer one says so in its welcome. Until the
// welcome, and after a newer one, a quiet client sends keepalives; after an older one it sends
// none and still pings the node once that has been quiet for long.
TEST_F(NetClient, SendsKeepalivesOnlyToANodeThatReadsThem) {
    constexpr net::Keepalive kKeep{.quiet = 0.1, .timeout = 0.6, .serverQuiet = 1.0};
    struct Case {
        const char* name;
        int welcomeProtocol;  // -1: no welcome
        bool keepsAlive;
    };
    for (const Case& k :
         {Case{"no welcome yet", -1, true}, Case{"an older node", 0, false},
          Case{"a newer node", static_cast<int>(proto::kKeepaliveProtocol), true}}) {
        SCOPED_TRACE(k.name);
        FakeNode node;
        ConnectedTo(node, kKeep);
        ASSERT_GE(node.fd, 0);
        if (k.welcomeProtocol >= 0) {
            proto::ServerMessage welcome;
            welcome.mutable_welcome()->set_node_id("fake");
            welcome.mutable_welcome()->set_protocol(static_cast<uint32_t>(k.welcomeProtocol));
            node.Send(welcome);
        }
        // Quiet for serverQuiet: ten keepalive periods before the ping that ends it.
        ASSERT_TRUE(node.ReadUntil(true)) << "never pinged a quiet node";
        if (k.keepsAlive)
            EXPECT_GE(node.keepalives, 3);
        else
            EXPECT_EQ(node.keepalives, 0) << "sent keepalives an older node cannot read";
    }
}

}  // namespace
}  // namespace tp::test

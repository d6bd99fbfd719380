// Several relay nodes sharing a Redis directory: lists, matchmaking and redirects across
// nodes, and a node's rooms leaving the directory when it stops or dies.
#include <signal.h>
#include <sys/wait.h>

#include <thread>

#include "RelayFixture.h"
#include "server/app/LocalServer.h"
#include "support/ChildProcess.h"
#include "support/TestPorts.h"

namespace tp::test {
namespace {

// Runs relay servers inside the test process against one real Redis and drives them with raw
// socket clients. Each test opens a room through one node, then asks another node about it, so a
// redirect, a refused name or a room list can only come out right if the directory carried the
// room across. The last test instead runs the room's node as a child process, because it has to be
// killed outright. The fixture owns Redis and the in-process nodes, and the nodes go first.
class MultiNode : public ::testing::Test {
protected:
    void SetUp() override {
        if (!redis_.ok()) GTEST_SKIP() << "redis-server not available";
    }
    // Destroys the servers while redis_ is still alive, so a stopping node can still reach its
    // directory.
    void TearDown() override { nodes_.clear(); }
    // The reference stays valid when later calls grow nodes_, since the vector moves only the
    // owning pointers.
    server::RelayServer& Node(const std::string& id) {
        server::RelayConfig c = TestRelayConfig();
        c.nodeId = id;
        c.directory = url();
        c.directoryNodeTtl = 2;
        nodes_.push_back(std::make_unique<server::RelayServer>(c));
        nodes_.back()->Start();
        return *nodes_.back();
    }
    std::unique_ptr<RawClient> Connect(server::RelayServer& node) {
        auto c = std::make_unique<RawClient>(node.port());
        c->Hello();
        return c;
    }
    std::string url() const { return redis_.url(); }

    RedisProcess redis_;
    std::vector<std::unique_ptr<server::RelayServer>> nodes_;
};

// Simple11 is both set and listed for the lobby, which lets a random join asking for Simple11 = 1
// match the room from another node.
RoomSetup Keyed(const std::string& name) {
    RoomSetup s;
    s.name = name;
    s.props = {IntProp("Simple11", 1)};
    s.lobbyProps = {"Simple11", "ai"};
    return s;
}

TEST_F(MultiNode, JoinsOfARoomHeldElsewhereAreRedirectedToItsNode) {
    auto& a = Node("node-a");
    auto& b = Node("node-b");
    auto host = Connect(a);
    host->Send(CreateRoomMsg(Keyed("far")));
    ASSERT_TRUE(host->WaitFor(Msg::kJoinedRoom));

    // By name.
    auto guest = Connect(b);
    guest->Send(JoinRoomMsg("far"));
    auto r = guest->WaitFor(Msg::kRedirect);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->redirect().port(), static_cast<uint32_t>(a.port()));
    EXPECT_EQ(r->redirect().room(), "far");
    EXPECT_EQ(r->redirect().op(), proto::OP_JOIN_ROOM);
    // At random, by the lobby-visible properties.
    guest->Send(JoinRandomMsg({IntProp("Simple11", 1)}, 5));
    // Arrives on the same connection as the first redirect: being redirected does not end the
    // guest's session.
    auto rr = guest->WaitFor(Msg::kRedirect);
    ASSERT_TRUE(rr);
    EXPECT_EQ(rr->redirect().room(), "far");
    EXPECT_EQ(rr->redirect().op(), proto::OP_JOIN_RANDOM_ROOM);

    // Following the redirect lands in the same room as the host.
    RawClient there(static_cast<int>(rr->redirect().port()));
    there.Hello();
    there.Send(JoinRoomMsg(rr->redirect().room()));
    auto joined = there.WaitFor(Msg::kJoinedRoom);
    ASSERT_TRUE(joined);
    // Actor ids follow the order of joining: the host is 1, so 2 shows this is the host's room and
    // not a new one.
    EXPECT_EQ(joined->joined_room().actor_id(), 2);
    EXPECT_TRUE(host->WaitFor(Msg::kPlayerEntered));

    // A name held on one node cannot be taken on another.
    auto rival = Connect(b);
    rival->Send(CreateRoomMsg(Keyed("far")));
    auto e = rival->WaitFor(Msg::kError);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->error().code(), proto::NAME_TAKEN);
}

TEST_F(MultiNode, LobbyListsShowRoomsOfEveryNode) {
    auto& a = Node("node-a");
    auto& b = Node("node-b");
    auto watcher = Connect(b);
    watcher->Send(JoinLobbyMsg());
    ASSERT_TRUE(watcher->WaitFor(Msg::kJoinedLobby));
    auto host = Connect(a);
    host->Send(CreateRoomMsg(Keyed("listed")));
    ASSERT_TRUE(host->WaitFor(Msg::kJoinedRoom));
    std::optional<Msg> list;
    // Lists sent before the room reached the directory may be empty, so up to 20 waits are allowed
    // for one showing exactly one room.
    for (int i = 0; i < 20 && !(list && list->room_list().rooms_size() == 1); ++i)
        list = watcher->WaitFor(Msg::kRoomList);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->room_list().rooms_size(), 1);
    EXPECT_EQ(list->room_list().rooms(0).name(), "listed");

    // A clean stop withdraws the node's rooms at once.
    a.Stop();
    std::optional<Msg> after;
    for (int i = 0; i < 20 && !(after && after->room_list().rooms_size() == 0); ++i)
        after = watcher->WaitFor(Msg::kRoomList);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->room_list().rooms_size(), 0);
}

TEST_F(MultiNode, RoomsOfANodeThatDiesLeaveTheDirectoryWithinTenSeconds) {
    auto& b = Node("node-b");
    // Node A is a separate teenpatti-server process, killed without a chance to clean up.
    int portA = FreePort();
    pid_t pid = ForkTiedToParent();
    if (pid == 0) {
        std::string p = std::to_string(portA), w = std::to_string(FreePort()), dir = url();
        std::string data = ::testing::TempDir() + "node-a-data";
        execl(TP_SERVER_BIN, TP_SERVER_BIN, "--relay-port", p.c_str(), "--web-port", w.c_str(),
              "--host", "127.0.0.1", "--directory", dir.c_str(), "--node-id", "node-a",
              "--data-dir", data.c_str(), "--quiet", static_cast<char*>(nullptr));
        // Reached only when execl fails; _exit ends the child without running the test process's
        // exit handlers in it.
        _exit(127);
    }
    ASSERT_TRUE(WaitPort(portA, 10));
    RawClient host(portA);
    host.Hello();
    host.Send(CreateRoomMsg(Keyed("doomed")));
    ASSERT_TRUE(host.WaitFor(Msg::kJoinedRoom));
    auto probe = Connect(b);
    probe->Send(JoinRoomMsg("doomed"));
    // The redirect proves the room was in the directory before the kill; otherwise a later
    // ROOM_NOT_FOUND would prove nothing.
    ASSERT_TRUE(probe->WaitFor(Msg::kRedirect));

    kill(pid, SIGKILL);
    // Reaps the child, so the ten seconds start once the process is really gone.
    waitpid(pid, nullptr, 0);
    auto killed = std::chrono::steady_clock::now();
    bool gone = false;
    // A redirect means the entry is still there, so the probe asks again. The time is checked only
    // before each try: one begun at 9.9 s may wait until about 10.9 s and still count.
    while (!gone && std::chrono::steady_clock::now() - killed < std::chrono::seconds(10)) {
        probe->Send(JoinRoomMsg("doomed"));
        auto m = probe->Next(1.0);
        gone = m && m->has_error() && m->error().code() == proto::ROOM_NOT_FOUND;
        if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_TRUE(gone) << "the dead node's room is still in the directory";
}

}  // namespace
}  // namespace tp::test

// The client library across two relay nodes sharing a Redis directory: a join of a room held
// by the other node follows the redirect without the game noticing.
#include "NetHarness.h"
#include "server/relay/RelayServer.h"
#include "support/TestPorts.h"
#include "support/TestRelay.h"

namespace tp::test {
namespace {

std::unique_ptr<server::RelayServer> StartNode(const std::string& id, const std::string& url) {
    server::RelayConfig c = TestRelayConfig();
    c.nodeId = id;
    c.directory = url;
    auto s = std::make_unique<server::RelayServer>(c);
    s->Start();
    return s;
}

TEST(NetClientMultiNode, JoinsOnAnotherNodeFollowTheRedirect) {
    RedisProcess redis;
    if (!redis.ok()) GTEST_SKIP() << "redis-server not available";
    auto a = StartNode("node-a", redis.url());
    auto b = StartNode("node-b", redis.url());
    {
        GameClient host("host"), byName("byname"), random("random");
        ASSERT_TRUE(host.ConnectTo(a->port()));
        RoomOptions o;
        o.maxPlayers = 5;
        o.customProperties = {{"Joker4", 1}};
        o.lobbyProperties = {"Joker4", "ai"};
        host.Run([&](Client& c) { return c.JoinLobby("FriendsLobby") && true; });
        ASSERT_TRUE(host.log.Wait("JoinedLobby"));
        host.Run([&](Client& c) { return c.CreateRoom("", o); });
        ASSERT_TRUE(host.log.Wait("JoinedRoom"));
        std::string name = host.Run([](Client& c) { return c.CurrentRoom()->name; });
        host.MakeTable();

        ASSERT_TRUE(byName.ConnectTo(b->port()));
        byName.Run([&](Client& c) { return c.JoinRoom(name); });
        ASSERT_TRUE(byName.log.Wait("JoinedRoom"));
        EXPECT_EQ(byName.Run([](Client& c) { return c.LocalActorId(); }), 2);

        ASSERT_TRUE(random.ConnectTo(b->port()));
        random.Run([](Client& c) { return c.JoinLobby("FriendsLobby"); });
        ASSERT_TRUE(random.log.Wait("JoinedLobby"));
        random.Run([](Client& c) { return c.JoinRandomRoom({{"Joker4", 1}}, 5); });
        ASSERT_TRUE(random.log.Wait("JoinedRoom"));
        random.MakeTable();
        // One connected-to-master per connection the game asked for: the hand-over is silent.
        EXPECT_EQ(random.log.All("ConnectedToMaster").size(), 1u);
        EXPECT_EQ(random.log.All("JoinedLobby").size(), 1u);
        ASSERT_TRUE(host.log.Wait("PlayerEntered:3:random"));
        host.Run([](Client&) {
            GameObject::Find("table")->GetComponent<NetworkView>()->RPC("chaal_done",
                                                                        RpcTarget::Others, 3.0f);
            return 0;
        });
        EXPECT_TRUE(random.log.Wait("rpc @4 chaal_done(3) from 1"));

        // A failed random join on the redirected node reports the random join's failure.
        GameClient late("late");
        ASSERT_TRUE(late.ConnectTo(b->port()));
        late.Run([](Client& c) { return c.JoinRandomRoom({{"Muflis2", 1}}, 5); });
        EXPECT_TRUE(late.log.Wait("JoinRandomFailed:no match"));
    }
    a->Stop();
    b->Stop();
}

}  // namespace
}  // namespace tp::test

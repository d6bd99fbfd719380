// An in-process relay on a free loopback port, and builders for client messages.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "server/relay/RelayServer.h"
#include "support/RawClient.h"
#include "support/TestRelay.h"

namespace tp::test {

using Msg = proto::ServerMessage;
using Out = proto::ClientMessage;

inline proto::Property IntProp(const std::string& key, int v) {
    proto::Property p;
    p.set_key(key);
    p.mutable_value()->set_i(v);
    return p;
}

// Only the name comes first, so RoomSetup{"r"} names a room and leaves the rest at the defaults:
// five seats, open and visible. An empty name asks the server to assign one.
struct RoomSetup {
    std::string name;
    std::string lobby = "FriendsLobby";
    unsigned maxPlayers = 5;
    bool open = true;
    bool visible = true;
    std::vector<proto::Property> props;
    std::vector<std::string> lobbyProps;
};

// The lobbyProps are keys only; their values travel in the custom props. A key listed without a
// matching prop is still sent.
inline Out CreateRoomMsg(const RoomSetup& s) {
    Out m;
    auto* c = m.mutable_create_room();
    c->set_name(s.name);
    c->set_lobby(s.lobby);
    auto* o = c->mutable_options();
    o->set_max_players(s.maxPlayers);
    o->set_is_open(s.open);
    o->set_is_visible(s.visible);
    for (auto& p : s.props) *o->add_custom_props() = p;
    for (auto& k : s.lobbyProps) o->add_lobby_props(k);
    return m;
}
inline Out JoinRoomMsg(const std::string& name) {
    Out m;
    m.mutable_join_room()->set_name(name);
    return m;
}
// An expected maximum of 0 matches rooms of any size; any other number must equal the room's own
// maximum.
inline Out JoinRandomMsg(std::vector<proto::Property> expected, unsigned maxPlayers,
                         const std::string& lobby = "FriendsLobby") {
    Out m;
    auto* j = m.mutable_join_random_room();
    for (auto& p : expected) *j->add_expected_props() = p;
    j->set_expected_max_players(maxPlayers);
    j->set_lobby(lobby);
    return m;
}
inline Out JoinLobbyMsg(const std::string& lobby = "FriendsLobby") {
    Out m;
    m.mutable_join_lobby()->set_lobby(lobby);
    return m;
}
// There is no field to set, so the mutable call alone marks leave_room as present. Without it the
// message would go out empty.
inline Out LeaveRoomMsg() {
    Out m;
    m.mutable_leave_room();
    return m;
}
inline Out SetMasterMsg(int actor) {
    Out m;
    m.mutable_set_master_client()->set_actor_id(actor);
    return m;
}
// The view id must lie in the sender's own range: actor 1 may use 1001 and actor 2 may use 2001,
// but 1002 from actor 2 is refused.
inline Out InstantiateMsg(const std::string& prefab, int viewId) {
    Out m;
    m.mutable_instantiate()->set_prefab(prefab);
    m.mutable_instantiate()->set_view_id(viewId);
    return m;
}
// One integer argument is attached even when the caller gives none, so receivers can read args(0).
inline Out RpcMsg(int viewId, const std::string& op, proto::Target target, int arg = 0) {
    Out m;
    auto* r = m.mutable_remote_call();
    r->set_view_id(viewId);
    r->set_operation(op);
    r->set_target(target);
    r->add_args()->set_i(arg);
    return m;
}

// Each test gets a server of its own, so rooms and names never carry over between tests. Clients
// held as locals in a test body are gone before TearDown stops the server.
class RelayTest : public ::testing::Test {
protected:
    // Runs before the server is built, so an override can still change its settings.
    virtual void Configure(server::RelayConfig&) {}

    void SetUp() override {
        server::RelayConfig c = TestRelayConfig();
        Configure(c);
        server_ = std::make_unique<server::RelayServer>(c);
        server_->Start();
    }
    void TearDown() override { server_->Stop(); }

    // Says hello at once. A test that needs a client without a hello builds a RawClient itself.
    std::unique_ptr<RawClient> Connect(const std::string& nick = "",
                                       const std::string& version = "0.1") {
        auto c = std::make_unique<RawClient>(server_->port());
        c->Hello(version, nick);
        return c;
    }
    // Creates a room and answers the creator's JoinedRoom.
    Msg Create(RawClient& c, const RoomSetup& setup) {
        c.Send(CreateRoomMsg(setup));
        auto m = c.WaitFor(Msg::kJoinedRoom);
        // This failure does not end the test: the caller gets an empty message whose name reads as
        // "" and whose actor id reads as 0.
        EXPECT_TRUE(m) << "room not created";
        return m ? *m : Msg{};
    }
    Msg Join(RawClient& c, const std::string& name) {
        c.Send(JoinRoomMsg(name));
        auto m = c.WaitFor(Msg::kJoinedRoom);
        EXPECT_TRUE(m) << "room not joined";
        return m ? *m : Msg{};
    }
    // The next error answer's code (OK when none arrives).
    static proto::ErrorCode ErrorOf(RawClient& c) {
        auto m = c.WaitFor(Msg::kError);
        // With no answer, a comparison with a real error code fails instead of reading an empty
        // result.
        return m ? m->error().code() : proto::OK;
    }
    // Two fresh clients in a room of their own still exchange a remote call: the server
    // keeps serving everyone else.
    void ExpectOthersServed() {
        auto a = Connect();
        auto b = Connect();
        // The default setup has no name, so b must take the assigned one from a's answer.
        auto joined = Create(*a, {});
        Join(*b, joined.joined_room().name());
        a->Send(RpcMsg(4, "ping_check", proto::OTHERS, 7));
        auto got = b->WaitFor(Msg::kRemoteCall);
        ASSERT_TRUE(got) << "another client no longer gets its remote calls";
        EXPECT_EQ(got->remote_call().operation(), "ping_check");
        // a created the room, which makes it actor 1.
        EXPECT_EQ(got->remote_call().sender(), 1);
    }

    std::unique_ptr<server::RelayServer> server_;
};

}  // namespace tp::test

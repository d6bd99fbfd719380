// The relay's rules, checked with raw protocol clients against an in-process server.
#include <set>

#include "RelayFixture.h"

namespace tp::test {
namespace {

using RelayRules = RelayTest;

TEST_F(RelayRules, OperationsBeforeHelloAreRefused) {
    // Built directly because Connect would already have said hello.
    RawClient c(server_->port());
    c.Send(JoinLobbyMsg());
    auto e = c.WaitFor(Msg::kError);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->error().code(), proto::WRONG_STATE);
    // The refusal must not cost the client its connection: the same one says hello and repeats the
    // request with success.
    c.Hello();
    c.Send(JoinLobbyMsg());
    EXPECT_TRUE(c.WaitFor(Msg::kJoinedLobby));
}

TEST_F(RelayRules, LobbyMembersGetRoomListsWithOnlyLobbyVisibleProperties) {
    auto watcher = Connect();
    watcher->Send(JoinLobbyMsg());
    ASSERT_TRUE(watcher->WaitFor(Msg::kJoinedLobby));
    auto first = watcher->WaitFor(Msg::kRoomList);
    ASSERT_TRUE(first);
    // The server is new and has no rooms yet, so this empty list is the baseline for the later
    // pushes.
    EXPECT_EQ(first->room_list().rooms_size(), 0);

    auto host = Connect();
    RoomSetup setup;
    setup.name = "t1";
    // The two lists overlap in one key only. "secret" is a property that is not opened to the
    // lobby, and "ai" is opened to the lobby but has no value, so the list must show just
    // Simple11.
    setup.props = {IntProp("Simple11", 1), IntProp("secret", 9)};
    setup.lobbyProps = {"Simple11", "ai"};
    Create(*host, setup);
    RoomSetup hidden;
    hidden.name = "private1";
    hidden.visible = false;
    auto other = Connect();
    Create(*other, hidden);

    // The push arrives without asking; the invisible room never shows.
    std::optional<Msg> list;
    // Empty lists are passed over, and so are waits that bring nothing, but after five tries the
    // loop gives up and the assertions below decide.
    for (int i = 0; i < 5 && (!list || list->room_list().rooms_size() == 0); ++i)
        list = watcher->WaitFor(Msg::kRoomList);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->room_list().rooms_size(), 1);
    const auto& r = list->room_list().rooms(0);
    EXPECT_EQ(r.name(), "t1");
    EXPECT_EQ(r.player_count(), 1u);
    EXPECT_EQ(r.max_players(), 5u);
    ASSERT_EQ(r.props_size(), 1);
    EXPECT_EQ(r.props(0).key(), "Simple11");

    // A player joining changes the count, which is pushed again.
    auto joiner = Connect();
    Join(*joiner, "t1");
    auto again = watcher->WaitFor(Msg::kRoomList);
    ASSERT_TRUE(again);
    ASSERT_EQ(again->room_list().rooms_size(), 1);
    // The creator and the joiner make two.
    EXPECT_EQ(again->room_list().rooms(0).player_count(), 2u);
}

TEST_F(RelayRules, GameVersionPartitionsRoomsAndLobbies) {
    auto a = Connect("", "0.1");
    RoomSetup setup;
    setup.name = "shared-name";
    // The property matches the random search below in key, value and room size, so the version is
    // the only thing that can keep b out.
    setup.props = {IntProp("Joker4", 1)};
    setup.lobbyProps = {"Joker4"};
    Create(*a, setup);

    auto b = Connect("", "0.2");
    // b tries each way to find the room in turn: by name, by random match and through the lobby
    // list. A refused join leaves it free to try the next.
    b->Send(JoinRoomMsg("shared-name"));
    EXPECT_EQ(ErrorOf(*b), proto::ROOM_NOT_FOUND);
    b->Send(JoinRandomMsg({IntProp("Joker4", 1)}, 5));
    EXPECT_EQ(ErrorOf(*b), proto::NO_MATCH);
    b->Send(JoinLobbyMsg());
    auto list = b->WaitFor(Msg::kRoomList);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->room_list().rooms_size(), 0);
    // The same name is free in another version.
    auto created = Create(*b, setup);
    // The created flag shows that b got a new room and was not let into a's room of the same name.
    EXPECT_TRUE(created.joined_room().created());
}

// One room and one random search against it. The room holds fillers + 1 players when the search
// starts.
struct RandomCase {
    const char* what;
    RoomSetup room;
    std::vector<proto::Property> expected;
    unsigned expectedMax;
    int fillers;  // players already in the room besides its creator
    bool joins;
};

// GoogleTest finds this by its name and argument type when it prints a parameter; without it a
// failure would show the struct's raw bytes.
void PrintTo(const RandomCase& c, std::ostream* os) {
    *os << c.what;
}

// Inherits the fixture's SetUp, so every case has a fresh server on which the host's room is the
// only one. A search therefore either finds that room or finds nothing.
class JoinRandom : public RelayTest, public ::testing::WithParamInterface<RandomCase> {};

TEST_P(JoinRandom, PicksOnlyOpenVisibleNotFullMatchingRooms) {
    const auto& tc = GetParam();
    auto host = Connect();
    auto room = Create(*host, tc.room);
    // The clients must stay alive until the search is done, because a client that disconnects
    // leaves its room and frees the seat.
    std::vector<std::unique_ptr<RawClient>> fillers;
    for (int i = 0; i < tc.fillers; ++i) {
        fillers.push_back(Connect());
        Join(*fillers.back(), room.joined_room().name());
    }
    auto seeker = Connect();
    seeker->Send(JoinRandomMsg(tc.expected, tc.expectedMax));
    // Takes whichever message comes next, since the answer may be a join or an error depending on
    // the case. Waiting for one kind would hide a wrong answer of the other kind.
    auto m = seeker->Next();
    ASSERT_TRUE(m);
    if (tc.joins) {
        ASSERT_TRUE(m->has_joined_room()) << tc.what;
        EXPECT_EQ(m->joined_room().name(), room.joined_room().name());
        // A random join must enter the host's room, never make a new one.
        EXPECT_FALSE(m->joined_room().created());
    } else {
        ASSERT_TRUE(m->has_error()) << tc.what;
        EXPECT_EQ(m->error().code(), proto::NO_MATCH) << tc.what;
    }
}

// Builds an unnamed room whose key has the value 1 and is visible to the lobby. The tests read the
// assigned name from the creator's answer.
RoomSetup Keyed(const char* key, unsigned maxPlayers = 5, bool open = true, bool visible = true) {
    RoomSetup s;
    s.maxPlayers = maxPlayers;
    s.open = open;
    s.visible = visible;
    s.props = {IntProp(key, 1)};
    s.lobbyProps = {key, "ai"};
    return s;
}

// Most cases differ from the first in one respect, so a failure points at one rule. The last two
// count seats: with a maximum of 3, the creator and one filler leave a seat for the seeker, while
// two fillers make 3 and leave none. The invisible case searches for the very key the room has, so
// only its visibility can rule it out.
INSTANTIATE_TEST_SUITE_P(
    Cases, JoinRandom,
    ::testing::Values(
        RandomCase{"matching key", Keyed("Simple11"), {IntProp("Simple11", 1)}, 5, 0, true},
        RandomCase{"other key", Keyed("Simple11"), {IntProp("Joker4", 1)}, 5, 0, false},
        RandomCase{"other value", Keyed("Simple11"), {IntProp("Simple11", 2)}, 5, 0, false},
        RandomCase{
            "other max players", Keyed("Simple11", 4), {IntProp("Simple11", 1)}, 5, 0, false},
        RandomCase{"any max players", Keyed("Simple11", 4), {IntProp("Simple11", 1)}, 0, 0, true},
        RandomCase{"closed", Keyed("Simple11", 5, false), {IntProp("Simple11", 1)}, 5, 0, false},
        RandomCase{
            "invisible", Keyed("Private", 5, true, false), {IntProp("Private", 1)}, 5, 0, false},
        RandomCase{"one seat left", Keyed("Hukam9", 3), {IntProp("Hukam9", 1)}, 3, 1, true},
        RandomCase{"full", Keyed("Hukam9", 3), {IntProp("Hukam9", 1)}, 3, 2, false}),
    [](const auto& p) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "matching
        // key" becomes "matching_key". Descriptions must stay distinct after that change, since
        // duplicate names are rejected.
        std::string n = p.param.what;
        for (auto& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(RelayRules, RoomNamesGivenOrAssignedAreUnique) {
    auto a = Connect();
    RoomSetup named;
    named.name = "table";
    Create(*a, named);
    auto b = Connect();
    // a is still connected and in its room, so the name is in use.
    b->Send(CreateRoomMsg(named));
    EXPECT_EQ(ErrorOf(*b), proto::NAME_TAKEN);

    std::set<std::string> names;
    // Keeps all five rooms in existence together. If a creator were dropped, its room would empty
    // and the name could rightly be given out again.
    std::vector<std::unique_ptr<RawClient>> creators;
    for (int i = 0; i < 5; ++i) {
        creators.push_back(Connect());
        names.insert(Create(*creators.back(), {}).joined_room().name());
    }
    EXPECT_EQ(names.size(), 5u);
    // Create returns an empty name when it fails, so this also catches a room that was never made.
    EXPECT_FALSE(names.count(""));
}

TEST_F(RelayRules, ClosedOrFullRoomRefusesJoinByName) {
    auto a = Connect();
    RoomSetup s;
    s.name = "small";
    // The creator alone fills the room, so no further client is needed.
    s.maxPlayers = 1;
    Create(*a, s);
    auto b = Connect();
    b->Send(JoinRoomMsg("small"));
    EXPECT_EQ(ErrorOf(*b), proto::ROOM_FULL);
    RoomSetup closed;
    closed.name = "closed";
    closed.open = false;
    // A third client creates the closed room because a is still in "small" and b has to stay
    // outside for the next joins.
    auto c = Connect();
    Create(*c, closed);
    b->Send(JoinRoomMsg("closed"));
    EXPECT_EQ(ErrorOf(*b), proto::ROOM_CLOSED);
    b->Send(JoinRoomMsg("nowhere"));
    EXPECT_EQ(ErrorOf(*b), proto::ROOM_NOT_FOUND);
}

TEST_F(RelayRules, ActorIdsCountFromOneAndAreNeverReused) {
    auto a = Connect("ann");
    auto joined = Create(*a, RoomSetup{"r"});
    // The first player in a room is its master as well.
    EXPECT_EQ(joined.joined_room().actor_id(), 1);
    EXPECT_EQ(joined.joined_room().master_actor_id(), 1);
    auto b = Connect("bob");
    auto jb = Join(*b, "r");
    EXPECT_EQ(jb.joined_room().actor_id(), 2);
    // The joiner's list includes itself and runs in order of actor id.
    ASSERT_EQ(jb.joined_room().players_size(), 2);
    EXPECT_EQ(jb.joined_room().players(0).nick_name(), "ann");
    EXPECT_EQ(jb.joined_room().players(1).nick_name(), "bob");
    auto entered = a->WaitFor(Msg::kPlayerEntered);
    ASSERT_TRUE(entered);
    EXPECT_EQ(entered->player_entered().player().actor_id(), 2);
    EXPECT_EQ(entered->player_entered().player().nick_name(), "bob");

    b->Send(LeaveRoomMsg());
    // b joins again only after the server has confirmed that it left. a stays throughout, which
    // keeps the room and its actor count alive.
    ASSERT_TRUE(b->WaitFor(Msg::kLeftRoom));
    EXPECT_TRUE(a->WaitFor(Msg::kPlayerLeft));
    auto again = Join(*b, "r");
    // Number 2 is free again but is not given out: the same client comes back as actor 3.
    EXPECT_EQ(again.joined_room().actor_id(), 3);

    // Nick names set in the room reach the others.
    Out nick;
    nick.mutable_set_nick_name()->set_nick_name("bobby");
    b->Send(nick);
    auto changed = a->WaitFor(Msg::kPlayerChanged);
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->player_changed().player().actor_id(), 3);
    EXPECT_EQ(changed->player_changed().player().nick_name(), "bobby");
}

// The actors are numbered in joining order: a is 1, b is 2 and c is 3. The mastership goes from 1
// to 2 when a leaves, to 3 by b's choice, and back to 2 when c disconnects.
TEST_F(RelayRules, LowestPresentActorTakesOverWhenMasterLeaves) {
    auto a = Connect();
    Create(*a, RoomSetup{"m"});
    auto b = Connect();
    Join(*b, "m");
    auto c = Connect();
    Join(*c, "m");
    a->Send(LeaveRoomMsg());
    auto left = c->WaitFor(Msg::kPlayerLeft);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->player_left().actor_id(), 1);
    // The new master is named in the leave message itself.
    EXPECT_EQ(left->player_left().master_actor_id(), 2);

    // Only the master names a new master; the others get an error.
    c->Send(SetMasterMsg(3));
    EXPECT_EQ(ErrorOf(*c), proto::NOT_MASTER);
    // b is the master now, so this is refused for its target: the room has no actor 9.
    b->Send(SetMasterMsg(9));
    EXPECT_EQ(ErrorOf(*b), proto::BAD_REQUEST);
    b->Send(SetMasterMsg(3));
    // The change goes to the old master who asked for it as well as to the new one.
    for (auto* cl : {b.get(), c.get()}) {
        auto m = cl->WaitFor(Msg::kMasterChanged);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->master_changed().master_actor_id(), 3);
    }
    // Disconnecting counts as leaving.
    c.reset();
    auto gone = b->WaitFor(Msg::kPlayerLeft);
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->player_left().master_actor_id(), 2);
}

TEST_F(RelayRules, NetworkedObjectsAreReplayedToLateJoinersAndDieWithTheirOwner) {
    auto a = Connect();
    Create(*a, RoomSetup{"o"});
    auto b = Connect();
    Join(*b, "o");
    a->Send(InstantiateMsg("Player", 1001));
    auto made = b->WaitFor(Msg::kObjectCreated);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->object_created().object().view_id(), 1001);
    EXPECT_EQ(made->object_created().object().owner(), 1);
    b->Send(InstantiateMsg("Player", 2001));
    ASSERT_TRUE(a->WaitFor(Msg::kObjectCreated));
    // Views outside the sender's range or taken are refused.
    b->Send(InstantiateMsg("Player", 1002));
    EXPECT_EQ(ErrorOf(*b), proto::BAD_REQUEST);
    b->Send(InstantiateMsg("Player", 2001));
    EXPECT_EQ(ErrorOf(*b), proto::BAD_REQUEST);

    auto c = Connect();
    auto late = Join(*c, "o");
    // The joiner gets the existing objects inside its join answer, not as separate creation
    // messages.
    ASSERT_EQ(late.joined_room().objects_size(), 2);
    EXPECT_EQ(late.joined_room().objects(0).view_id(), 1001);
    EXPECT_EQ(late.joined_room().objects(1).view_id(), 2001);
    EXPECT_EQ(late.joined_room().objects(1).prefab(), "Player");

    // Destroy reaches the others; an owner leaving takes its objects along.
    Out destroy;
    destroy.mutable_destroy_object()->set_view_id(1001);
    a->Send(destroy);
    auto d = c->WaitFor(Msg::kObjectDestroyed);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->object_destroyed().view_id(), 1001);
    // b owned 2001. c stays in the room, so the room itself outlives b.
    b.reset();
    // Shows that the server has dealt with b's departure. Without this wait the next client might
    // join too early and still find 2001.
    ASSERT_TRUE(c->WaitFor(Msg::kPlayerLeft));
    auto d2 = Connect();
    auto later = Join(*d2, "o");
    // 1001 was destroyed by a and 2001 went with b, so nothing is left to replay.
    EXPECT_EQ(later.joined_room().objects_size(), 0);
}

TEST_F(RelayRules, RemoteCallsReachTheirTargetsWithTheSenderStamped) {
    auto a = Connect();
    Create(*a, RoomSetup{"rpc"});
    auto b = Connect();
    Join(*b, "rpc");
    auto c = Connect();
    Join(*c, "rpc");
    // a was in the room for two arrivals and b for one.
    a->WaitFor(Msg::kPlayerEntered);
    a->WaitFor(Msg::kPlayerEntered);
    b->WaitFor(Msg::kPlayerEntered);

    // To the others (and to all, whose sender ran it locally): never back to the sender.
    b->Send(RpcMsg(4, "chaal_done", proto::OTHERS, 11));
    b->Send(RpcMsg(4, "player_Pack", proto::ALL, 12));
    for (auto* cl : {a.get(), c.get()}) {
        // The two calls must arrive in the order b sent them, to a and c alike.
        auto m1 = cl->WaitFor(Msg::kRemoteCall);
        auto m2 = cl->WaitFor(Msg::kRemoteCall);
        ASSERT_TRUE(m1 && m2);
        EXPECT_EQ(m1->remote_call().operation(), "chaal_done");
        EXPECT_EQ(m1->remote_call().sender(), 2);
        EXPECT_EQ(m1->remote_call().args(0).i(), 11);
        EXPECT_EQ(m2->remote_call().operation(), "player_Pack");
    }
    // b's own call through the server comes back after anything sent to b before it.
    b->Send(RpcMsg(4, "marker", proto::ALL_VIA_SERVER, 13));
    auto back = b->WaitFor(Msg::kRemoteCall);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->remote_call().operation(), "marker") << "a call came back to its sender";
    // Takes the marker out of the way, so that the count of 20 calls below starts level for all
    // three clients.
    for (auto* cl : {a.get(), c.get()}) {
        auto m = cl->WaitFor(Msg::kRemoteCall);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->remote_call().operation(), "marker");
    }

    // Through the server: every client, the sender included, in one order.
    for (int i = 0; i < 10; ++i) {
        // The argument tells who sent a call: a uses 0 to 9 and c uses 100 to 109.
        a->Send(RpcMsg(4, "Check_turn", proto::ALL_VIA_SERVER, i));
        c->Send(RpcMsg(4, "Check_turn", proto::ALL_VIA_SERVER, 100 + i));
    }
    // Holds one list of sender and argument pairs per client. How the calls of a and c interleave
    // is not fixed, so the lists are compared with each other and not with an expected order.
    std::vector<std::vector<std::pair<int, int>>> orders(3);
    RawClient* clients[] = {a.get(), b.get(), c.get()};
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 20; ++i) {
            auto m = clients[k]->WaitFor(Msg::kRemoteCall);
            ASSERT_TRUE(m);
            orders[k].push_back({m->remote_call().sender(), m->remote_call().args(0).i()});
        }
    EXPECT_EQ(orders[0], orders[1]);
    EXPECT_EQ(orders[1], orders[2]);
    // One list is enough, as the three were just compared. A call with argument 7 must carry
    // sender 1, and one with 107 must carry sender 3.
    for (auto& [sender, arg] : orders[0]) EXPECT_EQ(sender, arg < 100 ? 1 : 3);
}

TEST_F(RelayRules, LeavingReturnsToTheMasterSide) {
    auto a = Connect();
    Create(*a, RoomSetup{"back"});
    // a is the only player, so its leaving empties the room.
    a->Send(LeaveRoomMsg());
    ASSERT_TRUE(a->WaitFor(Msg::kLeftRoom));
    // On the master side again: lobby, create and join work.
    a->Send(JoinLobbyMsg());
    EXPECT_TRUE(a->WaitFor(Msg::kJoinedLobby));
    auto again = Create(*a, RoomSetup{"back"});
    // Actor id 1 shows a new room: in a surviving one the count would have gone on to 2.
    EXPECT_EQ(again.joined_room().actor_id(), 1) << "an emptied room is gone; its name is free";
}

}  // namespace
}  // namespace tp::test

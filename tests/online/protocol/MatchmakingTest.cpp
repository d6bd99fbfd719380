// The connection object against a real relay: quick play and the room property scheme,
// private rooms, a friend's room, leaving and switching tables, the connection error panel.
#include <algorithm>

#include "TableHarness.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/net/NetworkView.h"
#include "profile/ProfileKeys.h"
#include "profile/omni.h"

namespace tp::test {
namespace {

using engine::GameObject;
using engine::PlayerPrefs;

bool Listed(TableClient& c, const std::string& room) {
    if (!c.net().roomsList) return false;
    for (auto& r : *c.net().roomsList)
        if (r.name == room) return true;
    return false;
}

class Matchmaking : public TableTest {};

TEST_F(Matchmaking, QuickPlayInJokerAtLevel4SearchesJoker4AndCreatesAVisibleRoom) {
    auto& a = Add("ann");
    ASSERT_TRUE(a.EnterLobby());
    // The guest's first 100000 chips select level 4.
    ASSERT_TRUE(a.QuickPlay(2));
    EXPECT_TRUE(a.log.Has("JoinRandomFailed")) << "no room had space, so one was created";
    EXPECT_TRUE(a.log.Has("CreatedRoom"));
    const std::string room = a.Run([](TableClient& c) {
        EXPECT_EQ(omni::RoomType, 4);
        EXPECT_EQ(c.net().roomchkType, "Joker4");
        const net::RoomInfo* r = c.client().CurrentRoom();
        EXPECT_EQ(r->maxPlayers, 5);
        EXPECT_TRUE(r->isOpen);
        EXPECT_TRUE(r->isVisible);
        EXPECT_EQ(r->customProperties.size(), 1u);
        EXPECT_TRUE(r->customProperties.count("Joker4") &&
                    std::get<int>(r->customProperties.at("Joker4")) == 1);
        EXPECT_EQ(c.net().roomOptions.lobbyProperties, (std::vector<std::string>{"Joker4", "ai"}));
        EXPECT_EQ(omni::temp_room_name, r->name);
        EXPECT_EQ(c.net().currRoomName, r->name);
        // The table control object of the room, with the table's view.
        auto tables = GameObject::FindGameObjectsWithTag("turn");
        EXPECT_EQ(tables.size(), 1u);
        auto* view = tables.empty() ? nullptr : tables[0]->GetComponent<net::NetworkView>();
        EXPECT_TRUE(view && view->viewId() == 4);
        EXPECT_TRUE(c.hub() && c.info());
        EXPECT_TRUE(c.net().ContScript) << "the turn engine of the table";
        return r->name;
    });

    // Other Joker players at level 4 find it until it is full; one at level 1 does not.
    auto& b = Add("bob");
    ASSERT_TRUE(b.EnterLobby());
    ASSERT_TRUE(b.WaitFor([&](TableClient& c) { return Listed(c, room); }));
    ASSERT_TRUE(b.QuickPlay(2));
    EXPECT_EQ(b.Run([](TableClient& c) { return c.room(); }), room);
    EXPECT_FALSE(b.log.Has("CreatedRoom"));
    for (const char* nick : {"cat", "eve", "fay"}) {
        auto& c = Add(nick);
        ASSERT_TRUE(c.EnterLobby());
        ASSERT_TRUE(c.QuickPlay(2));
        EXPECT_EQ(c.Run([](TableClient& t) { return t.room(); }), room) << nick;
    }
    auto& g = Add("gus");
    ASSERT_TRUE(g.EnterLobby());
    ASSERT_TRUE(g.QuickPlay(2));
    EXPECT_TRUE(g.log.Has("CreatedRoom")) << "the only Joker4 room is full";
    const std::string second = g.Run([&](TableClient& c) {
        EXPECT_NE(c.room(), room);
        EXPECT_TRUE(c.client().CurrentRoom()->isVisible);
        EXPECT_TRUE(c.client().CurrentRoom()->customProperties.count("Joker4"));
        return c.room();
    });

    auto& d = Add("dev");
    ASSERT_TRUE(d.EnterLobby());
    ASSERT_TRUE(d.WaitFor([&](TableClient& c) { return Listed(c, second); }));
    d.Run([](TableClient&) {
        PlayerPrefs::SetFloat(keys::kGuestChips, 5000.0f);
        return 0;
    });
    ASSERT_TRUE(d.QuickPlay(2));
    EXPECT_NE(d.Run([](TableClient& c) { return c.room(); }), second);
    EXPECT_EQ(d.Run([](TableClient& c) { return c.net().roomchkType; }), "Joker1");

    // Leaving the table: the view is closed, the table object goes, the lobby is joined again.
    b.Run([](TableClient& c) {
        c.net().change_room(false);
        return 0;
    });
    ASSERT_TRUE(b.WaitFor(
        [](TableClient& c) { return c.client().InsideLobby() && !omni::pun_roomjoined; }));
    EXPECT_TRUE(b.log.Has("OffPlayer()"));
    b.Run([](TableClient& c) {
        EXPECT_TRUE(GameObject::FindGameObjectsWithTag("turn").empty());
        EXPECT_TRUE(omni::temp_room_name.empty());
        EXPECT_FALSE(c.net().ContScript);
        return 0;
    });
}

TEST_F(Matchmaking, APrivateRoomIsNeitherListedNorFoundAndIsJoinedByName) {
    auto& a = Add("ann");
    ASSERT_TRUE(a.EnterLobby());
    a.Run([](TableClient& c) {
        omni::Game_Mode = 1;
        omni::private_GameMode = 10;
        c.net().gameObject().SendMessage("PrivateNowPress");
        return 0;
    });
    ASSERT_TRUE(a.WaitFor([](TableClient& c) { return c.client().InRoom(); }));
    const std::string room = a.Run([](TableClient& c) {
        const net::RoomInfo* r = c.client().CurrentRoom();
        EXPECT_FALSE(r->isVisible);
        EXPECT_EQ(r->maxPlayers, 5);
        EXPECT_EQ(r->customProperties.size(), 1u);
        EXPECT_TRUE(r->customProperties.count("Private"));
        EXPECT_EQ(c.net().roomchkType, "Private");
        return r->name;
    });

    auto& b = Add("bob");
    ASSERT_TRUE(b.EnterLobby());
    // A public room made after it is listed, so the private one had time to be.
    auto& d = Add("dev");
    ASSERT_TRUE(d.EnterLobby());
    ASSERT_TRUE(d.QuickPlay(1));
    const std::string pub = d.Run([](TableClient& c) { return c.room(); });
    ASSERT_TRUE(b.WaitFor([&](TableClient& c) { return Listed(c, pub); }));
    EXPECT_FALSE(b.Run([&](TableClient& c) { return Listed(c, room); }));
    // Quick play finds the public table, never the private one.
    ASSERT_TRUE(b.QuickPlay(1));
    EXPECT_EQ(b.Run([](TableClient& c) { return c.room(); }), pub);

    auto& e = Add("eve");
    ASSERT_TRUE(e.EnterLobby());
    e.Run([&](TableClient& c) {
        omni::temp_join_frnd_room = room;
        omni::frndPrivteReq = 1;
        omni::privatTVal = 3.0f;
        omni::Game_Mode = 1;
        c.net().join_room();
        return 0;
    });
    ASSERT_TRUE(e.WaitFor([](TableClient&) { return omni::pun_roomjoined; }));
    e.Run([&](TableClient& c) {
        EXPECT_EQ(c.room(), room);
        EXPECT_EQ(omni::private_GameMode, 10);
        return 0;
    });
}

TEST_F(Matchmaking, AFriendsPublicRoomIsJoinedOnceOrRefusedForTooFewChips) {
    auto& a = Add("ann");
    ASSERT_TRUE(a.EnterLobby());
    ASSERT_TRUE(a.QuickPlay(1));
    const std::string room = a.Run([](TableClient& c) { return c.room(); });
    // An invitation to the room at level 4 (least 750 chips) and one that claims level 9
    // (least 160000); both followers hold the guest's 100000.
    auto follow = [&](TableClient& c, int level) {
        c.Run([&](TableClient& t) {
            omni::RoomType = 11;
            omni::temp_join_frnd_room = room;
            omni::frndPrivteReq = 0;
            omni::simpleRoomVal = level;
            t.net().join_room();
            return 0;
        });
    };
    auto& b = Add("bob");
    auto& d = Add("dev");
    ASSERT_TRUE(b.EnterLobby());
    ASSERT_TRUE(d.EnterLobby());
    follow(b, 4);
    follow(d, 9);

    ASSERT_TRUE(b.WaitFor([](TableClient&) { return omni::pun_roomjoined; }));
    EXPECT_TRUE(d.log.Has("ShowChipsError()"));
    // Past the second attempt's wait (1 s after the first) on the game clock; a second
    // request would have gone out before the marker and been answered before it.
    ASSERT_TRUE(b.PassGame(1.5));
    ASSERT_TRUE(Marker(b, {&b}));
    EXPECT_EQ(b.log.Count("JoinedRoom"), 1);
    EXPECT_FALSE(b.log.Has("JoinRoomFailed")) << "no second request";
    EXPECT_FALSE(b.log.Has("ShowChipsError()"));
    b.Run([&](TableClient& c) {
        EXPECT_EQ(c.room(), room);
        EXPECT_EQ(omni::RoomType, 4) << "the friend's level";
        EXPECT_EQ(omni::BootAmount, 750.0f);
        return 0;
    });
    EXPECT_FALSE(d.log.Has("JoinedRoom"));
    EXPECT_EQ(d.Run([](TableClient&) { return omni::RoomType; }), 11)
        << "a refused entry changes no level";
}

TEST_F(Matchmaking, ASwitchWithOnlyTheCurrentRoomFallsBackToQuickPlay) {
    auto& b = Add("bob");
    ASSERT_TRUE(b.EnterLobby());
    ASSERT_TRUE(b.QuickPlay(1));
    const std::string room = b.Run([](TableClient& c) { return c.room(); });

    auto& a = Add("ann");
    ASSERT_TRUE(a.EnterLobby());
    ASSERT_TRUE(a.WaitFor([&](TableClient& c) { return Listed(c, room); }));
    ASSERT_TRUE(a.QuickPlay(1));
    ASSERT_EQ(a.Run([](TableClient& c) { return c.room(); }), room);

    a.Run([](TableClient& c) {
        c.net().change_room(true);
        return 0;
    });
    ASSERT_TRUE(a.WaitFor(
        [](TableClient& c) { return c.log.Count("JoinedRoom") == 2 && c.client().InRoom(); }));
    a.Run([&](TableClient& c) {
        EXPECT_FALSE(c.net().isFindTable) << "the list held only the current room";
        EXPECT_TRUE(c.net().CallFromSwitch);
        // The quick play after the lobby found the only room of the key: the same table.
        EXPECT_EQ(c.room(), room);
        EXPECT_EQ(GameObject::FindGameObjectsWithTag("turn").size(), 1u);
        return 0;
    });
    EXPECT_EQ(a.log.Count("JoinedLobby"), 2);
}

TEST_F(Matchmaking, ASwitchJoinsTheOtherRoomOnceBackInTheLobby) {
    auto& b = Add("bob");
    ASSERT_TRUE(b.EnterLobby());
    ASSERT_TRUE(b.QuickPlay(1));
    const std::string first = b.Run([](TableClient& c) { return c.room(); });
    // A second room with the same key (quick play would join the first).
    auto& d = Add("dev");
    ASSERT_TRUE(d.EnterLobby());
    d.Run([](TableClient& c) {
        omni::Game_Mode = 1;
        c.net().SetCustomRoom();
        return c.client().CreateRoom("", c.net().roomOptions, "FriendsLobby");
    });
    ASSERT_TRUE(d.WaitFor([](TableClient& c) { return c.client().InRoom(); }));
    const std::string second = d.Run([](TableClient& c) { return c.room(); });

    auto& a = Add("ann");
    ASSERT_TRUE(a.EnterLobby());
    ASSERT_TRUE(a.WaitFor([&](TableClient& c) { return Listed(c, first) && Listed(c, second); }));
    ASSERT_TRUE(a.QuickPlay(1));
    const std::string from = a.Run([](TableClient& c) { return c.room(); });
    const std::string to = from == first ? second : first;

    a.Run([](TableClient& c) {
        c.net().change_room(true);
        return 0;
    });
    ASSERT_TRUE(a.WaitFor(
        [](TableClient& c) { return c.log.Count("JoinedRoom") == 2 && c.client().InRoom(); }));
    a.Run([&](TableClient& c) {
        EXPECT_TRUE(c.net().isFindTable);
        EXPECT_EQ(c.room(), to);
        EXPECT_EQ(c.net().currRoomName, to);
        return 0;
    });
    EXPECT_FALSE(a.log.Has("JoinRoomFailed")) << "the join waited for the leave to finish";
    EXPECT_FALSE(a.log.Has("JoinRandomFailed"));
    // The found room is joined from the lobby, after the leave: a failed join leaves the
    // client where the next search can start.
    std::vector<std::string> rooms;
    for (auto& line : a.log.Lines())
        if (line == "JoinedRoom" || line == "LeftRoom" || line == "JoinedLobby")
            rooms.push_back(line);
    EXPECT_EQ(rooms, (std::vector<std::string>{"JoinedLobby", "JoinedRoom", "LeftRoom",
                                               "JoinedLobby", "JoinedRoom"}));
}

TEST_F(Matchmaking, TheErrorButtonRetriesFirstAndGoesOfflineSecond) {
    ports_.relay = ClosedPort();
    auto& a = Add("ann");
    // Past the start's own connection attempt.
    a.WaitFor([](TableClient&) { return engine::Engine::Current()->gameTime() > 3.5; });
    a.Run([](TableClient& c) {
        c.net().ClickGuest();
        return 0;
    });
    auto errorShowing = [](TableClient& c) { return c.Obj("ErrorMsgUi")->activeSelf(); };
    ASSERT_TRUE(a.WaitFor(errorShowing)) << "a refused connection shows the panel";

    a.Run([](TableClient& c) {
        c.net().ConnectionErrorMsg();
        EXPECT_FALSE(c.Obj("ErrorMsgUi")->activeSelf());
        return 0;
    });
    ASSERT_TRUE(a.WaitFor(errorShowing)) << "the first press connected again, and failed again";
    EXPECT_FALSE(a.log.Has("OffMenuBtn()"));
    EXPECT_TRUE(a.Run([](TableClient&) { return omni::isNotConnected; }));

    a.Run([](TableClient& c) {
        c.net().ConnectionErrorMsg();
        return 0;
    });
    EXPECT_TRUE(a.log.Has("OffMenuBtn()")) << "the second press enters offline mode";
    // Long past any retry on the game clock, and no connection under way.
    ASSERT_TRUE(a.PassGame(10.0));
    a.Run([](TableClient& c) {
        EXPECT_EQ(c.client().State(), net::ClientState::Disconnected);
        EXPECT_TRUE(c.net().nowDisServer);
        EXPECT_FALSE(c.Obj("ErrorMsgUi")->activeSelf());
        EXPECT_FALSE(omni::pun_connected);
        return 0;
    });
}

}  // namespace
}  // namespace tp::test

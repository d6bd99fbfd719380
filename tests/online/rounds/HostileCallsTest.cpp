// A hostile raw client at a table of three honest clients on a real relay: it sends the calls
// a peer must not be able to run (local operations of the seats and the table, the master's
// calls, other players' acts, amounts that are no chip amounts). The honest clients drop and
// count every one of them, nothing of theirs changes, and their round ends with the chips
// they brought.
#include <cmath>
#include <limits>
#include <map>

#include "support/RawClient.h"
#include "support/RoundHarness.h"
#include "online/ListText.h"
#include "online/TableLists.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/net/NetworkView.h"
#include "profile/Profile.h"

namespace tp::rounds {
namespace {

using Move = OnlineBot::Move;
using Verdict = engine::RemoteVerdict;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kHuge = 3.4e38f;

proto::Value F(float f) {
    proto::Value v;
    v.set_f(f);
    return v;
}
proto::Value I(int i) {
    proto::Value v;
    v.set_i(i);
    return v;
}
proto::Value S(std::string s) {
    proto::Value v;
    v.set_s(std::move(s));
    return v;
}
proto::Value P(int actor) {
    proto::Value v;
    v.set_player(actor);
    return v;
}

struct HostileCall {
    int view;
    std::string op;
    std::vector<proto::Value> args;
    Verdict expected;  // what every honest client makes of it
};

// What an honest client holds that a peer must not touch.
struct Holdings {
    float stored = 0;  // the balance in the preference store
    float atTable = 0;  // the seat's Total_cash
    float pot = 0;
    bool seated = false;
    bool packed = false;
    bool inRoom = false;
    int master = 0;
    net::DroppedCalls dropped;
};

Holdings Take(RoundClient& c) {
    return c.Run([](RoundClient& r) {
        Holdings h;
        h.stored = r.Balance();
        auto* turn = r.turn();
        auto* seat = r.seat();
        h.atTable = seat ? seat->Total_cash : -1.0f;
        h.pot = turn ? turn->boot_amount : -1.0f;
        h.seated = turn && turn->my_playerObj;
        h.packed = turn && (turn->i_Pack || turn->Count_P_pack > 0);
        h.inRoom = r.client().InRoom();
        h.master = r.client().MasterClientId();
        h.dropped = r.client().Dropped();
        return h;
    });
}

class HostileCalls : public RoundTest {
protected:
    HostileCalls() { speed_ = 4.0; }  // the held first turn outlasts the volley by far
};

TEST_F(HostileCalls, PeersCannotRunLocalOperationsOrActForOthersAndTheRoundGoesOn) {
    // The bots wait at their turns until the volley is over; then two pack and the third
    // takes the pot.
    auto hold = std::make_shared<std::atomic<bool>>(true);
    std::vector<RoundClient*> honest{&Join("ann"), &Join("bob"), &Join("cat")};
    for (size_t i = 0; i < honest.size(); ++i)
        honest[i]->Run([hold, pack = i < 2](RoundClient& r) {
            r.bot().onTurn = [hold, pack](OnlineBot&) {
                return *hold ? Move::Think : pack ? Move::Pack : Move::Chaal;
            };
            return 0;
        });
    RoundClient& ann = *honest[0];
    RoundClient& bob = *honest[1];
    const std::string room = ann.Run([](RoundClient& r) { return r.client().CurrentRoom()->name; });

    test::RawClient hostile(ports_.relay);
    hostile.Hello("0.1", "mallory");
    proto::ClientMessage join;
    join.mutable_join_room()->set_name(room);
    hostile.Send(join);
    auto joined = hostile.WaitFor(test::RawClient::Msg::kJoinedRoom, 5.0);
    ASSERT_TRUE(joined) << "the hostile client could not join " << room;
    const int me = joined->joined_room().actor_id();

    // The boot is in every pot: from here only the held turns would move chips.
    for (auto* c : honest)
        ASSERT_TRUE(c->WaitFor([](RoundClient& r) { return r.turn() && r.turn()->is_start; }, 30.0))
            << c->nick << " saw no boot";
    std::map<int, int> seatViews;  // owner -> seat object's view
    for (auto* c : honest)
        seatViews[c->actor] = c->Run(
            [](RoundClient& r) { return r.seat()->gameObject().GetComponent<net::NetworkView>()->viewId(); });
    std::vector<Holdings> before;
    for (auto* c : honest) before.push_back(Take(*c));
    for (auto& h : before) ASSERT_EQ(h.dropped.Refused(), 0u) << "honest traffic was refused";

    const int table = 4;
    const int a = ann.actor;
    const int b = bob.actor;
    FloatList record{kNaN, 1, 1, kInf, 2, 3};
    std::vector<HostileCall> calls;
    for (auto [owner, view] : seatViews) {
        calls.push_back({view, "WonNow", {F(777777), I(0)}, Verdict::NotRemote});
        calls.push_back({view, "CheckCash", {F(kNaN)}, Verdict::NotRemote});
        calls.push_back({view, "CheckCash", {F(kHuge)}, Verdict::NotRemote});
        calls.push_back({view, "CheckCash", {F(55555)}, Verdict::NotRemote});
        calls.push_back({view, "packPNow", {}, Verdict::NotRemote});
        calls.push_back({view, "updateBootAmt", {F(kHuge)}, Verdict::NotRemote});
        calls.push_back({view, "DestoryObj", {}, Verdict::NotRemote});
        calls.push_back({view, "CheckTurn", {I(owner)}, Verdict::WrongSender});
    }
    const std::vector<HostileCall> onTable = {
        // Local operations of the table's parts.
        {table, "LeaveRoomForce", {}, Verdict::NotRemote},
        {table, "ForceLeaveRoom", {}, Verdict::NotRemote},
        {table, "ForceSwtichTable", {}, Verdict::NotRemote},
        {table, "PlayerIdNew", {P(me)}, Verdict::NotRemote},
        {table, "StartAgain", {}, Verdict::NotRemote},
        {table, "chkBootAmt", {F(1e9f)}, Verdict::NotRemote},
        {table, "Player_Won", {I(me), I(0)}, Verdict::NotRemote},
        {table, "myWonmsg", {F(1e9f)}, Verdict::NotRemote},
        {table, "MasterNow_C", {}, Verdict::NotRemote},
        {table, "MasterShift", {}, Verdict::NotRemote},
        {table, "CheckPInRound", {}, Verdict::NotRemote},
        {table, "Shuffle_cards", {}, Verdict::NotRemote},
        {table, "CheckWonPlayers", {}, Verdict::NotRemote},
        {table, "ChangeMaster", {I(0)}, Verdict::NotRemote},
        {table, "SendMyInfo", {F(1), F(1), F(1), F(1)}, Verdict::NotRemote},
        // The master's calls.
        {table, "Check_turn", {P(a), I(0)}, Verdict::WrongSender},
        {table, "ResetNow", {P(a)}, Verdict::WrongSender},
        {table, "assign_Cards", {S(SenterlizeList(IntList{12, 12, 12, 1, 2, 3, 3})), P(me)},
         Verdict::WrongSender},
        {table, "stopTurn", {}, Verdict::WrongSender},
        // Other players' acts.
        {table, "player_Pack", {P(a)}, Verdict::WrongSender},
        {table, "Other_seeCard", {P(a)}, Verdict::WrongSender},
        {table, "WatchingPlayer", {P(a)}, Verdict::WrongSender},
        {table, "side_Show", {P(a), P(b), F(10)}, Verdict::WrongSender},
        {table, "ShowSide", {P(a), P(b)}, Verdict::WrongSender},
        {table, "ChkInfOther", {P(a), S(SenterlizeList(record))}, Verdict::WrongSender},
        {table, "ReceivedMsg", {P(a), S("I fold, take my chips")}, Verdict::WrongSender},
        {table, "Gift_Received", {P(a), P(b), I(1)}, Verdict::WrongSender},
        // Amounts that are no chip amounts of this table.
        {table, "chaal_done", {F(kNaN)}, Verdict::BadValues},
        {table, "chaal_done", {F(kInf)}, Verdict::BadValues},
        {table, "chaal_done", {F(kHuge)}, Verdict::BadValues},
        {table, "chaal_done", {F(-5)}, Verdict::BadValues},
        {table, "chaal_done", {F(10000000)}, Verdict::BadValues},
        {table, "side_Show", {P(a), P(me), F(kHuge)}, Verdict::BadValues},
        {table, "ShowCardsSab", {F(kNaN)}, Verdict::BadValues},
        {table, "chaal_done", {S("ten")}, Verdict::BadValues},
    };
    calls.insert(calls.end(), onTable.begin(), onTable.end());

    net::DroppedCalls expected;
    for (const auto& c : calls) {
        proto::ClientMessage m;
        auto* r = m.mutable_remote_call();
        r->set_view_id(c.view);
        r->set_operation(c.op);
        r->set_target(proto::OTHERS);
        for (const auto& v : c.args) *r->add_args() = v;
        hostile.Send(m);
        expected.notRemote += c.expected == Verdict::NotRemote;
        expected.wrongSender += c.expected == Verdict::WrongSender;
        expected.badValues += c.expected == Verdict::BadValues;
    }

    // Last, a chat line in its own name, which it may send: once it shows, every call before
    // it has landed (they come in order).
    proto::ClientMessage marker;
    auto* chat = marker.mutable_remote_call();
    chat->set_view_id(table);
    chat->set_operation("ReceivedMsg");
    chat->set_target(proto::OTHERS);
    *chat->add_args() = P(me);
    *chat->add_args() = S("that was all");
    hostile.Send(marker);
    for (size_t i = 0; i < honest.size(); ++i) {
        ASSERT_TRUE(honest[i]->WaitFor(
            [](RoundClient& r) { return r.log.Count("Msg that was all") == 1; }, 10.0))
            << honest[i]->nick << " did not hear the hostile client's last call";
        const Holdings now = Take(*honest[i]);
        SCOPED_TRACE(honest[i]->nick);
        EXPECT_EQ(now.dropped.notRemote - before[i].dropped.notRemote, expected.notRemote);
        EXPECT_EQ(now.dropped.wrongSender - before[i].dropped.wrongSender, expected.wrongSender);
        EXPECT_EQ(now.dropped.badValues - before[i].dropped.badValues, expected.badValues);
        EXPECT_EQ(now.stored, before[i].stored);
        EXPECT_EQ(now.atTable, before[i].atTable);
        EXPECT_EQ(now.pot, before[i].pot);
        EXPECT_TRUE(now.seated && now.inRoom) << "seat or room lost";
        EXPECT_FALSE(now.packed);
        EXPECT_EQ(now.master, before[i].master);
    }

    // Released, the bots play the round out; the chips they brought are all still there.
    *hold = false;
    for (auto* c : honest)
        ASSERT_TRUE(c->WaitFor([](RoundClient& r) { return r.log.Count("Result") >= 1; }, 60.0))
            << c->nick << " saw no result";
    ASSERT_TRUE(ann.WaitFor([](RoundClient& r) { return !r.turn()->isStartNow; }, 30.0));
    EXPECT_FLOAT_EQ(TotalChips(), 3.0f * kStartChips);
    for (auto* c : honest) {
        const float stored = c->Run([](RoundClient& r) { return r.Balance(); });
        EXPECT_TRUE(std::isfinite(stored) && stored >= 0.0f && stored < kChipCeiling) << c->nick;
        EXPECT_EQ(c->log.Count("WatchingPlayer"), 0) << c->nick << " lost a player to the volley";
    }
}

}  // namespace
}  // namespace tp::rounds

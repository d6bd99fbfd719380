// A hostile raw client at a table of three honest clients on a real relay: it sends the calls
// a peer must not be able to run (local operations of the seats and the table, the master's
// calls, other players' acts, amounts that are no chip amounts). The honest clients drop and
// count every one of them, nothing of theirs changes, and their round ends with the chips
// they brought.
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <set>

#include "online/ListText.h"
#include "online/OtherPlayerInfo.h"
#include "online/PeerValues.h"
#include "online/TableLists.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/net/NetworkView.h"
#include "profile/Profile.h"
#include "support/RawClient.h"
#include "support/RoundHarness.h"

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
    float stored = 0;   // the balance in the preference store
    float atTable = 0;  // the seat's Total_cash
    float pot = 0;
    bool seated = false;
    bool packed = false;
    bool inRoom = false;
    int master = 0;
    net::DroppedCalls dropped;
};

// The player cards show amounts and counts, never what a float turns into at worst.
void ExpectSaneRecords(RoundClient& r) {
    auto* info = r.turn()->gameObject().GetComponent<OtherPlayerInfo>();
    for (const auto* record :
         {&info->OPlayer1, &info->OPlayer2, &info->OPlayer3, &info->OPlayer4, &info->UPlayer})
        for (size_t k = 2; k < record->size(); ++k) {
            const std::string& t = (*record)[k];
            bool sane = !t.empty() && t[0] != '-';
            for (const char* worst : {"NaN", "nan", "Infinity", "inf"})
                sane = sane && t.find(worst) == std::string::npos;
            EXPECT_TRUE(sane) << "record entry " << k << ": " << t;
        }
}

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

    // Three honest clients at one table, whose bots wait at their turns while hold is set (then
    // two pack and the third takes the pot), and the hostile client in their room once the
    // boot is in every pot.
    void SitDownWithHostile() {
        for (const char* nick : {"ann", "bob", "cat"}) honest_.push_back(&Join(nick));
        for (size_t i = 0; i < honest_.size(); ++i)
            honest_[i]->Run([hold = hold_, pack = i < 2](RoundClient& r) {
                r.bot().onTurn = [hold, pack](OnlineBot&) {
                    return *hold ? Move::Think : pack ? Move::Pack : Move::Chaal;
                };
                return 0;
            });
        const std::string room =
            honest_[0]->Run([](RoundClient& r) { return r.client().CurrentRoom()->name; });
        hostile_ = std::make_unique<test::RawClient>(ports_.relay);
        hostile_->Hello("0.1", "mallory");
        proto::ClientMessage join;
        join.mutable_join_room()->set_name(room);
        hostile_->Send(join);
        auto joined = hostile_->WaitFor(test::RawClient::Msg::kJoinedRoom, 5.0);
        ASSERT_TRUE(joined) << "the hostile client could not join " << room;
        me_ = joined->joined_room().actor_id();
        for (auto* c : honest_)
            ASSERT_TRUE(
                c->WaitFor([](RoundClient& r) { return r.turn() && r.turn()->is_start; }, 30.0))
                << c->nick << " saw no boot";
        for (auto* c : honest_)
            seatViews_[c->actor] = c->Run([](RoundClient& r) {
                return r.seat()->gameObject().GetComponent<net::NetworkView>()->viewId();
            });
    }

    void Call(int view, const std::string& op, const std::vector<proto::Value>& args) {
        proto::ClientMessage m;
        auto* r = m.mutable_remote_call();
        r->set_view_id(view);
        r->set_operation(op);
        r->set_target(proto::OTHERS);
        for (const auto& v : args) *r->add_args() = v;
        hostile_->Send(m);
    }

    // A gift to itself, which the hostile client may send: once a client shows it, every call
    // sent before it has landed there (they come in order). Its number must be a catalogue
    // gift the fuzz pool cannot make.
    void Marker(int gift) { Call(kTableView, "Gift_Received", {P(me_), P(me_), I(gift)}); }
    bool SawMarker(RoundClient& c, int gift) {
        const std::string line =
            "Gift " + std::to_string(me_) + " " + std::to_string(me_) + " " + std::to_string(gift);
        return c.WaitFor([line](RoundClient& r) { return r.log.Count(line) == 1; }, 10.0);
    }

    // Released, the bots play the round out with the chips they brought.
    void PlayTheRoundOut() {
        *hold_ = false;
        for (auto* c : honest_)
            ASSERT_TRUE(c->WaitFor([](RoundClient& r) { return r.log.Count("Result") >= 1; }, 60.0))
                << c->nick << " saw no result";
        ASSERT_TRUE(
            honest_[0]->WaitFor([](RoundClient& r) { return !r.turn()->isStartNow; }, 30.0));
        EXPECT_FLOAT_EQ(TotalChips(), 3.0f * kStartChips);
        for (auto* c : honest_) {
            const float stored = c->Run([](RoundClient& r) { return r.Balance(); });
            EXPECT_TRUE(std::isfinite(stored) && stored >= 0.0f && stored < kChipCeiling)
                << c->nick;
            EXPECT_EQ(c->log.Count("WatchingPlayer"), 0) << c->nick << " lost a player";
        }
    }

    static constexpr int kTableView = 4;
    std::shared_ptr<std::atomic<bool>> hold_ = std::make_shared<std::atomic<bool>>(true);
    std::vector<RoundClient*> honest_;
    std::unique_ptr<test::RawClient> hostile_;
    int me_ = 0;
    std::map<int, int> seatViews_;  // owner -> seat object's view
};

TEST_F(HostileCalls, PeersCannotRunLocalOperationsOrActForOthersAndTheRoundGoesOn) {
    ASSERT_NO_FATAL_FAILURE(SitDownWithHostile());
    RoundClient& ann = *honest_[0];
    RoundClient& bob = *honest_[1];
    const int me = me_;
    std::vector<Holdings> before;
    for (auto* c : honest_) before.push_back(Take(*c));
    for (auto& h : before) ASSERT_EQ(h.dropped.Refused(), 0u) << "honest traffic was refused";

    const int table = kTableView;
    const int a = ann.actor;
    const int b = bob.actor;
    FloatList record{kNaN, 1, 1, kInf, 2, 3};
    std::vector<HostileCall> calls;
    for (auto [owner, view] : seatViews_) {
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
        {table,
         "assign_Cards",
         {S(SenterlizeList(IntList{12, 12, 12, 1, 2, 3, 3})), P(me)},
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
        // Gift numbers outside the catalogue, in the sender's own name.
        {table, "Gift_Received", {P(me), P(me), I(0)}, Verdict::BadValues},
        {table, "Gift_Received", {P(me), P(me), I(14)}, Verdict::BadValues},
        {table, "Gift_Received", {P(me), P(me), F(3)}, Verdict::BadValues},
        // In its own name, but no record: the list reader refuses it.
        {table,
         "ChkInfOther",
         {P(me), S(SenterlizeList(FloatList{kNaN, 1, 1, kInf, 2, 3}))},
         Verdict::Delivered},
    };
    calls.insert(calls.end(), onTable.begin(), onTable.end());

    net::DroppedCalls expected;
    for (const auto& c : calls) {
        Call(c.view, c.op, c.args);
        expected.notRemote += c.expected == Verdict::NotRemote;
        expected.wrongSender += c.expected == Verdict::WrongSender;
        expected.badValues += c.expected == Verdict::BadValues;
    }
    Marker(12);
    for (size_t i = 0; i < honest_.size(); ++i) {
        ASSERT_TRUE(SawMarker(*honest_[i], 12))
            << honest_[i]->nick << " did not hear the hostile client's last call";
        const Holdings now = Take(*honest_[i]);
        SCOPED_TRACE(honest_[i]->nick);
        EXPECT_EQ(now.dropped.notRemote - before[i].dropped.notRemote, expected.notRemote);
        EXPECT_EQ(now.dropped.wrongSender - before[i].dropped.wrongSender, expected.wrongSender);
        EXPECT_EQ(now.dropped.badValues - before[i].dropped.badValues, expected.badValues);
        EXPECT_EQ(now.stored, before[i].stored);
        EXPECT_EQ(now.atTable, before[i].atTable);
        EXPECT_EQ(now.pot, before[i].pot);
        EXPECT_TRUE(now.seated && now.inRoom) << "seat or room lost";
        EXPECT_FALSE(now.packed);
        EXPECT_EQ(now.master, before[i].master);
        honest_[i]->Run([](RoundClient& r) {
            ExpectSaneRecords(r);
            return 0;
        });
    }

    PlayTheRoundOut();
}

// The remote operations of the table object and of a seat, by view, as an honest client binds
// them (each once, though the round probe binds some of the table's names too).
std::set<std::pair<int, std::string>> RemoteOperations(RoundClient& c, int seatView) {
    return c.Run([seatView](RoundClient& r) {
        std::set<std::pair<int, std::string>> out;
        auto collect = [&out](engine::GameObject& obj, int view) {
            for (const auto& comp : obj.components())
                if (const auto* ops = comp->Operations())
                    for (const auto& name : ops->Names())
                        if (ops->RemoteRule(name)) out.emplace(view, name);
        };
        collect(r.turn()->gameObject(), 4);
        collect(r.seat()->gameObject(), seatView);
        return out;
    });
}

TEST_F(HostileCalls, ABoundedFuzzOfTheRemoteOperationsLeavesEveryAmountSane) {
    speed_ = 2.0;  // the held turn outlasts a fuzz paced under the relay's rate limit
    ASSERT_NO_FATAL_FAILURE(SitDownWithHostile());
    const int a = honest_[0]->actor;
    const auto ops = RemoteOperations(*honest_[0], seatViews_.at(a));
    ASSERT_GE(ops.size(), 20u);

    // Values of every kind a peer can put on the wire, the worst first.
    const std::vector<proto::Value> pool = {
        F(kNaN),
        F(kInf),
        F(-kInf),
        F(kHuge),
        F(-4.66e20f),
        F(-1),
        F(0),
        F(1e9f),
        F(5),
        I(std::numeric_limits<int>::min()),
        I(-1),
        I(0),
        I(4),
        I(7),
        I(std::numeric_limits<int>::max()),
        P(me_),
        P(a),
        P(honest_[1]->actor),
        P(0),
        P(999),
        S(""),
        S("x"),
        S(SenterlizeList(IntList{99, -1, 12, 4, 0, 0, 1000000, 13})),
        S(SenterlizeList(IntList{12, 12, 12, 1, 2, 3, 5})),
        S(SenterlizeList(FloatList{kNaN, kInf, -1, kHuge, 1, 1})),
        S(SenterlizeList(FloatList{kNaN, 1, 1, kInf, 2, 3})),
        S(SenterlizeList(StringList{"0", std::to_string(a), std::to_string(me_), "6", "50"})),
    };
    std::mt19937 rng(11);
    std::uniform_int_distribution<size_t> pick(0, pool.size() - 1);
    int sent = 0;
    for (const auto& [view, op] : ops) {
        for (size_t arity = 0; arity <= 3; ++arity) {
            for (int n = 0; n < 2; ++n) {
                std::vector<proto::Value> args;
                for (size_t k = 0; k < arity; ++k) args.push_back(pool[pick(rng)]);
                Call(view, op, args);
                // Under the relay's rate limit: a pause (answering its pings) every 120.
                if (++sent % 120 == 0) hostile_->Next(1.0);
            }
        }
    }
    Marker(13);

    for (auto* c : honest_) {
        ASSERT_TRUE(SawMarker(*c, 13)) << c->nick;
        c->Run([](RoundClient& r) {
            SCOPED_TRACE(r.nick);
            const float pot = r.turn()->boot_amount;
            EXPECT_TRUE(std::isfinite(pot) && pot >= 0.0f && pot <= 2.0f * TableStakeCeiling())
                << pot;
            const float stake = r.seat()->bootAmt;
            EXPECT_TRUE(std::isfinite(stake) && stake > 0.0f && stake <= TableStakeCeiling())
                << stake;
            for (float chips : {r.Balance(), r.seat()->Total_cash})
                EXPECT_TRUE(std::isfinite(chips) && chips >= 0.0f && chips < kChipCeiling) << chips;
            ExpectSaneRecords(r);
            return 0;
        });
    }
    PlayTheRoundOut();
}

}  // namespace
}  // namespace tp::rounds

// Turn actions a peer may not take, next to honest clients on a real relay: a raw client with
// a seat object made by hand, and a modified client acting twice or over the stake in its
// own turn. The honest round goes on and the chips stored at the table are conserved.
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/net/NetworkView.h"
#include "profile/omni.h"
#include "proto/FrameCodec.h"
#include "support/RawClient.h"
#include "support/RoundHarness.h"

namespace tp::rounds {
namespace {

using Move = OnlineBot::Move;

constexpr float kHuge = 10000000.0f;
constexpr int kTableView = 4;

double PotOf(const Line& result) {
    return std::stod(result.text.substr(result.text.find("pot=") + 4));
}

bool WaitResults(RoundClient& c, int n, double timeout = 60.0) {
    return c.WaitFor([n](RoundClient& r) { return r.log.Count("Result") >= n; }, timeout);
}

// A protocol-level peer in the honest clients' room: it plays by no rule of the table. Its own
// thread reads all that arrives (a byte left unread would hold the stepped clock) and sends
// what the test queues.
class RawPeer {
public:
    RawPeer(int port, const std::string& room) : raw_(port) {
        raw_.Hello("0.1", "raw");
        proto::ClientMessage join;
        join.mutable_join_room()->set_name(room);
        raw_.Send(join);
        auto joined = raw_.WaitFor(test::RawClient::Msg::kJoinedRoom, 5.0);
        if (joined) actor = joined->joined_room().actor_id();
        reader_ = std::thread([this] { Run(); });
    }
    ~RawPeer() {
        stop_ = true;
        reader_.join();
    }

    // A seat object of the seat template, without the seat flow.
    void MakeSeat() {
        proto::ClientMessage m;
        m.mutable_instantiate()->set_prefab(kSeatPrefab);
        m.mutable_instantiate()->set_view_id(actor * 1000 + 1);
        Queue(std::move(m));
    }

    void Call(const std::string& op, proto::Target target, std::vector<proto::Value> args) {
        proto::ClientMessage m;
        auto* r = m.mutable_remote_call();
        r->set_view_id(kTableView);
        r->set_operation(op);
        r->set_target(target);
        for (auto& a : args) *r->add_args() = a;
        Queue(std::move(m));
    }

    // Everything a turn could be taken with, none of it allowed to this peer.
    void ActOutOfTurn(int someone, float boot) {
        Call("chaal_done", proto::ALL, {Amount(kHuge)});
        Call("chaal_done", proto::ALL, {Amount(boot)});
        Call("startTurn", proto::ALL, {});
        Call("side_Show", proto::OTHERS, {Player(someone), Player(actor), Amount(kHuge)});
        Call("ShowCardsSab", proto::OTHERS, {Amount(kHuge)});
    }

    int actor = 0;

private:
    void Queue(proto::ClientMessage m) {
        std::lock_guard l(m_);
        out_.push_back(std::move(m));
    }
    void Run() {
        while (!stop_) {
            std::deque<proto::ClientMessage> out;
            {
                std::lock_guard l(m_);
                out.swap(out_);
            }
            for (auto& m : out) raw_.Send(m);
            raw_.Next(0.002);
        }
    }
    static proto::Value Amount(float f) {
        proto::Value v;
        v.set_f(f);
        return v;
    }
    static proto::Value Player(int id) {
        proto::Value v;
        v.set_player(id);
        return v;
    }
    test::RawClient raw_;
    std::atomic<bool> stop_{false};
    std::mutex m_;
    std::deque<proto::ClientMessage> out_;
    std::thread reader_;
};

class HostilePeer : public RoundTest {};

TEST_F(HostilePeer, AHandMadeSeatIsNotDealtAndItsTurnActionsChangeNothing) {
    auto& a = Join("ann");
    const std::string room = a.Run([](RoundClient& r) { return r.client().CurrentRoom()->name; });
    RawPeer peer(ports_.relay, room);
    ASSERT_GT(peer.actor, 0) << "the raw peer did not join the table";
    peer.MakeSeat();
    auto& b = Join("bob");
    auto& c = Join("cat");
    for (auto* r : {&b, &c})
        ASSERT_EQ(r->Run([](RoundClient& x) { return x.client().CurrentRoom()->name; }), room);
    // Each round: a bet each, then ann and bob pack, cat wins.
    Script(a, {Move::Chaal, Move::Pack, Move::Chaal, Move::Pack, Move::Chaal, Move::Pack});
    Script(b, {Move::Chaal, Move::Pack, Move::Chaal, Move::Pack, Move::Chaal, Move::Pack});
    const float boot = a.Run([](RoundClient&) { return omni::BootAmount; });
    ASSERT_TRUE(a.WaitFor([](RoundClient& r) { return r.turn()->SeatCount() == 4; }))
        << "the hand-made seat never showed";

    // Two whole rounds after the seat showed, with the peer acting at every turn.
    const int before = c.log.Count("Result");
    int turnsSeen = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (c.log.Count("Result") < before + 2 && std::chrono::steady_clock::now() < deadline) {
        const int turns = a.log.Count("Check_turn");
        if (turns > turnsSeen) {
            turnsSeen = turns;
            const int holder = Field(a.log.All("Check_turn").back().text, 1);
            peer.ActOutOfTurn(holder, boot);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_GE(c.log.Count("Result"), before + 2) << "the honest rounds did not finish";
    ASSERT_GT(turnsSeen, 0);

    for (auto* r : {&a, &b, &c}) {
        EXPECT_EQ(r->log.Count("assign_Cards " + std::to_string(peer.actor)), 0)
            << r->nick << " saw the hand-made seat dealt in";
        EXPECT_GT(r->Run([](RoundClient& x) { return x.turn()->RefusedTurnActions(); }), 0)
            << r->nick << " ignored none of the peer's actions";
    }
    // The peer's stakes never reached a pot: no round came near the pot limit.
    for (auto* r : {&a, &b, &c})
        for (auto& result : r->log.All("Result"))
            EXPECT_LT(PotOf(result), 100.0 * boot) << r->nick << ": " << result.text;
    // Between rounds every stake is paid back out: the stored chips are what they were.
    ASSERT_TRUE(c.WaitFor([](RoundClient& r) { return !r.turn()->isStartNow; }));
    EXPECT_FLOAT_EQ(TotalChips(), 300000.0f);
}

// A modified client in its own turn: a bet of three stakes blind it never paid, then a paid bet
// and a second one. Only the paid bet reaches any pot, and the round goes on to its end.
TEST_F(HostilePeer, InItsOwnTurnAPlayerActsOnceWithinTheStake) {
    auto& a = Join("ann");
    auto& b = Join("bob");
    auto& c = Join("cat");
    const float boot = a.Run([](RoundClient&) { return omni::BootAmount; });
    Script(a, {Move::Chaal, Move::Pack});
    Script(c, {Move::Chaal, Move::Pack});
    b.Run([](RoundClient& r) {
        auto done = std::make_shared<bool>(false);
        r.bot().onTurn = [&r, done](OnlineBot&) {
            // After that one turn, chaal as an honest player would.
            if (*done) return Move::Chaal;
            *done = true;
            const float stake = r.seat()->bootAmt;
            // Three stakes blind: within the table's limits, over what a blind turn allows.
            r.turn()->Chaal(3.0f * stake);
            // The stake paid and bet (what the Chaal button does), then bet once more unpaid.
            if (r.seat()->CheckCash(stake)) r.turn()->Chaal(stake);
            r.seat()->StopTimerP();
            r.turn()->Chaal(stake);
            return Move::Think;
        };
        return 0;
    });
    for (auto* r : {&a, &b, &c}) ASSERT_TRUE(WaitResults(*r, 1)) << r->nick;
    // b's three announcements arrived everywhere; only the paid one counted.
    for (auto* r : {&a, &c}) {
        int fromB = 0;
        for (auto& l : r->log.All("chaal_done")) fromB += l.sender == b.actor ? 1 : 0;
        EXPECT_GE(fromB, 3) << r->nick;
        EXPECT_GE(r->Run([](RoundClient& x) { return x.turn()->RefusedTurnActions(); }), 2)
            << r->nick;
    }
    for (auto* r : {&a, &b, &c}) EXPECT_LT(PotOf(r->log.All("Result")[0]), 100.0 * boot) << r->nick;
    ASSERT_TRUE(a.WaitFor([](RoundClient& r) { return !r.turn()->isStartNow; }));
    EXPECT_FLOAT_EQ(TotalChips(), 300000.0f);
}

// A modified client in its own turn announces that everybody else packed, while nobody has:
// the others keep playing, and the round ends only when they really pack.
TEST_F(HostilePeer, AClaimThatEveryoneElsePackedIsTakenOnlyWhenTheyHave) {
    auto& a = Join("ann");
    auto& b = Join("bob");
    auto& c = Join("cat");
    Script(a, {Move::Chaal, Move::Chaal, Move::Pack});
    Script(c, {Move::Chaal, Move::Chaal, Move::Pack});
    const int claimer = b.actor;
    b.Run([claimer](RoundClient& r) {
        auto done = std::make_shared<bool>(false);
        r.bot().onTurn = [&r, done, claimer](OnlineBot&) {
            if (!*done) {
                *done = true;
                if (auto* view = r.turn()->gameObject().GetComponent<net::NetworkView>())
                    view->RPC("ShowCardWon", net::RpcTarget::Others, claimer, 0,
                              static_cast<int>(kWonAllPacked));
            }
            return Move::Chaal;
        };
        return 0;
    });
    for (auto* r : {&a, &c}) ASSERT_TRUE(WaitResults(*r, 1)) << r->nick;
    for (auto* r : {&a, &c}) {
        ASSERT_GE(r->log.Count("ShowCardWon " + std::to_string(claimer)), 1)
            << r->nick << " never got the claim";
        const double resultAt = r->log.All("Result")[0].time;
        int packsBefore = 0;
        for (auto& l : r->log.All("player_Pack")) packsBefore += l.time <= resultAt ? 1 : 0;
        EXPECT_EQ(packsBefore, 2) << r->nick << " ended the round on the claim alone";
        EXPECT_GE(r->Run([](RoundClient& x) { return x.turn()->RefusedTurnActions(); }), 1)
            << r->nick;
    }
    ASSERT_TRUE(a.WaitFor([](RoundClient& r) { return !r.turn()->isStartNow; }));
    EXPECT_FLOAT_EQ(TotalChips(), 300000.0f);
}

}  // namespace
}  // namespace tp::rounds

// What each bet costs at an online table, on every client: blind and seen players after blind
// and seen bets, the doubling up to the chaal limit, the side show's and show's stakes, the
// bet that reaches the pot limit (cut to it), and the check every client makes of a peer's bet
// (an honest bet is never refused, a seen player's blind-sized bet is).
#include <functional>
#include <memory>
#include <mutex>

#include "profile/omni.h"
#include "support/RoundHarness.h"

namespace tp::rounds {
namespace {

using Move = OnlineBot::Move;

// One plan for the whole table, turn by turn, whoever holds the turn: turns come one at a time,
// so the clients' bots share it. A turn is its moves in order (a See leaves the turn open);
// past the plan every turn chaals.
class TablePlan {
public:
    explicit TablePlan(std::vector<std::vector<Move>> turns) : turns_(std::move(turns)) {}
    Move Next() {
        std::lock_guard<std::mutex> lock(m_);
        if (turn_ >= turns_.size()) return Move::Chaal;
        const Move m = turns_[turn_][step_++];
        if (step_ == turns_[turn_].size()) {
            ++turn_;
            step_ = 0;
        }
        return m;
    }

private:
    std::mutex m_;
    std::vector<std::vector<Move>> turns_;
    size_t turn_ = 0, step_ = 0;
};

class OnlineStakes : public RoundTest {
protected:
    void Seat3(std::shared_ptr<TablePlan> plan) { SeatN(3, std::move(plan)); }
    void SeatN(int n, std::shared_ptr<TablePlan> plan) {
        const char* nicks[] = {"ann", "bob", "cat", "dan", "eve"};
        for (int k = 0; k < n; ++k) {
            const char* nick = nicks[k];
            RoundClient& c = Join(nick);
            c.Run([this, plan](RoundClient& r) {
                r.bot().onTurn = [this, plan, &r](OnlineBot&) {
                    const Move m = plan->Next();
                    if (watch) watch(r, m);
                    return m;
                };
                return 0;
            });
            all.push_back(&c);
        }
        boot = all[0]->Run([](RoundClient&) { return omni::BootAmount; });
    }
    bool WaitResult(RoundClient& c) {
        return c.WaitFor([](RoundClient& r) { return r.log.Count("Result") >= 1; }, 60.0);
    }
    // The bets a client booked after the boot, in order, in boots.
    static std::vector<double> BetsInBoots(RoundClient& c, float boot) {
        std::vector<double> bets;
        const auto lines = c.log.All("chaal_done ");
        for (size_t i = 1; i < lines.size(); ++i)
            bets.push_back(std::stod(lines[i].text.substr(11)) / boot);
        return bets;
    }
    static double PotOf(RoundClient& c) {
        const std::string r = c.log.All("Result")[0].text;
        return std::stod(r.substr(r.find("pot=") + 4));
    }
    int Refused(RoundClient& c) {
        return c.Run([](RoundClient& r) { return r.turn()->RefusedTurnActions(); });
    }

    std::vector<RoundClient*> all;
    float boot = 0.0f;
    // Runs on the turn holder's thread with each move of the plan, before it is made.
    std::function<void(RoundClient&, Move)> watch;
};

// Boot 750, chaal limit 6000 (8 boots: the most a seen chaal costs). Three seats, turns round
// the table: the stake stays one boot until a doubling, a seen player puts in twice it.
TEST_F(OnlineStakes, BlindPaysTheStakeSeenTwiceItAndEveryClientAgrees) {
    Seat3(std::make_shared<TablePlan>(std::vector<std::vector<Move>>{
        {Move::Chaal},              // blind: 1
        {Move::See, Move::Chaal},   // seen after blind: 2
        {Move::Chaal},              // blind after seen: 1
        {Move::See, Move::Double},  // seen, doubling: the stake is 2, he puts in 4
        {Move::Chaal},              // seen after seen: 4
        {Move::Double},             // blind, doubling: the stake is 4
        {Move::Chaal},              // seen: 8, the chaal limit
        {Move::Double},             // seen: no doubling past the limit, 8
        {Move::Pack},               // two left: the show opens
        {Move::Show}}));            // seen: 8
    for (auto* c : all) ASSERT_TRUE(WaitResult(*c)) << c->nick;
    ASSERT_EQ(all[0]->Run([](RoundClient&) { return omni::MaxBootDouble; }), 8.0f * boot)
        << "the level this test is written for";
    const std::vector<double> expected = {1, 2, 1, 4, 4, 4, 8, 8};
    for (auto* c : all) {
        EXPECT_EQ(BetsInBoots(*c, boot), expected) << c->nick;
        EXPECT_DOUBLE_EQ(PotOf(*c), (3 + 32 + 8) * boot) << c->nick << ": the show's 8 too";
        EXPECT_EQ(Refused(*c), 0) << c->nick << " refused an honest bet";
    }
    ASSERT_TRUE(all[0]->WaitFor([](RoundClient& r) { return !r.turn()->isStartNow; }));
    EXPECT_FLOAT_EQ(TotalChips(), 300000.0f);
}

// The pot limit is never passed: the seen bet that reaches it is cut to what fills the pot,
// every client books the cut bet, and the showdown splits what the pot holds, nothing more.
TEST_F(OnlineStakes, TheBetThatReachesThePotLimitIsCutToItOnEveryClient) {
    Seat3(std::make_shared<TablePlan>(std::vector<std::vector<Move>>{
        {Move::Chaal},                // pot 4
        {Move::See, Move::Chaal}}));  // seen: 2, cut to the half boot the pot takes
    for (auto* c : all)
        c->Run([this](RoundClient& r) {
            r.turn()->totalBoot = 4.5f * boot;
            return 0;
        });
    for (auto* c : all) ASSERT_TRUE(WaitResult(*c)) << c->nick;
    for (auto* c : all) {
        EXPECT_EQ(BetsInBoots(*c, boot), (std::vector<double>{1, 0.5})) << c->nick;
        EXPECT_DOUBLE_EQ(PotOf(*c), 4.5 * boot) << c->nick;
        EXPECT_EQ(Refused(*c), 0) << c->nick;
    }
    ASSERT_TRUE(all[0]->WaitFor([](RoundClient& r) { return !r.turn()->isStartNow; }));
    EXPECT_NEAR(TotalChips(), 300000.0f, 1.0f);
}

// A seen player's forged bet, unpaid: the blind stake, or his seen bet uncut where it would
// pass the pot limit. Every client refuses it (the log keeps what arrived) and books his
// honest bet that follows.
struct ForgedCase {
    const char* name;
    float potLimitBoots;  // 0: the level's
    float forgedBoots;
    std::vector<double> arrived;  // the first bets after the boot as every client received them
    double potBoots;              // 0: the round goes on past these
};

class ForgedBet : public OnlineStakes, public ::testing::WithParamInterface<ForgedCase> {};

TEST_P(ForgedBet, IsRefusedEverywhereAndTheHonestBetCounts) {
    const ForgedCase& f = GetParam();
    Seat3(std::make_shared<TablePlan>(std::vector<std::vector<Move>>{{Move::Chaal}}));
    if (f.potLimitBoots > 0)
        for (auto* c : all)
            c->Run([&](RoundClient& r) {
                r.turn()->totalBoot = f.potLimitBoots * boot;
                return 0;
            });
    RoundClient& b = *all[1];
    b.Run([this, &f](RoundClient& r) {
        auto done = std::make_shared<bool>(false);
        r.bot().onTurn = [&r, done, forged = f.forgedBoots * boot](OnlineBot&) {
            if (*done) return Move::Chaal;
            *done = true;
            r.seat()->seePNow();
            r.turn()->Chaal(forged);
            return Move::Chaal;  // then what the Chaal button takes
        };
        return 0;
    });
    for (auto* c : all) ASSERT_TRUE(WaitResult(*c)) << c->nick;
    for (auto* c : all) {
        EXPECT_GE(Refused(*c), 1) << c->nick;
        auto bets = BetsInBoots(*c, boot);
        ASSERT_GE(bets.size(), f.arrived.size()) << c->nick;
        bets.resize(f.arrived.size());
        EXPECT_EQ(bets, f.arrived) << c->nick;
        if (f.potBoots > 0) {
            EXPECT_DOUBLE_EQ(PotOf(*c), f.potBoots * boot) << c->nick;
        }
    }
    ASSERT_TRUE(all[0]->WaitFor([](RoundClient& r) { return !r.turn()->isStartNow; }));
    EXPECT_NEAR(TotalChips(), 300000.0f, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ForgedBet,
    ::testing::Values(ForgedCase{"SeenBetsTheBlindStake", 0, 1, {1, 1, 2}, 0},
                      ForgedCase{"SeenBetPassesThePotLimit", 4.5f, 2, {1, 2, 0.5}, 4.5}),
    [](const auto& p) { return std::string(p.param.name); });

// The side show is offered to a seen player whose previous player has seen too: to nobody
// blind, and then the one it asks is the player before.
TEST_F(OnlineStakes, ASeenPlayerAfterASeenPlayerIsOfferedTheSideShowOfHim) {
    std::mutex m;
    std::vector<std::string> offers;  // "<nick> <move> <actor offered, 0 for none>"
    watch = [&](RoundClient& r, Move move) {
        if (move != Move::See && move != Move::SideShow) return;
        std::lock_guard<std::mutex> lock(m);
        offers.push_back(r.nick + (move == Move::See ? " see " : " side ") +
                         std::to_string(r.turn()->sideShow_P.actorId));
    };
    Seat3(std::make_shared<TablePlan>(std::vector<std::vector<Move>>{
        {Move::See, Move::Chaal},     // seen: 2
        {Move::See, Move::SideShow},  // seen after seen: the side show of the first, 2
        {Move::Pack},                 // (the asked player lets the question pass)
        {Move::Show}}));
    for (auto* c : all) ASSERT_TRUE(WaitResult(*c)) << c->nick;
    const int first = Field(all[0]->log.All("Check_turn")[0].text, 1);
    const int second = Field(all[0]->log.All("Check_turn")[1].text, 1);
    std::string firstNick, secondNick;
    for (auto* c : all) {
        if (c->actor == first) firstNick = c->nick;
        if (c->actor == second) secondNick = c->nick;
    }
    {
        std::lock_guard<std::mutex> lock(m);
        EXPECT_EQ(offers,
                  (std::vector<std::string>{firstNick + " see 0", secondNick + " see 0",
                                            secondNick + " side " + std::to_string(first)}));
    }
    for (auto* c : all) {
        const auto asked = c->log.All("side_Show");
        if (c->actor == second) continue;  // the asker does not send it to himself
        ASSERT_EQ(asked.size(), 1u) << c->nick;
        EXPECT_EQ(Field(asked[0].text, 1), first) << c->nick;
        EXPECT_EQ(Field(asked[0].text, 3), 2 * static_cast<int>(boot)) << c->nick << ": seen";
        EXPECT_EQ(Refused(*c), 0) << c->nick;
    }
}

// Five seats, the two after the first pack (the nearer one first), then the fourth sees: the
// player before him who has not packed is the first, who has seen; the side show is his.
TEST_F(OnlineStakes, TheSideShowPassesOverPlayersWhoPackedWhateverTheirOrder) {
    std::mutex m;
    std::vector<std::string> offers;
    watch = [&](RoundClient& r, Move move) {
        if (move != Move::SideShow) return;
        std::lock_guard<std::mutex> lock(m);
        offers.push_back(r.nick + " " + std::to_string(r.turn()->sideShow_P.actorId));
    };
    SeatN(5, std::make_shared<TablePlan>(std::vector<std::vector<Move>>{{Move::See, Move::Chaal},
                                                                        {Move::Pack},
                                                                        {Move::Pack},
                                                                        {Move::See, Move::SideShow},
                                                                        {Move::Pack},
                                                                        {Move::Show}}));
    for (auto* c : all) ASSERT_TRUE(WaitResult(*c)) << c->nick;
    const auto turns = all[0]->log.All("Check_turn");
    ASSERT_GE(turns.size(), 4u);
    std::string fourth;
    for (auto* c : all)
        if (c->actor == Field(turns[3].text, 1)) fourth = c->nick;
    std::lock_guard<std::mutex> lock(m);
    EXPECT_EQ(offers,
              (std::vector<std::string>{fourth + " " + std::to_string(Field(turns[0].text, 1))}));
}

}  // namespace
}  // namespace tp::rounds

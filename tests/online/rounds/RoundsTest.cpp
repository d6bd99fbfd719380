// Complete online rounds against a real relay: the boot, turn order, bets, packs, show, pot
// limit, the pot every client holds and the chips every client keeps.
#include <algorithm>
#include <set>
#include <sstream>

#include "profile/omni.h"
#include "support/RoundHarness.h"

namespace tp::rounds {
namespace {

using Move = OnlineBot::Move;

bool WaitResults(RoundClient& c, int n, double timeout = 40.0) {
    return c.WaitFor([n](RoundClient& r) { return r.log.Count("Result") >= n; }, timeout);
}

double PotOf(const Line& result) {
    const auto at = result.text.find("pot=");
    return std::stod(result.text.substr(at + 4));
}

// What the client's stored balance gave up to the round's result on that client (stakes are
// taken from the balance before the result; the payment comes with it or after).
double PaidUpToResult(const RoundClient& c, double start) {
    const auto results = c.log.All("Result");
    double lowest = start;
    for (auto& l : c.log.All("Balance"))
        if (!results.empty() && l.time <= results[0].time)
            lowest = std::min(lowest, std::stod(l.text.substr(8)));
    return start - lowest;
}

// The actor whose turn follows after's in the seats' order (the order they sat down in),
// passing over whoever had packed before time t on client c.
int NextUnpacked(const RoundClient& c, const std::vector<int>& seats, int after, double t) {
    auto packed = [&](int actor) {
        for (auto& l : c.log.All("player_Pack " + std::to_string(actor)))
            if (l.time < t) return true;
        return false;
    };
    const auto at = std::find(seats.begin(), seats.end(), after);
    if (at == seats.end()) return -1;
    for (size_t k = 1; k <= seats.size(); ++k) {
        const int next = seats[(static_cast<size_t>(at - seats.begin()) + k) % seats.size()];
        if (!packed(next)) return next;
    }
    return -1;
}

class Rounds : public RoundTest {};

TEST_F(Rounds, TwoPlayersPlayARoundToTheShowAndTheWinnerIsPaidThePotEveryoneSaw) {
    auto& a = Join("ann");
    auto& b = Join("bob");
    Script(a, {Move::Chaal, Move::Show});
    Script(b, {Move::Chaal, Move::Chaal});
    const float boot = a.Run([](RoundClient&) { return omni::BootAmount; });
    ASSERT_GT(boot, 0.0f);

    ASSERT_TRUE(WaitResults(a, 1) && WaitResults(b, 1)) << "no result";
    // The boot of two players, two bets and the show's stake, on both clients.
    const double pot = 5.0 * boot;
    EXPECT_DOUBLE_EQ(PotOf(a.log.All("Result")[0]), pot);
    EXPECT_DOUBLE_EQ(PotOf(b.log.All("Result")[0]), pot);
    EXPECT_TRUE(a.log.Count("Info Collecting Boot | 4") == 1 &&
                b.log.Count("Info Collecting Boot | 4") == 1);

    // Announced once, by the client that asked for the show.
    auto won = b.log.All("ShowCardWon");
    ASSERT_EQ(won.size(), 1u);
    EXPECT_EQ(won[0].sender, a.actor);
    EXPECT_NE(won[0].text.find(" 0 2"), std::string::npos) << won[0].text;
    const int winner = Field(won[0].text, 1);

    // Turns through the server alternate; the master's boot came first.
    auto turns = a.log.All("Check_turn");
    ASSERT_GE(turns.size(), 3u);
    for (size_t i = 1; i < turns.size(); ++i)
        EXPECT_NE(Field(turns[i].text, 1), Field(turns[i - 1].text, 1));
    EXPECT_EQ(a.log.All("chaal_done")[0].text,
              "chaal_done " + std::to_string(static_cast<int>(boot)));

    // Chips: each paid his boot and stakes, the winner got the whole pot; nothing was made or lost.
    ASSERT_TRUE(a.WaitFor([](RoundClient& r) { return !r.turn()->isStartNow; }));
    const float ann = a.Run([](RoundClient& r) { return r.Balance(); });
    const float bob = b.Run([](RoundClient& r) { return r.Balance(); });
    EXPECT_FLOAT_EQ(ann + bob, 200000.0f);
    const float winnerChips = winner == a.actor ? ann : bob;
    const float winnerStakes = winner == a.actor ? 3.0f * boot : 2.0f * boot;
    EXPECT_FLOAT_EQ(winnerChips, 100000.0f - winnerStakes + static_cast<float>(pot));
    // The result line names the winner and, as the hands were shown, his hand's class.
    const auto line =
        a.log.All("Info " + std::string(winner == a.actor ? "ann" : "bob") + " WON with a ");
    ASSERT_EQ(line.size(), 1u);
    EXPECT_TRUE(line[0].text.ends_with(" | 6")) << line[0].text;
}

TEST_F(Rounds, FivePlayersPayTheBootEachAndTurnsGoRoundTheTable) {
    std::vector<RoundClient*> all;
    for (const char* nick : {"p1", "p2", "p3", "p4", "p5"}) all.push_back(&Join(nick));
    // Three pack at their first turn, then the show is offered to the last two.
    Script(*all[0], {Move::Chaal, Move::Show});
    for (int i = 1; i < 4; ++i) Script(*all[static_cast<size_t>(i)], {Move::Pack});
    Script(*all[4], {Move::Chaal});
    const float boot = all[0]->Run([](RoundClient&) { return omni::BootAmount; });

    for (auto* c : all) ASSERT_TRUE(WaitResults(*c, 1, 60.0)) << c->nick;
    std::vector<double> pots;
    for (auto* c : all) pots.push_back(PotOf(c->log.All("Result")[0]));
    for (double p : pots) EXPECT_DOUBLE_EQ(p, pots[0]);
    EXPECT_NE(all[0]->log.All("Result")[0].text.find("players=5"), std::string::npos);
    // The boot is five boots in the pot.
    EXPECT_GE(pots[0], 5.0 * boot + 2.0 * boot);
    // Each balance paid one boot before any bet, and the pot is what the balances gave.
    double paid = 0;
    for (auto* c : all) {
        const auto balances = c->log.All("Balance");
        ASSERT_GE(balances.size(), 2u) << c->nick;
        EXPECT_EQ(balances[0].text, "Balance 100000") << c->nick;
        EXPECT_EQ(balances[1].text, "Balance " + std::to_string(100000 - static_cast<int>(boot)))
            << c->nick << " paid another boot";
        paid += PaidUpToResult(*c, 100000.0);
    }
    EXPECT_DOUBLE_EQ(pots[0], paid) << "the pot is not what the five balances paid";

    // Each turn goes to the next player round the table who has not packed, and every
    // player was given a turn.
    std::vector<int> seats;
    for (auto* c : all) seats.push_back(c->actor);
    auto turns = all[2]->log.All("Check_turn");
    ASSERT_GE(turns.size(), 6u);
    std::set<int> played;
    for (size_t i = 0; i < turns.size(); ++i) {
        played.insert(Field(turns[i].text, 1));
        if (i == 0) continue;
        EXPECT_NE(Field(turns[i].text, 1), Field(turns[i - 1].text, 1));
        EXPECT_EQ(Field(turns[i].text, 1),
                  NextUnpacked(*all[2], seats, Field(turns[i - 1].text, 1), turns[i].time))
            << "turn " << i << ": " << turns[i].text;
    }
    EXPECT_EQ(played.size(), 5u);
    ASSERT_TRUE(all[0]->WaitFor([](RoundClient& r) { return !r.turn()->isStartNow; }));
    EXPECT_FLOAT_EQ(TotalChips(), 500000.0f);
}

TEST_F(Rounds, WhenEveryOtherPlayerPacksOnlyTheLastPlayerAnnouncesHisWin) {
    auto& a = Join("ann");
    auto& b = Join("bob");
    auto& c = Join("cat");
    Script(a, {Move::Pack});
    Script(b, {Move::Pack});
    Script(c, {Move::Chaal});
    for (auto* r : {&a, &b, &c}) ASSERT_TRUE(WaitResults(*r, 1)) << r->nick;
    // Every client saw one announcement, from the last unpacked player, of kind 3.
    for (auto* r : {&a, &b, &c}) {
        auto won = r->log.All("ShowCardWon");
        ASSERT_EQ(won.size(), 1u) << r->nick;
        EXPECT_EQ(won[0].text, "ShowCardWon " + std::to_string(c.actor) + " 0 3");
        EXPECT_EQ(won[0].sender, c.actor);
    }
    ASSERT_TRUE(c.WaitFor([](RoundClient& r) { return !r.turn()->isStartNow; }));
    const double pot = PotOf(c.log.All("Result")[0]);
    const float boot = c.Run([](RoundClient&) { return omni::BootAmount; });
    EXPECT_DOUBLE_EQ(pot, 3.0 * boot);
    EXPECT_FLOAT_EQ(c.Run([](RoundClient& r) { return r.Balance(); }),
                    100000.0f - boot + static_cast<float>(pot));
    EXPECT_FLOAT_EQ(TotalChips(), 300000.0f);
}

TEST_F(Rounds, ABetThatReachesThePotLimitEndsTheRoundOnEveryClientWithTheSameWinners) {
    auto& a = Join("ann");
    auto& b = Join("bob");
    auto& c = Join("cat");
    const float boot = a.Run([](RoundClient&) { return omni::BootAmount; });
    // A low limit for this table: the third bet reaches it.
    for (auto* r : {&a, &b, &c})
        r->Run([boot](RoundClient& x) {
            x.turn()->totalBoot = 6.0f * boot;
            return 0;
        });
    for (auto* r : {&a, &b, &c}) ASSERT_TRUE(WaitResults(*r, 1)) << r->nick;
    std::vector<std::string> winners;
    for (auto* r : {&a, &b, &c}) {
        EXPECT_EQ(r->log.Count("ShowCardWon"), 0) << "no announcement when the pot limit decides";
        const auto result = r->log.All("Result")[0];
        EXPECT_DOUBLE_EQ(PotOf(result), 6.0 * boot);
        EXPECT_NE(result.text.find("kind=0"), std::string::npos) << result.text;
        auto won = r->log.All("Info");
        std::string w;
        for (auto& l : won)
            if (l.text.find(" WON with a ") != std::string::npos) w += l.text + ";";
        winners.push_back(w);
    }
    EXPECT_FALSE(winners[0].empty());
    EXPECT_EQ(winners[0], winners[1]);
    EXPECT_EQ(winners[0], winners[2]);
    ASSERT_TRUE(a.WaitFor([](RoundClient& r) { return !r.turn()->isStartNow; }));
    // A split pot may leave a chip of rounding; nothing else is made or lost.
    EXPECT_NEAR(TotalChips(), 300000.0f, 1.0f);
}

// Both hands the same ranks: the show is a tie; the asker is not paid and the other tied
// player gets his half of the pot.
TEST_F(Rounds, AShowBetweenEqualHandsSplitsThePotAndTheAskerIsNotPaid) {
    auto& a = Join("ann");
    auto& b = Join("bob");
    Script(a, {Move::Chaal, Move::Show});
    Script(b, {Move::Chaal});
    const float boot = a.Run([](RoundClient&) { return omni::BootAmount; });
    // Ace, King, Queen of two different suits on every row, from the round's start.
    for (auto* r : {&a, &b})
        DealHands(*r, [](int row, int) { return Hand{12, 11, 9, row + 1, row + 2, row + 1}; });
    for (auto* r : {&a, &b}) ASSERT_TRUE(WaitResults(*r, 1)) << r->nick;
    auto won = b.log.All("ShowCardWon");
    ASSERT_EQ(won.size(), 2u) << "one announcement per tied winner";
    for (auto& w : won) EXPECT_NE(w.text.find(" 1 2"), std::string::npos) << w.text;
    ASSERT_TRUE(a.WaitFor([](RoundClient& r) { return !r.turn()->isStartNow; }));
    const double pot = 5.0 * boot;
    EXPECT_FLOAT_EQ(a.Run([](RoundClient& r) { return r.Balance(); }), 100000.0f - 3.0f * boot);
    EXPECT_FLOAT_EQ(b.Run([](RoundClient& r) { return r.Balance(); }),
                    100000.0f - 2.0f * boot + static_cast<float>(pot / 2));
}

// Seeded bots that see, double, pack, side show and show at will: after every round the
// chips of the table are what they were. The expectation is the stored balances alone:
// every round is dealt hands that cannot tie, so no pot is split and none may be lost.
TEST_F(Rounds, ChipsAreNeitherMadeNorLostOverSeededRounds) {
    std::vector<RoundClient*> all;
    for (const char* nick : {"p1", "p2", "p3"}) all.push_back(&Join(nick));
    uint64_t seed = 11;
    for (auto* c : all) {
        DealNoTies(*c);
        c->Run([s = seed++](RoundClient& r) {
            r.bot().Seed(s);
            r.bot().onTurn = nullptr;
            r.bot().onSideShowAsked = nullptr;
            return 0;
        });
    }
    ASSERT_TRUE(WaitResults(*all[0], 4, 120.0));
    ASSERT_TRUE(all[0]->WaitFor([](RoundClient& r) { return !r.turn()->isStartNow; }));
    // The table's chips a few seconds after each result (paid, and before the next boot),
    // summed over every client's stored balance.
    const auto results = all[0]->log.All("Result");
    int rounds = 0;
    for (size_t r = 0; r + 1 < results.size(); ++r) {
        const double t = results[r].time + 3.0;
        double total = 0;
        std::string each;
        for (auto* c : all) {
            total += BalanceAt(*c, t);
            each += " " + c->nick + "=" + std::to_string(BalanceAt(*c, t));
        }
        EXPECT_DOUBLE_EQ(total, 300000.0) << "after round " << r + 1 << ":" << each;
        ++rounds;
    }
    EXPECT_GE(rounds, 3);
    double stored = 0;
    for (auto* c : all) stored += BalanceAt(*c, 1e9);
    EXPECT_DOUBLE_EQ(stored, 300000.0);
    EXPECT_NEAR(TotalChips(), 300000.0, 1.0);
}

}  // namespace
}  // namespace tp::rounds

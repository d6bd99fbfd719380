// Complete online rounds against a real relay: the boot, turn order, bets, packs, show, pot
// limit, the pot every client holds and the chips every client keeps.
#include <deque>
#include <map>
#include <memory>
#include <sstream>

#include "RoundHarness.h"
#include "profile/omni.h"

namespace tp::rounds {
namespace {

using Move = OnlineBot::Move;

// The moves of a client's turns in order (a See leaves the turn open for the next one);
// chaal once they are used up.
void Script(RoundClient& c, std::vector<Move> moves) {
    auto left = std::make_shared<std::deque<Move>>(moves.begin(), moves.end());
    c.Run([left](RoundClient& r) {
        r.bot().onTurn = [left](OnlineBot&) {
            if (left->empty()) return Move::Chaal;
            const Move m = left->front();
            left->pop_front();
            return m;
        };
        return 0;
    });
}

bool WaitResults(RoundClient& c, int n, double timeout = 40.0) {
    return c.WaitFor([n](RoundClient& r) { return r.log.Count("Result") >= n; }, timeout);
}

double PotOf(const Line& result) {
    const auto at = result.text.find("pot=");
    return std::stod(result.text.substr(at + 4));
}

int ActorOf(const std::string& text, size_t field) {
    std::istringstream in(text);
    std::string word;
    for (size_t i = 0; i <= field; ++i) in >> word;
    return std::stoi(word);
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
    EXPECT_TRUE(a.log.Count("Info Collecting Boot | 4") == 1 && b.log.Count("Info Collecting Boot | 4") == 1);

    // Announced once, by the client that asked for the show.
    auto won = b.log.All("ShowCardWon");
    ASSERT_EQ(won.size(), 1u);
    EXPECT_EQ(won[0].sender, a.actor);
    EXPECT_NE(won[0].text.find(" 0 2"), std::string::npos) << won[0].text;
    const int winner = ActorOf(won[0].text, 1);

    // Turns through the server alternate; the master's boot came first.
    auto turns = a.log.All("Check_turn");
    ASSERT_GE(turns.size(), 3u);
    for (size_t i = 1; i < turns.size(); ++i) EXPECT_NE(ActorOf(turns[i].text, 1), ActorOf(turns[i - 1].text, 1));
    EXPECT_EQ(a.log.All("chaal_done")[0].text, "chaal_done " + std::to_string(static_cast<int>(boot)));

    // Chips: each paid his boot and stakes, the winner got the whole pot; nothing was made or lost.
    ASSERT_TRUE(a.WaitFor([](RoundClient& r) { return !r.turn()->isStartNow; }));
    const float ann = a.Run([](RoundClient& r) { return r.Balance(); });
    const float bob = b.Run([](RoundClient& r) { return r.Balance(); });
    EXPECT_FLOAT_EQ(ann + bob, 200000.0f);
    const float winnerChips = winner == a.actor ? ann : bob;
    const float winnerStakes = winner == a.actor ? 3.0f * boot : 2.0f * boot;
    EXPECT_FLOAT_EQ(winnerChips, 100000.0f - winnerStakes + static_cast<float>(pot));
    EXPECT_TRUE(a.log.Count("Info " + std::string(winner == a.actor ? "ann" : "bob") + " WON | 6") == 1);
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

    // No player is given two turns in a row.
    auto turns = all[2]->log.All("Check_turn");
    for (size_t i = 1; i < turns.size(); ++i) EXPECT_NE(ActorOf(turns[i].text, 1), ActorOf(turns[i - 1].text, 1));
    ASSERT_TRUE(all[0]->WaitFor([](RoundClient& r) { return !r.turn()->isStartNow; }));
    EXPECT_FLOAT_EQ(TotalChips(), 500000.0f);
}

}  // namespace
}  // namespace tp::rounds

// Joker, Muflis and Hukam tables: the deal carries each mode's hands, every client holds the
// same hands for the comparison (Hukam cards already changed) and the show is decided by the
// mode's rules.
#include <algorithm>
#include <sstream>

#include "cards/ModeBaseCards.h"
#include "cards/patti3Simple.h"
#include "profile/omni.h"
#include "support/RoundHarness.h"

namespace tp::rounds {
namespace {

using Move = OnlineBot::Move;

// One assign_Cards line split into numbers. The hand keeps three ranks first, then the three suits
// that belong to them.
struct Dealt {
    int owner = 0;
    Hand hand{};
    std::vector<int> rest;  // seat count, then the Hukam card in Hukam mode
};

// Keeps the deals in log order, which the test below also takes as the row order of the card
// grids.
std::vector<Dealt> Deals(const Log& log) {
    std::vector<Dealt> out;
    for (auto& l : log.All("assign_Cards")) {
        // Skips the 13 characters of "assign_Cards ", so the first number read is the owner.
        std::istringstream in(l.text.substr(13));
        Dealt d;
        in >> d.owner;
        for (int& v : d.hand) in >> v;
        int v;
        while (in >> v) d.rest.push_back(v);
        out.push_back(d);
    }
    return out;
}

// The suits stay untouched in h while a copy of the ranks is sorted. Sorting puts equal ranks side
// by side, so two comparisons find a pair, and three of a kind passes as well.
bool PairOrBetter(const Hand& h) {
    int r[3] = {h[0], h[1], h[2]};
    std::sort(r, r + 3);
    const bool pair = r[0] == r[1] || r[1] == r[2];
    // Rank 12 also counts as the one below 0: a hand of 12, 0 and 1 sorts to 0, 1, 12 and is a
    // run.
    const bool run =
        (r[0] + 1 == r[1] && r[1] + 1 == r[2]) || (r[0] == 0 && r[1] == 1 && r[2] == 12);
    const bool colour = h[3] == h[4] && h[4] == h[5];
    return pair || run || colour;
}

struct ModeCase {
    const char* name;
    int mode;
};

void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << c.name;
}

class VariantRounds : public RoundTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(VariantRounds, TheShowIsDecidedByTheModesRulesOnEveryClient) {
    const int mode = GetParam().mode;
    auto& a = Join("ann", mode);
    auto& b = Join("bob", mode);
    Script(a, {Move::Chaal, Move::Show});
    Script(b, {Move::Chaal});
    for (auto* r : {&a, &b})
        ASSERT_TRUE(r->WaitFor([](RoundClient& x) { return x.log.Count("Result") > 0; }, 40.0))
            << r->nick;

    const auto deals = Deals(a.log);
    // Stops here on a wrong count, because the code below indexes deals[0] and deals[1] directly.
    ASSERT_EQ(deals.size(), 2u);
    for (auto& d : deals) {
        EXPECT_EQ(d.rest.size(), mode == 5 ? 2u : 1u)
            << "seat count, and the Hukam card in Hukam mode";
        if (mode == 2) {
            EXPECT_TRUE(PairOrBetter(d.hand)) << "every Joker hand is a pair or better";
        }
    }
    if (mode == 5) {
        EXPECT_EQ(deals[0].rest[1], deals[1].rest[1]) << "one Hukam card for the round";
    }

    // The hands the comparison sees: as dealt, with every Hukam card changed.
    std::vector<Hand> hands;
    for (auto& d : deals) {
        Hand h = d.hand;
        // Works on the copy h, so the deal itself stays as it was logged.
        if (mode == 5) ModeBaseCards::ApplyHukam(h, d.rest[1]);
        hands.push_back(h);
    }
    for (auto* r : {&a, &b}) {
        const auto held = r->Run([](RoundClient& x) {
            std::vector<Hand> out;
            auto* logic = x.logic();
            for (int row = 0; row < logic->total_P; ++row) {
                const auto& g1 = (*logic->AllCard1)[static_cast<size_t>(row)];
                const auto& g2 = (*logic->AllCard2)[static_cast<size_t>(row)];
                const auto& g3 = (*logic->AllCard3)[static_cast<size_t>(row)];
                // Grid n holds card n of each row as rank, then suit. The six values are regrouped
                // into the order Hand uses: three ranks, then three suits.
                out.push_back(Hand{g1[0], g2[0], g3[0], g1[1], g2[1], g3[1]});
            }
            return out;
        });
        // Comparing whole vectors checks the number of rows and their order too, since the
        // referee's rows below are turned back into owners through the same order.
        EXPECT_EQ(held, hands) << r->nick;
    }

    // The referee's answer on those hands, in this mode.
    omni::Game_Mode = mode;
    patti3Simple referee;
    auto g1 = MakeCardGrid(2), g2 = MakeCardGrid(2), g3 = MakeCardGrid(2);
    for (int row = 0; row < 2; ++row) PutHand(*g1, *g2, *g3, row, hands[static_cast<size_t>(row)]);
    // The owners are passed in row order, so row i of the grids belongs to deals[i].
    referee.CardsAssign(g1, g2, g3, {deals[0].owner, deals[1].owner});
    const std::vector<int> rows = referee.CheckAllCards({deals[0].owner, deals[1].owner});
    const int extra = referee.Won_players;
    omni::Game_Mode = 0;

    std::vector<std::string> expected;
    // Won_players counts the winners beyond the first. With 0 there is one line; a tie of two
    // gives 1 and so two lines, both ending in "1 2".
    for (int i = 0; i <= extra; ++i)
        expected.push_back(
            "ShowCardWon " +
            std::to_string(deals[static_cast<size_t>(rows[static_cast<size_t>(i)])].owner) + " " +
            std::to_string(extra) + " 2");
    for (auto* r : {&a, &b}) {
        std::vector<std::string> announced;
        for (auto& l : r->log.All("ShowCardWon")) announced.push_back(l.text);
        EXPECT_EQ(announced, expected) << r->nick;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, VariantRounds,
                         ::testing::Values(ModeCase{"Joker", 2}, ModeCase{"Muflis", 4},
                                           ModeCase{"Hukam", 5}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace tp::rounds

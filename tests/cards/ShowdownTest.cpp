/*
 * Plays showdowns on patti3Simple and checks the winners, the tie records and the state left
 * behind. Hands are put in through Load or CardsAssign, CheckAllCards compares the seats whose
 * player numbers are in the round list, and the results are read from WonArr, Won_players and the
 * tie fields. Winners are given as seats counted from 0, not as player numbers. The tie fields
 * outlive a showdown and are cleared by CardStartAgain, so the order of calls on one object
 * matters.
 */
#include <gtest/gtest.h>

#include "CardTestUtil.h"

namespace tp::test {
namespace {

struct Showdown {
    const char* name;
    int mode;
    std::vector<std::string> hands;  // seat i, player number i + 1
    // A 0 marks an empty slot and brings nobody into the round.
    std::vector<int> inRound;        // player numbers
    std::vector<int> winners;        // WonArr's leading entries
    // Winners beyond the first: 0 for a sole winner, 2 when three hands split.
    int wonPlayers;
};

// A tie counts when the final winner is part of it. In "tie the final winner never led" seats 0
// and 1 tie first, but the trails of Queens at seats 2 and 3 beat them, so the result is 3 and 2
// with one extra winner.
const Showdown kShowdowns[] = {
    {"best hand wins", 1, {"2S,3C,5H", "AS,AC,KH", "9S,9C,9H", "QS,KS,AS"}, {1, 2, 3, 4}, {2}, 0},
    {"packed seat is left out", 1, {"2S,3C,5H", "AS,AC,KH", "9S,9C,9H"}, {1, 2, 0}, {1}, 0},
    {"three equal best hands split",
     1,
     {"AS,KC,9H", "AD,KH,9C", "AC,KS,9D"},
     {1, 2, 3},
     {1, 2, 0},
     2},
    {"a tie then beaten", 1, {"AS,KC,9H", "AD,KH,9C", "2S,2C,2H"}, {1, 2, 3}, {2}, 0},
    {"tie recorded by the later leader",
     1,
     {"2S,3C,5H", "AD,KH,9C", "AC,KS,9D"},
     {1, 2, 3},
     {2, 1},
     1},
    {"tie the final winner never led",
     1,
     {"AS,KC,9H", "AD,KH,9C", "QS,QC,QH", "QD,QS,QC"},
     {1, 2, 3, 4},
     {3, 2},
     1},
    {"muflis: the lowest hand wins", 4, {"AS,AC,AH", "2S,3C,5H", "KS,QC,9H"}, {1, 2, 3}, {1}, 0},
    {"muflis: A-2-3 loses to K-Q-9", 4, {"AS,2C,3H", "KS,QC,9H"}, {1, 2}, {1}, 0},
    {"muflis: exact tie goes to the later seat",
     4,
     {"2S,3C,5H", "2C,3H,5D", "AS,AC,AH"},
     {1, 2, 3},
     {1},
     0},
    {"hand of seat not in the round", 1, {"AS,AC,AH", "2S,3C,5H", "KS,QC,9H"}, {2, 3}, {2}, 0},
};

class ShowdownTest : public ModeFixture {};

TEST_F(ShowdownTest, WinnersAndSplits) {
    for (const auto& c : kShowdowns) {
        omni::Game_Mode = c.mode;
        // A new object for each case, because tie records would otherwise carry over.
        patti3Simple p;
        Load(p, c.hands);
        const auto won = p.CheckAllCards(c.inRound);
        // Must stop the test when it fails, since the next check copies that many entries from
        // won.
        ASSERT_GE(won.size(), c.winners.size()) << c.name;
        EXPECT_EQ(std::vector<int>(won.begin(), won.begin() + static_cast<long>(c.winners.size())),
                  c.winners)
            << c.name;
        EXPECT_EQ(p.Won_players, c.wonPlayers) << c.name;
        EXPECT_EQ(p.moreOne, c.wonPlayers > 0) << c.name;
    }
}

TEST_F(ShowdownTest, FewerThanTwoSeatsAnswers300AndZeros) {
    omni::Game_Mode = 1;
    patti3Simple p;
    Load(p, {"AS,AC,AH", "2S,3C,5H"});
    for (const std::vector<int>& inRound :
         {std::vector<int>{2}, std::vector<int>{}, std::vector<int>{0, 0}}) {
        const auto won = p.CheckAllCards(inRound);
        // The marker in Won_players is what tells this result from a win: the zeros in the list
        // would otherwise read as seat 0.
        EXPECT_EQ(p.Won_players, patti3Simple::kNoShowdown);
        EXPECT_EQ(won, std::vector<int>(5, 0));
    }
}

TEST_F(ShowdownTest, EmptySlotsWithPlayerNumberZeroNeverPlay) {
    // After the round reset the seat list is five zeros; the round list's empty slots hold
    // zeros too. An empty seat would otherwise hold a "trail of Twos" of zeros.
    omni::Game_Mode = 1;
    patti3Simple p;
    auto g1 = MakeCardGrid(5), g2 = MakeCardGrid(5), g3 = MakeCardGrid(5);
    PutHand(*g1, *g2, *g3, 0, H("3S,4C,6H"));
    PutHand(*g1, *g2, *g3, 1, H("2S,4C,6D"));
    // Player numbers need not be seat plus one: 7 sits at seat 0 and 9 at seat 1. Their hands
    // differ in the lowest card alone, 3 against 2.
    p.CardsAssign(g1, g2, g3, {7, 9, 0, 0, 0});
    p.CheckAllCards({7, 9, 0, 0, 0});
    EXPECT_EQ(p.WonArr[0], 0);
    EXPECT_EQ(p.Won_players, 0);
}

TEST_F(ShowdownTest, SeatListLongerThanTheGridsNeverWins) {
    for (int mode : {1, 4}) {
        omni::Game_Mode = mode;
        patti3Simple p;
        auto g1 = MakeCardGrid(2), g2 = MakeCardGrid(2), g3 = MakeCardGrid(2);
        PutHand(*g1, *g2, *g3, 0, H("AS,AC,AH"));
        PutHand(*g1, *g2, *g3, 1, H("2S,3C,5H"));
        // Three players on grids of two rows: player 6 has seat 2 but no cards.
        p.CardsAssign(g1, g2, g3, {4, 5, 6});
        p.CheckAllCards({6, 4, 5});
        // Seat 0 holds the trail of Aces and wins in mode 1; in mode 4 the low hand at seat 1
        // wins.
        EXPECT_EQ(p.WonArr[0], mode == 4 ? 1 : 0) << mode;
        p.CheckAllCards({6, 5});
        EXPECT_EQ(p.WonArr[0], 1) << mode;
    }
}

TEST_F(ShowdownTest, TieRecordsAreKeptButASecondShowdownCountsOnlyItsOwn) {
    omni::Game_Mode = 1;
    patti3Simple p;
    Load(p, {"AS,KC,9H", "AD,KH,9C", "2S,3C,5H"});
    p.CheckAllCards({1, 2, 3});
    EXPECT_EQ(p.Won_players, 1);
    // total_equal is the index of the last tie row, so the first tie gives 0.
    EXPECT_EQ(p.total_equal, 0);
    EXPECT_TRUE(p.equal_card);
    EXPECT_EQ(p.EqualCards_won[0], (std::array<int, 2>{0, 1}));

    // Seat 1 packs; seat 0 now beats seat 2 alone, whatever the earlier tie said.
    p.CheckAllCards({1, 3});
    EXPECT_EQ(p.WonArr[0], 0);
    EXPECT_EQ(p.Won_players, 0);
    EXPECT_TRUE(p.moreOne);  // cleared only by the round reset

    // Many showdowns in one round never run out of tie rows.
    for (int i = 0; i < 6; ++i) p.CheckAllCards({1, 2, 3});
    // The showdown without a tie added no row, so six more ties move the index from 0 to 6, past
    // the five rows a reset provides.
    EXPECT_EQ(p.total_equal, 6);
    EXPECT_EQ(p.Won_players, 1);
}

TEST_F(ShowdownTest, RoundResetStartsAfresh) {
    omni::Game_Mode = 1;
    patti3Simple p;
    Load(p, {"AS,KC,9H", "AD,KH,9C"});
    p.CheckAllCards({1, 2});
    ASSERT_TRUE(p.moreOne);
    p.CardStartAgain();
    EXPECT_FALSE(p.moreOne);
    EXPECT_FALSE(p.equal_card);
    // One before the first row, so that the next tie is written to row 0.
    EXPECT_EQ(p.total_equal, -1);
    EXPECT_EQ(p.roundPlayer, -1);
    EXPECT_EQ(p.winPlayer, 0);
    EXPECT_EQ(p.playerArray, std::vector<int>(5, 0));
    EXPECT_EQ(p.WonArr, std::vector<int>(5, 0));
    ASSERT_TRUE(p.PCard_1 && p.PCard_2 && p.PCard_3);
    EXPECT_EQ(p.PCard_1->size(), 5u);
    EXPECT_EQ(p.EqualCards_won.size(), 5u);
    // Nobody is in a round after the reset.
    p.CheckAllCards({0, 0, 0, 0, 0});
    EXPECT_EQ(p.Won_players, patti3Simple::kNoShowdown);
}

TEST_F(ShowdownTest, SeatScanSkipsPlayersNotInTheRound) {
    patti3Simple p;
    Load(p, {"AS,KC,9H", "AD,KH,9C", "2S,3C,5H", "4S,4C,4H"});
    // Players 4 and 2 sit at seats 3 and 1. The scan goes by seat, whatever the order of this
    // list.
    p.player_In_Round = {4, 2};
    // The search begins after the given seat, so -1 includes seat 0; a lower start such as -7
    // gives the same answer.
    EXPECT_EQ(p.chkRound(-1), 1);
    EXPECT_EQ(p.chkRound(1), 3);
    EXPECT_EQ(p.chkRound(3), patti3Simple::kNoSeat);
    EXPECT_EQ(p.chkRound(-7), 1);
}

}  // namespace
}  // namespace tp::test

// The round controller with forced draws: turn order, boot, pot limit, show, split pots,
// the time-out, the computer players' choices, the not-enough-chips panel, the next round.
#include "OfflineTableFixture.h"

namespace tp::test {
namespace {

const std::string kHigh9 = "2S,5H,9D";
// The same ranks in other suits: one deck deals no card twice in a round.
const std::string kHigh9Twin = "2C,5D,9H";
const std::string kPair3 = "3S,3H,9C";
const std::string kPairK = "KS,KH,4C";
const std::string kPairA = "AS,AH,5D";
const std::string kJackHigh = "4S,8H,JD";
const std::string kJackHighTwin = "4C,8D,JS";  // same ranks, no colour: an exact tie
const std::string kNineHigh = "2C,6D,9S";

TEST_F(OfflineTable, TurnsGoDownTheSeatsAndSkipPackedOnes) {
    Open(100000, {kHigh9, kPair3, kPairK, kHigh9Twin});  // N = 3
    AiPlays(1, 1);                                       // player 4 chaals blind
    AiPlays(2, 4);                                       // player 3 sees a pair (weak) and packs
    AiPlays(1, 1);                                       // player 2 chaals
    AiPlays(1, 1);                                       // player 4
    AiPlays(1, 1);                                       // player 2
    std::vector<int> order;
    host.RunUntil(
        [&] {
            const int p = table().maxPlayer;
            if (table().firstCall && (order.empty() || order.back() != p)) order.push_back(p);
            if (Shown("BackInput_Obj")) {
                host.Press("Chaal_btnObj");
                order.push_back(-1);  // the user chaalled
            }
            return order.size() >= 9;
        },
        80.0);
    // Seat indices: 3 = player 4, 2 = player 3, 1 = player 2, 0 = the user.
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1, 0, -1, 3, 1, 0, -1}));
    EXPECT_TRUE(ai(3)->isIpack);
}

TEST_F(OfflineTable, BootOfAFourSeatTableIsFourBootsPaidByTheUserAlone) {
    Open(100000, {kHigh9, kPair3, kPairK, kPairA});
    host.RunFor(6.9);
    EXPECT_EQ(TextOf("MsgText"), "Starting in 1 sec");
    EXPECT_FLOAT_EQ(seat().myChips, 100000);
    host.RunFor(0.2);
    EXPECT_EQ(TextOf("MsgText"), "Collecting Boot");
    EXPECT_FLOAT_EQ(table().bootAdd, 4 * 750.0f);
    EXPECT_EQ(TextOf("PotText"), "3000");
    EXPECT_FLOAT_EQ(seat().myChips, 100000 - 750);
    EXPECT_EQ(TextOf("AiChip0Amount"), "750");
    host.RunFor(1.5);
    EXPECT_EQ(TextOf("MsgText"), "Shuffling  Cards");
}

TEST_F(OfflineTable, ChaalReachingThePotLimitEndsInAShowdownOfTheUnpackedSeats) {
    // 3000 after the boot; player 4 packs, 3 and 2 chaal 750 each: exactly 4500.
    Open(100000, {kHigh9, kPair3, kPairK, kPairA}, 4500);
    AiPlays(2, 4);  // player 4 sees its pair of Aces (weak) and packs
    AiPlays(1, 1);
    AiPlays(1, 1);
    ASSERT_TRUE(UntilDecided(40));
    EXPECT_FLOAT_EQ(table().bootAdd, 4500);
    EXPECT_TRUE(Shown("WonParticle1")) << "player 3 holds the best unpacked hand";
    EXPECT_FALSE(Shown("WonParticle2")) << "the packed Aces win nothing";
    EXPECT_FALSE(Shown("WonParticle0"));
    EXPECT_TRUE(seat().I_See) << "every seat shows its cards";
    EXPECT_FALSE(Shown("BackInput_Obj"));
    EXPECT_FLOAT_EQ(seat().myChips, 100000 - 750);
}

struct ShowCase {
    const char* name;
    bool userAsks;
    float pot;
    float userChipsAfter;
};

class ShowTie : public OfflineTable, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(ShowTie, IsWonByThePlayerWhoDidNotAsk) {
    const ShowCase& c = GetParam();
    Open(100000, {kJackHigh, kJackHighTwin, kNineHigh});  // N = 2
    AiPlays(2, 4);  // player 3 sees a weak hand and packs: the show opens
    if (c.userAsks) {
        AiPlays(1, 1);  // player 2 chaals blind
        ASSERT_TRUE(UntilUserTurn());
        host.Step();
        ASSERT_TRUE(Shown("showCardObj"));
        EXPECT_FALSE(Shown("sideShowObj"));
        host.Press("showCardObj");
    } else {
        AiPlays(2, 2);  // player 2 sees a weak hand and asks for the show
    }
    ASSERT_TRUE(UntilDecided(30));
    EXPECT_EQ(Shown("myWonParticle"), !c.userAsks);
    EXPECT_EQ(Shown("WonParticle0"), c.userAsks);
    EXPECT_FLOAT_EQ(table().bootAdd, c.pot);
    EXPECT_FLOAT_EQ(seat().myChips, c.userChipsAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShowTie,
                         ::testing::Values(ShowCase{"ComputerAsks", false, 3750,
                                                    100000 - 750 + 3750},
                                           ShowCase{"UserAsks", true, 3750, 100000 - 750 - 750}),
                         [](const auto& p) { return std::string(p.param.name); });

// The result line names the winner's hand once the hands were compared, so two seats of one
// name still tell apart; a win by everyone else packing shows no hand and names none.
struct ResultLineCase {
    const char* name;
    std::string user;
    bool userShows;  // else the user packs and player 2 is left alone
    int winner;      // player number
    const char* hand;
};

class ResultLine : public OfflineTable, public ::testing::WithParamInterface<ResultLineCase> {};

TEST_P(ResultLine, NamesTheWinningHandWhenHandsWereCompared) {
    const ResultLineCase& c = GetParam();
    Open(100000, {c.user, kJackHighTwin, kNineHigh});  // N = 2
    AiPlays(2, 4);  // player 3 sees a weak hand and packs: the show opens
    AiPlays(1, 1);  // player 2 chaals blind
    ASSERT_TRUE(UntilUserTurn());
    host.Step();
    host.Press(c.userShows ? "showCardObj" : "Pack_btnObj");
    ASSERT_TRUE(UntilDecided(30));
    const std::string name = c.winner == 1 ? seat().myName : ai(c.winner)->myname;
    const std::string end = c.winner == 1 ? "." : "";
    EXPECT_EQ(TextOf("MsgText"), name + " Won" + c.hand + end);
    EXPECT_TRUE(Shown(c.winner == 1 ? "myWonParticle" : "WonParticle0")) << "the seat's glow";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResultLine,
    ::testing::Values(ResultLineCase{"UserShowsAPair", kPairA, true, 1, " with a Pair"},
                      ResultLineCase{"UserShowsALosingHand", "3S,5H,7D", true, 2,
                                     " with a High card"},
                      ResultLineCase{"UserPacksAndNoHandIsShown", kPairA, false, 2, ""}),
    [](const auto& p) { return std::string(p.param.name); });

struct SplitCase {
    const char* name;
    float potLimit;
    int player3Action;  // 3 doubles the stake
    float pot;
    float share;
};

class SplitPot : public OfflineTable, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(SplitPot, PaysEachWinnerTheShareRoundedHalfToEven) {
    const SplitCase& c = GetParam();
    // Level of 1000 chips: boot 5, chaal limit 40. The user and player 2 tie as the best.
    Open(1000, {kJackHigh, kJackHighTwin, kNineHigh}, c.potLimit);
    AiPlays(1, c.player3Action);
    AiPlays(1, 1);
    ASSERT_TRUE(UntilDecided(30));
    EXPECT_FLOAT_EQ(table().bootAdd, c.pot);
    EXPECT_TRUE(Shown("myWonParticle"));
    EXPECT_TRUE(Shown("WonParticle0"));
    EXPECT_FALSE(Shown("WonParticle1"));
    EXPECT_FLOAT_EQ(seat().myChips, 1000 - 5 + c.share);
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitPot,
                         ::testing::Values(SplitCase{"HalfDown", 25, 1, 25, 12},  // 12.5 -> 12
                                           SplitCase{"HalfUp", 35, 3, 35, 18}),   // 17.5 -> 18
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(OfflineTable, UserWhoDoesNotActWithinTenSecondsPacks) {
    Open(100000, {kJackHigh, kJackHighTwin, kNineHigh});
    AiPlays(1, 1);
    AiPlays(1, 1);
    ASSERT_TRUE(UntilUserTurn());
    host.RunFor(9.8);
    EXPECT_FALSE(seat().playerPack);
    EXPECT_TRUE(Shown("BackInput_Obj"));
    host.RunFor(0.3);
    EXPECT_TRUE(seat().playerPack);
    EXPECT_FALSE(Shown("BackInput_Obj"));
    EXPECT_TRUE(Shown("myPackObj"));
    EXPECT_EQ(TextOf("MsgText"), "Time up: no move in 10 s, so you packed")
        << "the line says why the seat packed";
    EXPECT_EQ(table().PackArr[0], 1);
}

TEST_F(OfflineTable, ComputerPlayerThatNeverSeesNeverPacksOrShows) {
    Open(100000, {kJackHigh, kJackHighTwin, kNineHigh});
    AiPlays(1, 1);
    AiPlays(1, 1);
    ASSERT_TRUE(UntilUserTurn());
    host.Press("Pack_btnObj");  // two computer players left: the show is open to them
    // Odd see draws keep them blind; each action would pack or show a weak seen hand.
    for (int i = 0; i < 4; ++i)
        for (int action : {4, 8, 2, 6}) AiPlays(2 * i + 1, action);
    host.RunFor(16 * 4.0 + 1.0);
    EXPECT_FALSE(table().RoundEnd);
    EXPECT_FALSE(ai(2)->isIpack);
    EXPECT_FALSE(ai(3)->isIpack);
    EXPECT_FALSE(ai(2)->seeNow);
    EXPECT_FLOAT_EQ(table().bootAdd, 3 * 750 + 2 * 750 + 16 * 750);
}

// A seen chaal may cost at most the chaal limit, so the stake doubles only while a seen chaal
// at the doubled stake stays within it: 5, 10, 20 (a seen chaal of 40) and no further.
TEST_F(OfflineTable, ComputerStakeDoublesOnlyWhileASeenChaalStaysWithinTheChaalLimit) {
    Open(1000, {kJackHigh, kJackHighTwin, kNineHigh});  // boot 5, chaal limit 40
    for (int i = 0; i < 2; ++i) AiPlays(1, 3);          // 10, then 20
    ASSERT_TRUE(UntilUserTurn());
    EXPECT_FLOAT_EQ(seat().bootAmt, 20) << "the user's stake follows the highest bet";
    host.Press("Chaal_btnObj");
    for (int i = 0; i < 2; ++i) AiPlays(1, 3);  // 20 again: no doubling at the limit
    ASSERT_TRUE(UntilUserTurn());
    EXPECT_FLOAT_EQ(ai(2)->boot_amount, 20);
    EXPECT_FLOAT_EQ(ai(3)->boot_amount, 20);
    EXPECT_FLOAT_EQ(table().bootAdd, 15 + 10 + 20 + 20 + 20 + 20);
    EXPECT_FALSE(Shown("IncrAmtObj")) << "no double for the user at the limit either";
}

struct WeakShowCase {
    const char* name;
    float potLimit;
    float pot;
    bool player2Wins;  // the show (asked by 3) goes to 2 on the tie
    bool player3Wins;  // a pot-limit showdown splits the tie
};

class WeakSeenWithTwoLeft : public OfflineTable,
                            public ::testing::WithParamInterface<WeakShowCase> {};

TEST_P(WeakSeenWithTwoLeft, AsksForTheShowUnlessThatReachesThePotLimit) {
    const WeakShowCase& c = GetParam();
    Open(100000, {kNineHigh, kJackHighTwin, kJackHigh}, c.potLimit);
    AiPlays(1, 1);  // player 3: 3000
    AiPlays(1, 1);  // player 2: 3750
    ASSERT_TRUE(UntilUserTurn());
    host.Press("Pack_btnObj");
    AiPlays(2, 2);  // player 3 sees a weak hand; action 2 asks for the show, seen: 1500
    ASSERT_TRUE(UntilDecided(10));
    EXPECT_TRUE(ai(3)->seeNow);
    EXPECT_FLOAT_EQ(table().bootAdd, c.pot);
    EXPECT_EQ(Shown("WonParticle0"), c.player2Wins);
    EXPECT_EQ(Shown("WonParticle1"), c.player3Wins);
}

INSTANTIATE_TEST_SUITE_P(Cases, WeakSeenWithTwoLeft,
                         ::testing::Values(WeakShowCase{"Show", 100000, 5250, true, false},
                                           // the chaal is cut to the 750 the pot still takes
                                           WeakShowCase{"ChaalAtThePotLimit", 4500, 4500, true,
                                                        true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(OfflineTable, NoChipsMeansThePanelAndNoDeal) {
    Open(0, {kJackHigh, kJackHighTwin, kNineHigh});
    rnd = nullptr;  // the hands are never drawn
    host.RunFor(kFirstTurnAt + 2);
    EXPECT_TRUE(Shown("ErrCashObj"));
    EXPECT_EQ(table().cardArr1, nullptr);
    EXPECT_FALSE(Shown("BackInput_Obj"));
    EXPECT_EQ(TextOf("MsgText"), "Wait to Start Round!");
}

TEST_F(OfflineTable, StakeAboveTheChipsIsRefusedAndLosesNothing) {
    Open(600, {kJackHigh, kJackHighTwin, kNineHigh});  // boot 5, chaal limit 40
    PlayerPrefs::SetFloat("AiCash", 12);
    seat().myChips = 12;
    AiPlays(1, 1);
    AiPlays(1, 1);
    ASSERT_TRUE(UntilUserTurn());
    EXPECT_FLOAT_EQ(seat().myChips, 7);
    host.Press("IncrAmtObj");
    EXPECT_FLOAT_EQ(seat().bootAmt, 10);
    host.Press("Chaal_btnObj");
    EXPECT_TRUE(Shown("ErrCashObj"));
    EXPECT_FLOAT_EQ(seat().myChips, 7);
    EXPECT_FLOAT_EQ(table().bootAdd, 15 + 5 + 5);
    EXPECT_TRUE(Shown("BackInput_Obj")) << "the action was not taken";
    host.Press("CancleErrBtn");
    EXPECT_FALSE(Shown("ErrCashObj"));
    EXPECT_TRUE(omni::isFromAi);
    host.Step();
    EXPECT_TRUE(Shown("MenuMarker"));
    EXPECT_FLOAT_EQ(cashStored(), 7);
}

TEST_F(OfflineTable, TurnWithNoMoreThanTheBootShowsThePanelAndTimesOut) {
    Open(600, {kJackHigh, kJackHighTwin, kNineHigh});
    PlayerPrefs::SetFloat("AiCash", 8);
    seat().myChips = 8;
    AiPlays(1, 1);
    AiPlays(1, 1);
    ASSERT_TRUE(host.RunUntil([&] { return Shown("ErrCashObj"); }, 30));
    EXPECT_FLOAT_EQ(seat().myChips, 3);
    EXPECT_FALSE(Shown("BackInput_Obj"));
    host.RunFor(10.1);
    EXPECT_TRUE(seat().playerPack);
}

TEST_F(OfflineTable, RoundResetsAndTheNextRoundDealsNewPlayers) {
    Open(100000, {kJackHigh, kJackHighTwin, kNineHigh}, 3000);
    AiPlays(1, 1);  // 2250 + 750 reaches the limit: showdown at once
    ASSERT_TRUE(UntilDecided(20));
    const double decidedAt = host.engine().gameTime();
    EXPECT_TRUE(Shown("myWonParticle"));
    // The next round: four computer players, names for the two new positions, five hands.
    rnd->Push(4);
    for (int i = 0; i < 2; ++i) rnd->Push(2);
    for (int i = 0; i < 5 * 6; ++i) rnd->Push(i % 2 == 0 ? (i / 2) % 13 : 1 + (i / 2) % 4);
    host.RunFor(5.1);
    EXPECT_FALSE(Shown("Back0_0")) << "the table is cleared 5 s after the result";
    host.RunFor(decidedAt + 8.05 - host.engine().gameTime());
    EXPECT_EQ(TextOf("MsgText"), "Wait to Start");
    EXPECT_FALSE(Shown("AiPosition0"));
    EXPECT_FALSE(Shown("myWonParticle"));
    EXPECT_EQ(TextOf("PotText"), "");
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("ai").size(), 0u);
    host.RunFor(3.2);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("ai").size(), 4u);
    EXPECT_TRUE(Shown("AiPosition3"));
    EXPECT_EQ(TextOf("Status"), "Blind");
    EXPECT_FLOAT_EQ(seat().bootAmt, 750);
    EXPECT_EQ(table().seatCount(), 5);
    EXPECT_EQ(TextOf("MsgText"), "Starting in 4 sec");
}

TEST_F(OfflineTable, NoDealtHandHoldsTheSameCardTwice) {
    // The user's draw is a pair of Fours both of Clubs.
    PlayerPrefs::SetFloat("AiCash", 100000);
    rnd = &host.Script(5);
    rnd->Push({2, 1, 1});           // two computer players and their names
    rnd->Push({2, 2, 2, 2, 7, 3});  // user: 4C 4C 9H
    rnd->Push({5, 1, 5, 1, 9, 4});  // player 2: 7S 7S JD
    rnd->Push({0, 1, 0, 4, 0, 2});  // player 3: a trail of Twos
    RegisterGameScenes();
    host.LoadScene("OfflineScene");
    host.RunFor(3.1);
    Hand user{seat().myCardsArr[0], seat().myCardsArr[1], seat().myCardsArr[2],
              seat().myColorArr[0], seat().myColorArr[1], seat().myColorArr[2]};
    EXPECT_FALSE(HasDuplicateCard(user));
    Ai3Patti* p2 = ai(2);
    Hand h2{p2->myCardsArr[0], p2->myCardsArr[1], p2->myCardsArr[2],
            p2->myColorArr[0], p2->myColorArr[1], p2->myColorArr[2]};
    EXPECT_FALSE(HasDuplicateCard(h2));
    EXPECT_EQ(ai(3)->myColorArr, (std::array<int, 3>{kSpades, kClubs, kHearts}));
}

}  // namespace
}  // namespace tp::test

// What each bet costs at the offline table, played through as the user plays: blind and seen
// players after blind and seen bets, the doubling, what the stake label beside the Blind/Chaal
// button says against what the button takes and what the chip pop-up shows, and the pot limit
// that no bet passes.
#include "OfflineTableFixture.h"

namespace tp::test {
namespace {

// Weak hands all round, no two alike: nobody's seen hand makes him play strong.
const std::vector<std::string> kWeakThree = {"2S,5H,9D", "4C,8D,JS", "3D,7C,QH"};

class OfflineStakes : public OfflineTable {
protected:
    // Runs until the table has booked `n` moves: the boot is the first, and a look at the
    // cards counts as one.
    bool UntilBooked(long n) {
        return host.RunUntil([&] { return table().movesBooked >= n; }, 30.0);
    }
    // Player 3 sits at position 1, player 2 at position 0.
    std::string ChipOf(int player) {
        return TextOf("AiChip" + std::to_string(player - 2) + "Amount");
    }
};

// Boot 750, chaal limit 6000 (a seen chaal costs at most that), turns: 3, 2, the user.
TEST_F(OfflineStakes, BlindPaysTheStakeSeenTwiceItAndTheButtonSaysWhatItTakes) {
    Open(100000, kWeakThree);
    AiPlays(1, 1);  // player 3, blind, chaals
    AiPlays(2, 1);  // player 2 sees (weak) and chaals
    ASSERT_TRUE(UntilBooked(2));
    EXPECT_EQ(ChipOf(3), "750") << "blind after the boot: the stake";
    ASSERT_TRUE(UntilBooked(4));
    EXPECT_EQ(ChipOf(2), "1500") << "seen after a blind 750: twice the stake";
    ASSERT_TRUE(UntilUserTurn());
    EXPECT_EQ(TextOf("bootAmtText"), "750") << "blind after a seen 1500: the stake, not 1500";
    float chips = seat().myChips;
    host.Press("Chaal_btnObj");
    EXPECT_EQ(TextOf("UserChipAmount"), "750");
    EXPECT_FLOAT_EQ(seat().myChips, chips - 750);
    EXPECT_FLOAT_EQ(table().bootAdd, 2250 + 750 + 1500 + 750);

    AiPlays(1, 3);  // player 3, blind, doubles: the stake becomes 1500
    AiPlays(1, 1);  // player 2, seen, chaals on the doubled stake
    ASSERT_TRUE(UntilBooked(6));
    EXPECT_EQ(ChipOf(3), "1500");
    ASSERT_TRUE(UntilBooked(7));
    EXPECT_EQ(ChipOf(2), "3000");
    ASSERT_TRUE(UntilUserTurn());
    EXPECT_EQ(TextOf("bootAmtText"), "1500") << "blind after a seen 3000";
    host.Press("See_btnObj");
    EXPECT_EQ(TextOf("bootAmtText"), "3000") << "seen after a seen 3000: the same 3000";
    ASSERT_TRUE(Shown("IncrAmtObj"));
    host.Press("IncrAmtObj");
    EXPECT_EQ(TextOf("bootAmtText"), "6000") << "doubled: a seen chaal at the chaal limit";
    host.Press("DecrAmtObj");
    EXPECT_EQ(TextOf("bootAmtText"), "3000");
    chips = seat().myChips;
    host.Press("Chaal_btnObj");
    EXPECT_EQ(TextOf("UserChipAmount"), "3000");
    EXPECT_FLOAT_EQ(seat().myChips, chips - 3000);

    AiPlays(1, 3);  // player 3 doubles again: 3000, the most a blind stake can be here
    ASSERT_TRUE(UntilBooked(10));
    EXPECT_EQ(ChipOf(3), "3000");
    AiPlays(1, 3);  // player 2 would double too, but a seen 12000 passes the chaal limit
    ASSERT_TRUE(UntilBooked(11));
    EXPECT_EQ(ChipOf(2), "6000");
    ASSERT_TRUE(UntilUserTurn());
    EXPECT_EQ(TextOf("bootAmtText"), "6000");
    EXPECT_FALSE(Shown("IncrAmtObj")) << "no double past the chaal limit";
}

// The pot limit is never passed: the bet that reaches it is cut to what the pot still takes,
// the label says so, and the round ends in a showdown with the pot at the limit.
TEST_F(OfflineStakes, TheBetThatReachesThePotLimitIsCutToItAndEndsTheRound) {
    Open(100000, kWeakThree, 5000);
    AiPlays(1, 1);  // player 3: 750, pot 3000
    AiPlays(2, 1);  // player 2, seen: 1500, pot 4500
    ASSERT_TRUE(UntilUserTurn());
    EXPECT_EQ(TextOf("bootAmtText"), "500") << "the pot takes 500 more";
    EXPECT_FALSE(Shown("IncrAmtObj")) << "doubling would change nothing";
    const float chips = seat().myChips;
    host.Press("Chaal_btnObj");
    EXPECT_EQ(TextOf("UserChipAmount"), "500");
    EXPECT_FLOAT_EQ(seat().myChips, chips - 500);
    EXPECT_TRUE(table().RoundEnd) << "the showdown at the limit";
    EXPECT_FLOAT_EQ(table().bootAdd, 5000);
    EXPECT_EQ(TextOf("PotText"), "5000");
}

}  // namespace
}  // namespace tp::test

#include <gtest/gtest.h>

#include "CardTestUtil.h"
#include "cards/HandClass.h"

namespace tp::test {
namespace {

struct Duel {
    const char* a;
    const char* b;
    char better;  // 'A', 'B' or '=' (exactly equal)
};

// Regular ranking; each case is also asked the other way round.
const Duel kRegular[] = {
    // classes
    {"2S,2C,2H", "QS,KS,AS", 'A'},  // a trail of Twos beats the best pure sequence
    {"AS,AC,AH", "KS,KC,KH", 'A'},
    {"QS,KS,AS", "JS,QS,KS", 'A'},
    {"QH,KS,AD", "JS,QC,KD", 'A'},  // Queen-King-Ace is the highest sequence
    {"AS,2C,3H", "2S,3C,4H", 'B'},  // Ace-Two-Three is no sequence
    {"AS,2C,3H", "2S,2C,5H", 'B'},  // ... it loses to any pair
    {"AS,2C,3H", "KS,QC,9H", 'A'},  // ... and is Ace high
    {"2S,7S,9S", "AS,AC,KH", 'A'},  // a colour beats a pair of Aces
    {"2S,3C,4H", "AS,KS,9S", 'A'},  // a plain sequence beats a colour
    {"5S,6S,7S", "5C,6H,7D", 'A'},  // a pure sequence beats the same ranks plain
    {"5S,6S,7S", "8C,9H,TD", 'A'},  // a pure sequence beats a higher plain one
    {"8S,9S,TS", "5H,6H,7H", 'A'},
    {"2C,3C,4C", "AS,KS,QS", 'B'},
    {"2C,2H,3S", "AS,KC,JH", 'A'},  // any pair beats a high card
    // pairs
    {"5S,5C,9H", "5H,5D,8S", 'A'},
    {"6S,6C,2H", "5H,5D,AS", 'A'},
    {"9S,KC,9H", "9C,9D,QS", 'A'},  // pair found in any position
    // high cards
    {"3S,7C,AH", "5H,6D,AS", 'A'},
    {"2S,7C,AH", "3H,7D,AS", 'B'},
    {"4S,9C,KH", "3H,9D,KS", 'A'},
    // colours: a colour with a pair beats one without, then pair and high-card rules
    {"5S,5S,9S", "AH,KH,JH", 'A'},
    {"2H,7H,KH", "3S,7S,QS", 'A'},
    {"2H,7H,KH", "3S,7S,KS", 'B'},
    // equal ranks: the colour alone decides
    {"2S,7S,9S", "2H,7C,9D", 'A'},
    {"2S,7C,9D", "2H,7D,9S", '='},
    {"2S,7S,9S", "2H,7H,9H", '='},
    {"AS,AC,AH", "AC,AS,AD", '='},
    {"QS,KC,AH", "AS,KD,QH", '='},
};

class ComparisonTest : public ModeFixture {};

TEST_F(ComparisonTest, RegularRankingBothWaysRound) {
    omni::Game_Mode = 1;
    for (const auto& d : kRegular) {
        patti3Simple p;
        Load(p, {d.a, d.b});
        const int ab = p.Chk2Cards(0, 1);
        const int ba = p.Chk2Cards(1, 0);
        const int expected = d.better == 'A' ? 0 : d.better == 'B' ? 1 : patti3Simple::kEqualHands;
        EXPECT_EQ(ab, expected) << d.a << " vs " << d.b;
        EXPECT_EQ(ba, expected) << d.b << " vs " << d.a;
    }
}

TEST_F(ComparisonTest, MuflisAnswersTheOtherSeat) {
    omni::Game_Mode = 4;
    for (const auto& d : kRegular) {
        patti3Simple p;
        Load(p, {d.a, d.b});
        if (d.better == '=') {
            // An exact tie goes to the first seat asked.
            EXPECT_EQ(p.Chk2Cards(0, 1), 0) << d.a << " vs " << d.b;
            EXPECT_EQ(p.Chk2Cards(1, 0), 1) << d.b << " vs " << d.a;
        } else {
            const int lower = d.better == 'A' ? 1 : 0;
            EXPECT_EQ(p.Chk2Cards(0, 1), lower) << d.a << " vs " << d.b;
            EXPECT_EQ(p.Chk2Cards(1, 0), lower) << d.b << " vs " << d.a;
        }
    }
}

TEST_F(ComparisonTest, MuflisAceTwoThreeLosesToKingQueenNine) {
    omni::Game_Mode = 4;
    patti3Simple p;
    Load(p, {"AS,2C,3H", "KS,QC,9H"});
    EXPECT_EQ(p.Chk2Cards(0, 1), 1);
}

TEST_F(ComparisonTest, InnerStepsSortAndColourTest) {
    patti3Simple p;
    Load(p, {"KS,2S,7S", "9C,3H,3D"});
    p.SortPArray(0, 1);
    EXPECT_EQ(p.P1_Card_S_Arr, (std::array<int, 3>{0, 5, 11}));
    EXPECT_EQ(p.P2_Card_S_Arr, (std::array<int, 3>{1, 1, 7}));
    EXPECT_EQ(p.ChkCards_Color(0, 1), 2);
    EXPECT_EQ(p.ChkCards_Color(1, 0), 0);
    EXPECT_EQ(p.ChkCards_Color(1, 1), 1);
    EXPECT_EQ(p.ChkCards_Color(0, 0), 1);
}

TEST_F(ComparisonTest, ReadsTheCallersGridsNotACopy) {
    patti3Simple p;
    auto g1 = MakeCardGrid(2), g2 = MakeCardGrid(2), g3 = MakeCardGrid(2);
    PutHand(*g1, *g2, *g3, 0, H("2S,3C,5H"));
    PutHand(*g1, *g2, *g3, 1, H("AS,AC,KH"));
    p.CardsAssign(g1, g2, g3, {1, 2});
    EXPECT_EQ(p.Chk2Cards(0, 1), 1);
    PutHand(*g1, *g2, *g3, 0, H("4S,4C,4H"));  // the table changes its grid afterwards
    EXPECT_EQ(p.Chk2Cards(0, 1), 0);
}

TEST_F(ComparisonTest, SeatWithoutARowNeverWins) {
    for (int mode : {1, 4}) {
        omni::Game_Mode = mode;
        patti3Simple p;
        Load(p, {"2S,3C,5H"});
        EXPECT_EQ(p.Chk2Cards(0, 3), 0) << mode;
        EXPECT_EQ(p.Chk2Cards(-1, 0), 0) << mode;
        EXPECT_EQ(p.CheckGraterCards(0, 3), 0) << mode;
    }
    omni::Game_Mode = 1;
    patti3Simple p;
    Load(p, {"2S,3C,5H"});
    EXPECT_EQ(p.Chk2Cards(4, 3), patti3Simple::kEqualHands);
}

TEST(HandClassTest, ClassesMatchTheComparison) {
    const std::pair<const char*, HandClass> cases[] = {
        {"7S,7C,7H", HandClass::Trail},    {"QS,AS,KS", HandClass::PureSequence},
        {"QS,AC,KS", HandClass::Sequence}, {"AS,2S,3S", HandClass::Colour},
        {"AS,2C,3H", HandClass::HighCard}, {"9D,4D,9D", HandClass::Colour},
        {"9S,4C,9H", HandClass::Pair},     {"2S,4C,6H", HandClass::HighCard},
    };
    for (const auto& [text, cls] : cases) EXPECT_EQ(Classify(H(text)), cls) << text;
}

}  // namespace
}  // namespace tp::test

#include <gtest/gtest.h>

#include <memory>

#include "CardTestUtil.h"
#include "cards/HandClass.h"
#include "cards/ModeBaseCards.h"
#include "cards/OfflineDeal.h"
#include "platform/engine/Random.h"

namespace tp::test {
namespace {

using engine::Random;

class DrawTest : public ScriptedDrawFixture {};

TEST_F(DrawTest, PlainDrawRanksThenSuitsAndItsCorrections) {
    struct Case {
        std::initializer_list<int> draws;  // r1 r2 r3 s1 s2 s3 [pattern]
        Hand expected;
    };
    const Case cases[] = {
        {{4, 4, 9, 2, 2, 3}, {4, 4, 9, 3, 2, 3}},  // first pair card takes the third's suit
        {{4, 9, 4, 1, 3, 1}, {4, 9, 4, 3, 3, 1}},
        {{9, 4, 4, 2, 1, 1}, {9, 4, 4, 2, 2, 1}},
        {{4, 4, 9, 2, 3, 2}, {4, 4, 9, 2, 3, 2}},  // a pair in two suits stays
        {{0, 5, 12, 4, 4, 4}, {0, 5, 12, 4, 4, 4}},
        // A pair and the odd card all in one suit: the first card of the pair moves on.
        {{4, 4, 9, 2, 2, 2}, {4, 4, 9, 3, 2, 2}},
        {{4, 9, 4, 4, 4, 4}, {4, 9, 4, 1, 4, 4}},
        {{9, 4, 4, 1, 1, 1}, {9, 4, 4, 1, 2, 1}},
        // Trails take one of the five suit patterns.
        {{7, 7, 7, 1, 1, 1, 1}, {7, 7, 7, 4, 2, 3}},
        {{7, 7, 7, 2, 2, 2, 2}, {7, 7, 7, 1, 4, 3}},
        {{7, 7, 7, 3, 3, 3, 3}, {7, 7, 7, 3, 2, 1}},
        {{7, 7, 7, 4, 4, 4, 4}, {7, 7, 7, 4, 1, 2}},
        {{7, 7, 7, 4, 4, 4, 5}, {7, 7, 7, 4, 1, 2}},
    };
    for (const auto& c : cases) {
        Script(c.draws);
        EXPECT_EQ(cards.SimpleMode(), c.expected) << FormatHand(c.expected);
        ExpectAllTaken();
    }
}

TEST_F(DrawTest, CardArrDrawsByMode) {
    omni::Game_Mode = 2;
    Script({3, 3, 1, 2, 1});  // joker draw: r1 r2 s1 s2, then the trail's pattern
    EXPECT_EQ(cards.CardArr(), (Hand{3, 3, 3, 4, 2, 3}));
    ExpectAllTaken();
    for (int mode : {0, 1, 4, 5}) {
        omni::Game_Mode = mode;
        Script({1, 2, 3, 1, 2, 3});
        EXPECT_EQ(cards.CardArr(), (Hand{1, 2, 3, 1, 2, 3})) << mode;
        ExpectAllTaken();
    }
}

TEST_F(DrawTest, HukamRankIsOneDrawFromZeroToTwelve) {
    Script({12});
    EXPECT_EQ(cards.HukamDecideCard(), 12);
    ExpectAllTaken();
}

TEST_F(DrawTest, OfflineDrawOrderTrailsAndPairs) {
    // Per seat: r1 s1 r2 s2 r3 s3.
    Script({
        5, 2, 9,  3, 11, 4,  // seat 0 as drawn
        6, 4, 6,  4, 6,  4,  // trail: Spades, Clubs, Hearts
        8, 3, 8,  3, 1,  2,  // a pair in one suit: the second card moves on
        2, 1, 10, 1, 2,  1,  // ... wherever the pair sits
        0, 2, 7,  4, 7,  4,
    });
    const auto hands = DrawOfflineHands(4);
    ExpectAllTaken();
    ASSERT_EQ(hands.size(), 5u);
    EXPECT_EQ(hands[0], (Hand{5, 9, 11, 2, 3, 4}));
    EXPECT_EQ(hands[1], (Hand{6, 6, 6, 1, 2, 3}));
    EXPECT_EQ(hands[2], (Hand{8, 8, 1, 3, 4, 2}));
    EXPECT_EQ(hands[3], (Hand{2, 10, 2, 1, 1, 2}));
    EXPECT_EQ(hands[4], (Hand{0, 7, 7, 2, 4, 1}));

    const auto grids = GridsOf(hands);
    ASSERT_EQ(grids.cardArr1->size(), 5u);
    EXPECT_EQ((*grids.cardArr1)[2], (std::array<int, 2>{8, 3}));
    EXPECT_EQ((*grids.cardArr3)[4], (std::array<int, 2>{7, 1}));
    EXPECT_TRUE(DrawOfflineHands(-1).empty());
}

TEST_F(DrawTest, NoDrawEverHoldsACardTwice) {
    // Seeded sweeps over every draw; ranks and suits stay in their codes too.
    auto valid = [](const Hand& h) {
        for (int i = 0; i < 3; ++i)
            if (h[i] < 0 || h[i] > 12 || h[i + 3] < 1 || h[i + 3] > 4) return false;
        return true;
    };
    Random::Seed(2024);
    for (int i = 0; i < 20000; ++i) {
        const Hand plain = cards.SimpleMode();
        ASSERT_TRUE(valid(plain) && !HasDuplicateCard(plain)) << FormatHand(plain);
        const Hand joker = cards.JokerMode();
        ASSERT_TRUE(valid(joker) && !HasDuplicateCard(joker)) << FormatHand(joker);
        ASSERT_NE(Classify(joker), HandClass::HighCard) << FormatHand(joker);
        Hand hukam = plain;
        ModeBaseCards::ApplyHukam(hukam, cards.HukamDecideCard());
        ASSERT_TRUE(valid(hukam) && !HasDuplicateCard(hukam))
            << FormatHand(plain) << " -> " << FormatHand(hukam);
        for (const Hand& h : DrawOfflineHands(4))
            ASSERT_TRUE(valid(h) && !HasDuplicateCard(h)) << FormatHand(h);
    }
}

TEST_F(DrawTest, TrailsShowDifferentSuits) {
    Random::Seed(99);
    int trails = 0;
    for (int i = 0; i < 200000; ++i) {
        const Hand h = cards.SimpleMode();
        if (Classify(h) != HandClass::Trail) continue;
        ++trails;
        ASSERT_TRUE(h[3] != h[4] && h[4] != h[5] && h[3] != h[5]) << FormatHand(h);
    }
    EXPECT_GT(trails, 0);
}

}  // namespace
}  // namespace tp::test

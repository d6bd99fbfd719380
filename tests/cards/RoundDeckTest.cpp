// One deck per round: no round, online in any mode or offline, deals a card twice; a hand
// holding a card already dealt is drawn again, in the usual order of draws.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>

#include "CardTestUtil.h"
#include "cards/ModeBaseCards.h"
#include "cards/OfflineDeal.h"
#include "cards/RoundDeck.h"
#include "platform/engine/Random.h"
#include "profile/omni.h"

namespace tp::test {
namespace {

using engine::Random;

// The first card dealt twice in the round, as text, or empty.
std::string RepeatedCard(const std::vector<Hand>& hands) {
    std::set<std::pair<int, int>> seen;
    for (const Hand& h : hands)
        for (int i = 0; i < 3; ++i)
            if (!seen.insert({h[i], h[i + 3]}).second)
                return std::to_string(h[i]) + "/" + std::to_string(h[i + 3]);
    return {};
}

class RoundDeckTest : public ScriptedDrawFixture {};

TEST_F(RoundDeckTest, NoSeededRoundOfAnyModeDealsACardTwice) {
    constexpr int kRounds = 4000;
    for (int mode : {1, 2, 4, 5}) {
        omni::Game_Mode = mode;
        Random::Seed(static_cast<uint64_t>(100 + mode));
        for (int round = 0; round < kRounds; ++round) {
            RoundDeck deck;
            std::vector<Hand> hands;
            for (int seat = 0; seat < 5; ++seat) hands.push_back(cards.CardArr(deck));
            ASSERT_EQ(RepeatedCard(hands), "") << "mode " << mode << ", round " << round;
        }
    }
    Random::Seed(7);
    for (int round = 0; round < kRounds; ++round)
        ASSERT_EQ(RepeatedCard(DrawOfflineHands(4)), "") << "offline round " << round;
}

TEST_F(RoundDeckTest, AnOfflineHandHoldingADealtCardIsDrawnAgain) {
    // Per seat: r1 s1 r2 s2 r3 s3.
    Script({
        5, 2, 9,  3, 11, 4,  // seat 0
        9, 3, 1,  1, 2,  2,  // seat 1 draws seat 0's Jack of Hearts: drawn again
        4, 4, 10, 1, 7,  2,  // seat 1
        6, 4, 6,  4, 6,  4,  // seat 2: a trail, Spades, Clubs, Hearts
        6, 1, 6,  1, 6,  1,  // seat 3: the same trail again: drawn again
        0, 2, 8,  4, 8,  4,  // seat 3: a pair in one suit, the second card moves on
    });
    const auto hands = DrawOfflineHands(3);
    ExpectAllTaken();
    ASSERT_EQ(hands.size(), 4u);
    EXPECT_EQ(hands[0], (Hand{5, 9, 11, 2, 3, 4}));
    EXPECT_EQ(hands[1], (Hand{4, 10, 7, 4, 1, 2}));
    EXPECT_EQ(hands[2], (Hand{6, 6, 6, 1, 2, 3}));
    EXPECT_EQ(hands[3], (Hand{0, 8, 8, 2, 4, 1}));
}

TEST_F(RoundDeckTest, AnOnlineHandHoldingADealtCardIsDrawnAgain) {
    // Plain draw: r1 r2 r3 s1 s2 s3, a trail's pattern after.
    Script({
        1, 2, 3, 1, 2, 3,     // first hand
        3, 5, 6, 3, 1, 1,     // holds the Five of Hearts again: drawn again
        4, 5, 6, 1, 1, 1,     // second hand
        7, 7, 7, 1, 1, 1, 3,  // a trail in the third pattern
        7, 7, 7, 2, 2, 2, 3,  // the same trail: drawn again
        8, 8, 8, 2, 2, 2, 1,  // a trail of another rank
    });
    RoundDeck deck;
    EXPECT_EQ(cards.CardArr(deck), (Hand{1, 2, 3, 1, 2, 3}));
    EXPECT_EQ(cards.CardArr(deck), (Hand{4, 5, 6, 1, 1, 1}));
    EXPECT_EQ(cards.CardArr(deck), (Hand{7, 7, 7, 3, 2, 1}));
    EXPECT_EQ(cards.CardArr(deck), (Hand{8, 8, 8, 4, 2, 3}));
    ExpectAllTaken();
    EXPECT_TRUE(deck.Dealt(5, 1) && deck.Dealt(8, 4) && !deck.Dealt(7, 4));
}

TEST_F(RoundDeckTest, TheDeckTakesAHandWholeOrNotAtAll) {
    RoundDeck deck;
    EXPECT_TRUE(deck.Take(Hand{0, 1, 2, 1, 1, 1}));
    EXPECT_FALSE(deck.Take(Hand{5, 6, 2, 2, 2, 1})) << "the Four of Spades is out";
    EXPECT_FALSE(deck.Dealt(5, 2)) << "a refused hand takes none of its cards";
    EXPECT_FALSE(deck.Take(Hand{9, 9, 3, 2, 2, 4})) << "a card twice in one hand";
    EXPECT_FALSE(deck.Take(Hand{13, 1, 2, 2, 2, 2})) << "a rank outside the code";
    EXPECT_FALSE(deck.Take(Hand{3, 4, 5, 0, 2, 2})) << "a suit outside the code";
    EXPECT_TRUE(deck.Take(Hand{5, 6, 2, 2, 2, 2}));
}

}  // namespace
}  // namespace tp::test

#include <gtest/gtest.h>

#include <memory>

#include "CardTestUtil.h"
#include "cards/ModeBaseCards.h"
#include "platform/engine/Random.h"

namespace tp::test {
namespace {

using engine::Random;
using engine::ScriptedRandom;

TEST(CompletingRankTest, ChangeDecideCard1) {
    const struct {
        int card1, card2, expected;
    } cases[] = {
        {10, 12, 11}, {12, 11, 10}, {11, 12, 10}, {0, 2, 1},   {2, 0, 1},
        {4, 4, 4},    {4, 5, 6},    {5, 4, 6},    {0, 1, 2},   {1, 0, 2},
        {12, 0, 500}, {0, 12, 500}, {2, 8, 500},  {3, 6, 500},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ModeBaseCards::ChangeDecideCard_1(c.card1, c.card2), c.expected)
            << c.card1 << "," << c.card2;
}

TEST(CompletingRankTest, ColourSuitAndPairHelpers) {
    EXPECT_EQ(ModeBaseCards::ChangeDecideCard_2(3, 3), 3);
    EXPECT_EQ(ModeBaseCards::ChangeDecideCard_2(3, 4), 600);
    EXPECT_EQ(ModeBaseCards::ChangeDecideCard_3(2, 9), 9);
    EXPECT_EQ(ModeBaseCards::ChangeDecideCard_3(9, 2), 9);
    const struct {
        int card1, card2, expected;
    } colour[] = {
        {2, 9, 3},  {0, 12, 3},  {1, 6, 10}, {9, 6, 7}, {10, 6, 8},
        {11, 6, 9}, {12, 6, 10}, {8, 6, 10}, {6, 0, 4},
    };
    for (const auto& c : colour)
        EXPECT_EQ(ModeBaseCards::ColorEqualCard(c.card1, c.card2), c.expected)
            << c.card1 << "," << c.card2;
}

class JokerTest : public ModeFixture {
protected:
    void TearDown() override {
        Random::Seed(1);
        ModeFixture::TearDown();
    }
    ModeBaseCards cards;
};

TEST_F(JokerTest, ThirdCardCompletesTheBestHand) {
    const struct {
        std::initializer_list<int> draws;  // r1 r2 s1 s2, then what the case draws after
        Hand expected;
    } cases[] = {
        {{10, 12, 1, 2, 3}, {10, 12, 11, 3, 2, 1}},  // sequence, suits from the pattern
        {{12, 11, 3, 3}, {12, 11, 10, 3, 3, 3}},     // pure sequence
        {{11, 12, 2, 4, 1}, {11, 12, 10, 4, 2, 3}},
        {{0, 2, 4, 4}, {0, 2, 1, 4, 4, 4}},
        {{6, 6, 1, 1, 4}, {6, 6, 6, 4, 1, 2}},          // trail
        {{2, 8, 2, 2, 2, 7, 12}, {2, 7, 12, 2, 2, 2}},  // one suit: a colour drawn anew
        {{2, 8, 2, 2, 1, 6, 10}, {1, 6, 10, 2, 2, 2}},
        {{2, 8, 1, 3, 5}, {2, 8, 8, 4, 1, 2}},     // two suits: a pair of the higher card
        {{12, 0, 1, 2, 2}, {12, 0, 12, 1, 4, 3}},  // Ace and Two are not adjacent
    };
    for (const auto& c : cases) {
        auto script = std::make_shared<ScriptedRandom>(3);
        script->Push(c.draws);
        Random::Use(script);
        EXPECT_EQ(cards.JokerMode(), c.expected) << FormatHand(c.expected);
        EXPECT_EQ(script->pending(), 0u);
        EXPECT_EQ(script->mismatches(), 0);
    }
}

TEST_F(JokerTest, ColourDrawnAnewIsNeitherSequenceNorPair) {
    Random::Seed(5);
    int colours = 0;
    for (int i = 0; i < 50000; ++i) {
        const Hand h = cards.JokerMode();
        if (h[3] != h[4] || h[4] != h[5] || h[0] == h[1]) continue;
        if (ModeBaseCards::ChangeDecideCard_1(h[0], h[1]) != 500) continue;
        ++colours;
        ASSERT_TRUE(h[0] >= 1 && h[0] <= 3 && h[1] >= 6 && h[1] <= 8 && h[2] >= 10 && h[2] <= 12)
            << FormatHand(h);
    }
    EXPECT_GT(colours, 0);
}

struct HukamCase {
    const char* name;
    Hand dealt;
    Hand changed;
};

// Hukam rank 5 (the Seven); hands in codes: ranks, then suits.
const HukamCase kHukam[] = {
    {"three wild: trail of Aces", {5, 5, 5, 1, 2, 3}, {12, 12, 12, 2, 3, 4}},
    {"two wild (1,2)", {5, 5, 9, 1, 2, 1}, {9, 9, 9, 2, 3, 4}},
    {"two wild (1,3)", {5, 9, 5, 4, 4, 1}, {9, 9, 9, 2, 3, 4}},
    {"two wild (2,3)", {9, 5, 5, 1, 1, 3}, {9, 9, 9, 2, 3, 4}},
    {"sequence up", {5, 7, 8, 1, 2, 3}, {9, 7, 8, 1, 2, 3}},
    {"sequence below the Ace", {5, 12, 11, 1, 2, 3}, {10, 12, 11, 1, 2, 3}},
    {"sequence, wild second", {7, 5, 8, 1, 2, 3}, {7, 9, 8, 1, 2, 3}},
    {"sequence, wild third", {7, 8, 5, 1, 2, 4}, {7, 8, 9, 1, 2, 4}},
    {"gap of two", {2, 4, 5, 1, 2, 3}, {2, 4, 3, 1, 2, 3}},
    {"pair when the suits differ", {5, 2, 9, 4, 1, 2}, {9, 2, 9, 4, 1, 2}},
    {"colour 3 in the shared suit", {5, 2, 9, 4, 1, 1}, {3, 2, 9, 1, 1, 1}},
    {"colour 10", {5, 1, 6, 2, 3, 3}, {10, 1, 6, 3, 3, 3}},
    {"colour 7", {5, 9, 6, 1, 4, 4}, {7, 9, 6, 4, 4, 4}},
    {"trail keeps its suits", {5, 8, 8, 2, 3, 4}, {8, 8, 8, 2, 3, 4}},
    {"no wild card", {0, 9, 12, 1, 2, 3}, {0, 9, 12, 1, 2, 3}},
    // No changed hand holds a card twice.
    {"trail: wild takes a free suit", {5, 8, 8, 1, 3, 1}, {8, 8, 8, 2, 3, 1}},
    {"trail: wild takes the next free suit", {8, 5, 8, 2, 3, 3}, {8, 8, 8, 2, 4, 3}},
    {"pair: wild moves off the partner's suit", {5, 2, 9, 1, 3, 1}, {9, 2, 9, 2, 3, 1}},
    {"pair, wild third", {2, 11, 5, 3, 4, 4}, {2, 11, 11, 3, 4, 1}},
    {"colour: rank 3 taken, next rank up", {5, 3, 9, 2, 1, 1}, {4, 3, 9, 1, 1, 1}},
};

TEST(HukamTest, ChangedHands) {
    for (const auto& c : kHukam) {
        Hand h = c.dealt;
        ModeBaseCards::ApplyHukam(h, 5);
        EXPECT_EQ(h, c.changed) << c.name;
        EXPECT_FALSE(HasDuplicateCard(h)) << c.name;
    }
}

TEST(HukamTest, DealListChangedInPlaceWithTheRankAtPosition7) {
    ModeBaseCards cards;
    std::vector<int> deal{5, 7, 8, 1, 2, 3, 4, 5};
    auto& answered = cards.ChkHukamCard(deal);
    EXPECT_EQ(&answered, &deal);
    EXPECT_EQ(deal, (std::vector<int>{9, 7, 8, 1, 2, 3, 4, 5}));

    std::vector<int> otherRank{5, 7, 8, 1, 2, 3, 4, 11};
    cards.ChkHukamCard(otherRank);
    EXPECT_EQ(otherRank, (std::vector<int>{5, 7, 8, 1, 2, 3, 4, 11}));

    std::vector<int> tooShort{5, 5, 5, 1, 2, 3, 4};
    cards.ChkHukamCard(tooShort);
    EXPECT_EQ(tooShort, (std::vector<int>{5, 5, 5, 1, 2, 3, 4}));

    std::vector<int> suits{1, 2, 3, 1, 1, 1};
    cards.GetHukamRandomColor(suits);
    EXPECT_EQ(suits, (std::vector<int>{1, 2, 3, 2, 3, 4}));
}

}  // namespace
}  // namespace tp::test

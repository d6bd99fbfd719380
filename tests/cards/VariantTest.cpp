#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "CardTestUtil.h"
#include "cards/HandClass.h"
#include "cards/ModeBaseCards.h"
#include "cards/patti3Simple.h"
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
        {{6, 6, 1, 1, 4}, {6, 6, 6, 4, 1, 2}},  // trail
        // One suit, too far apart for a sequence: the two cards stay, the joker is the Ace of
        // their suit (the King when the hand holds that Ace).
        {{1, 7, 1, 1}, {1, 7, 12, 1, 1, 1}},  // Three and Nine of Spades: Ace-high colour
        {{2, 8, 2, 2}, {2, 8, 12, 2, 2, 2}},
        {{12, 3, 4, 4}, {12, 3, 11, 4, 4, 4}},  // Ace and Five: the King
        {{12, 0, 1, 1}, {12, 0, 11, 1, 1, 1}},  // Ace and Two of one suit: the King
        {{9, 12, 3, 3}, {9, 12, 11, 3, 3, 3}},  // Jack and Ace: the King, still no sequence
        {{2, 8, 1, 3, 5}, {2, 8, 8, 4, 1, 2}},  // two suits: a pair of the higher card
        // Ace and Two are not adjacent and Ace-Two-Three is no sequence: a pair of Aces is
        // the best two suits allow.
        {{12, 0, 1, 2, 2}, {12, 0, 12, 1, 4, 3}},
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

// The two joker hands a player met, against the hands they met at the show.
TEST_F(JokerTest, ThePlayersHandsAtTheShow) {
    omni::Game_Mode = 1;
    const struct {
        std::initializer_list<int> draws;
        const char* opponent;
        bool jokerWins;
    } cases[] = {
        // Ace, Two and a joker: a pair of Aces. It still loses to a sequence: Ace-Two-Three
        // would be only an Ace-high hand, which loses to the pair.
        {{12, 0, 1, 2, 2}, "2C,3D,4H", false},
        {{12, 0, 1, 2, 2}, "AC,2D,3H", true},
        {{12, 0, 1, 2, 2}, "KC,KD,QH", true},
        // Three and Nine of Spades and a joker: the Ace-high colour beats a King-high one.
        {{1, 7, 1, 1}, "4S,9S,KS", true},
        {{1, 7, 1, 1}, "3H,9H,AH", true},  // same ranks, both colours: exactly equal
        {{1, 7, 1, 1}, "2C,3D,4H", false},
    };
    for (const auto& c : cases) {
        auto script = std::make_shared<ScriptedRandom>(3);
        script->Push(c.draws);
        Random::Use(script);
        const Hand joker = cards.JokerMode();
        patti3Simple p;
        Load(p, {FormatHand(joker), c.opponent});
        const int won = p.Chk2Cards(0, 1);
        EXPECT_EQ(won == 0 || won == patti3Simple::kEqualHands, c.jokerWins)
            << FormatHand(joker) << " against " << c.opponent << ": " << won;
    }
}

// Whether `hand` with its third card replaced by any card it does not already hold would
// beat it; answers the first such card, as a hand, or nothing.
std::optional<Hand> BetterSubstitution(const Hand& hand, long& compared) {
    for (int rank = 0; rank < kRankCount; ++rank) {
        for (int suit = kSpades; suit <= kDiamonds; ++suit) {
            if ((rank == hand[0] && suit == hand[3]) || (rank == hand[1] && suit == hand[4]))
                continue;
            Hand other = hand;
            other[2] = rank;
            other[5] = suit;
            patti3Simple p;
            Load(p, {FormatHand(hand), FormatHand(other)});
            ++compared;
            if (p.Chk2Cards(0, 1) == 1) return other;
        }
    }
    return std::nullopt;
}

// Every pair of first cards, then many random hands: no other value of the joker makes a
// better hand, and the joker never repeats a card the hand holds.
TEST_F(JokerTest, NoOtherJokerValueMakesABetterHand) {
    omni::Game_Mode = 1;
    long hands = 0, compared = 0;
    std::array<int, kHandClassCount> classes{};
    auto check = [&](const Hand& h) {
        ++hands;
        ++classes[static_cast<size_t>(Classify(h))];
        ASSERT_FALSE(HasDuplicateCard(h)) << FormatHand(h);
        const auto better = BetterSubstitution(h, compared);
        ASSERT_FALSE(better.has_value()) << FormatHand(h) << " loses to " << FormatHand(*better);
    };
    for (int r1 = 0; r1 < kRankCount; ++r1)
        for (int r2 = 0; r2 < kRankCount; ++r2)
            for (int s1 = kSpades; s1 <= kDiamonds; ++s1)
                for (int s2 = kSpades; s2 <= kDiamonds; ++s2) {
                    auto script = std::make_shared<ScriptedRandom>(
                        static_cast<uint64_t>(r1 * 1000 + r2 * 100 + s1 * 10 + s2));
                    script->Push({r1, r2, s1, s2});
                    Random::Use(script);
                    check(cards.JokerMode());
                    if (HasFatalFailure()) return;
                }
    Random::Seed(11);
    for (int i = 0; i < 20000; ++i) {
        check(cards.JokerMode());
        if (HasFatalFailure()) return;
    }
    EXPECT_EQ(classes[static_cast<size_t>(HandClass::HighCard)], 0);
    std::string figures;
    for (int c = 0; c < kHandClassCount; ++c)
        figures += std::string(" ") + HandClassName(static_cast<HandClass>(c)) + "=" +
                   std::to_string(classes[static_cast<size_t>(c)]);
    RecordProperty("figures", figures);
    std::cout << "joker hands " << hands << ", substitutions compared " << compared << ":"
              << figures << "\n";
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

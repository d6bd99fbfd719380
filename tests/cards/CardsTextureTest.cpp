/*
 * Checks which picture id CardsTexture answers for a rank and suit code, and that replacing a
 * picture in its arrays changes the answer.
 */
#include <gtest/gtest.h>

#include "cards/CardsTexture.h"

namespace tp::test {
namespace {

TEST(CardsTextureTest, PictureBySuitCodeAndRank) {
    CardsTexture t;
    // Suits 0, 5 and -3 all get suit 4's picture, card_7_4 for rank 7.
    const struct {
        int rank, suit;
        const char* id;
    } cases[] = {
        {0, 1, "card_0_1"},   {12, 1, "card_12_1"}, {5, 2, "card_5_2"}, {9, 3, "card_9_3"},
        {11, 4, "card_11_4"}, {7, 0, "card_7_4"},   {7, 5, "card_7_4"}, {7, -3, "card_7_4"},
        {13, 1, ""},          {-1, 2, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(t.GetCardArr(c.rank, c.suit).id, c.id) << c.rank << "," << c.suit;
    EXPECT_EQ(t.cardBack.id, "card_back");
    EXPECT_EQ(t.cardJoker.id, "card_joker");
}

TEST(CardsTextureTest, SceneSetPicturesAreWhatItAnswers) {
    CardsTexture t;
    // HeartsArr is indexed by rank and answers for suit 3.
    t.HeartsArr[3] = {"custom"};
    EXPECT_EQ(t.GetCardArr(3, 3).id, "custom");
    EXPECT_EQ(t.CardHearts(3).id, "custom");
}

}  // namespace
}  // namespace tp::test

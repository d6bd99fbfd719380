/*
 * Checks that card codes and card text agree in both directions, with FormatCard and FormatHand
 * writing and ParseCard, ParseHand and ParseRank reading. A hand keeps its three ranks first and
 * its three suits after them. Refused text gives an empty result, and ParseHand also explains the
 * refusal through its error argument.
 */
#include <gtest/gtest.h>

#include "cards/CardNotation.h"

namespace tp::test {
namespace {

TEST(NotationTest, RoundTripsEveryCard) {
    for (int rank = 0; rank < 13; ++rank)
        for (int suit = 1; suit <= 4; ++suit) {
            const auto card = ParseCard(FormatCard(rank, suit));
            ASSERT_TRUE(card);
            EXPECT_EQ(card->rank, rank);
            EXPECT_EQ(card->suit, suit);
        }
    EXPECT_EQ(FormatHand({12, 11, 10, 1, 3, 4}), "AS,KH,QD");
    EXPECT_EQ(FormatCard(0, 0), "2D");  // any suit code but 1-3 is drawn as Diamonds
}

TEST(NotationTest, BadHandsSayWhatIsWrong) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"AS,KH", "a hand has exactly three cards"},
        {"AS,KH,QD,JC", "a hand has exactly three cards"},
        {"AS,KH,1D", "unknown card '1D'"},
        {"AS,KX,QD", "unknown card 'KX'"},
        {"AS,,QD", "unknown card ''"},
        {"", "unknown card ''"},
        {"AS,KH,AS", "card 'AS' appears twice"},
        {"AS KH QD", "unknown card 'AS KH QD'"},
    };
    // The error string is new for each case, so a message left by the case before cannot satisfy
    // the comparison.
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseHand(c.text, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
    // Lower case is read too: as is 12/1, th is 8/3 and 2c is 0/2.
    const auto ok = ParseHand("as,th,2c");
    ASSERT_TRUE(ok);
    EXPECT_EQ(*ok, (Hand{12, 8, 0, 1, 3, 2}));
}

TEST(NotationTest, RanksAndHukamLabels) {
    // A number card's code is its face value less two, so 7 gives 5, and T and 10 both give 8.
    EXPECT_EQ(ParseRank("7"), 5);
    EXPECT_EQ(ParseRank("T"), 8);
    EXPECT_EQ(ParseRank("10"), 8);
    EXPECT_EQ(ParseRank("a"), 12);
    EXPECT_FALSE(ParseRank("1"));
    EXPECT_FALSE(ParseRank("AS"));
    const std::pair<int, const char*> labels[] = {{0, "2"},  {8, "10"}, {9, "J"},
                                                  {10, "Q"}, {11, "K"}, {12, "A"}};
    for (const auto& [rank, label] : labels) EXPECT_EQ(HukamLabel(rank), label);
}

}  // namespace
}  // namespace tp::test

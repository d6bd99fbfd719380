// The stake rule in a table: what each bet costs for a blind or seen player after a blind or
// seen bet, with or without doubling, at the chaal limit, and where the pot limit cuts the
// last bet and ends the round.
#include <gtest/gtest.h>

#include "levels/StakeRule.h"

namespace tp {
namespace {

constexpr float kBoot = 100.0f;
constexpr float kChaalLimit = 800.0f;

struct Bet {
    bool seen;
    bool doubles;
};

// One bet on the table's stake: the stake doubles first when the bettor asks and the limit
// allows; what he puts in, and the stake he leaves.
float Place(float& stake, Bet b) {
    float mine = stake;
    if (b.doubles && stakes::CanDouble(mine, kChaalLimit)) mine *= 2.0f;
    const float paid = stakes::BetFor(mine, b.seen);
    stake = stakes::StakeAfter(stake, paid, b.seen);
    return paid;
}

struct AfterCase {
    const char* name;
    Bet before;        // the previous player's bet, on the boot
    float beforePaid;  // what he put in
    Bet now;
    float paid;       // what the next player puts in
    float stakeLeft;  // the stake after both
};

class StakeAfterABet : public ::testing::TestWithParam<AfterCase> {};

TEST_P(StakeAfterABet, CostsTheStakeBlindAndTwiceItSeen) {
    const AfterCase& c = GetParam();
    float stake = kBoot;
    EXPECT_FLOAT_EQ(Place(stake, c.before), c.beforePaid);
    EXPECT_FLOAT_EQ(Place(stake, c.now), c.paid);
    EXPECT_FLOAT_EQ(stake, c.stakeLeft);
}

constexpr Bet kBlind{false, false}, kBlindDouble{false, true}, kSeen{true, false},
    kSeenDouble{true, true};

INSTANTIATE_TEST_SUITE_P(
    Table, StakeAfterABet,
    ::testing::Values(
        // After a blind chaal of the boot.
        AfterCase{"BlindAfterBlind", kBlind, 100, kBlind, 100, 100},
        AfterCase{"BlindDoubleAfterBlind", kBlind, 100, kBlindDouble, 200, 200},
        AfterCase{"SeenAfterBlind", kBlind, 100, kSeen, 200, 100},
        AfterCase{"SeenDoubleAfterBlind", kBlind, 100, kSeenDouble, 400, 200},
        // After a seen chaal: twice the stake, which stays the same.
        AfterCase{"BlindAfterSeen", kSeen, 200, kBlind, 100, 100},
        AfterCase{"BlindDoubleAfterSeen", kSeen, 200, kBlindDouble, 200, 200},
        AfterCase{"SeenAfterSeen", kSeen, 200, kSeen, 200, 100},
        AfterCase{"SeenDoubleAfterSeen", kSeen, 200, kSeenDouble, 400, 200},
        // After a doubling, blind or seen: the stake is 200 for everyone.
        AfterCase{"BlindAfterBlindDouble", kBlindDouble, 200, kBlind, 200, 200},
        AfterCase{"SeenAfterBlindDouble", kBlindDouble, 200, kSeen, 400, 200},
        AfterCase{"BlindAfterSeenDouble", kSeenDouble, 400, kBlind, 200, 200},
        AfterCase{"SeenAfterSeenDouble", kSeenDouble, 400, kSeen, 400, 200},
        AfterCase{"SeenDoubleAfterSeenDouble", kSeenDouble, 400, kSeenDouble, 800, 400}),
    [](const auto& p) { return std::string(p.param.name); });

// A seen chaal never costs more than the chaal limit: 100, 200, 400 and no further.
TEST(StakeRule, DoublesOnlyWhileASeenChaalStaysWithinTheChaalLimit) {
    struct Row {
        float stake;
        bool canDouble;
    };
    for (Row r : {Row{100, true}, Row{200, true}, Row{400, false}, Row{800, false}})
        EXPECT_EQ(stakes::CanDouble(r.stake, kChaalLimit), r.canDouble) << r.stake;
    float stake = 400.0f;
    EXPECT_FLOAT_EQ(Place(stake, kSeenDouble), kChaalLimit) << "a double at the limit is a chaal";
    EXPECT_FLOAT_EQ(Place(stake, kBlindDouble), 400.0f);
    EXPECT_TRUE(stakes::CanDouble(1.0e6f, 0.0f)) << "no limit set";
}

struct PotCase {
    const char* name;
    float bet, pot, potLimit;
    float paid;
    bool ends;
};

class PotLimit : public ::testing::TestWithParam<PotCase> {};

TEST_P(PotLimit, CutsTheBetThatReachesItAndEndsTheRoundThere) {
    const PotCase& c = GetParam();
    const float paid = stakes::WithinPotLimit(c.bet, c.pot, c.potLimit);
    EXPECT_FLOAT_EQ(paid, c.paid);
    EXPECT_EQ(stakes::ReachesPotLimit(paid, c.pot, c.potLimit), c.ends);
    if (c.potLimit > 0.0f) {
        EXPECT_LE(c.pot + paid, c.potLimit) << "the pot never passes it";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PotLimit,
                         ::testing::Values(PotCase{"Below", 200, 9000, 10000, 200, false},
                                           PotCase{"JustBelow", 200, 9799, 10000, 200, false},
                                           PotCase{"Exactly", 200, 9800, 10000, 200, true},
                                           PotCase{"Across", 200, 9900, 10000, 100, true},
                                           PotCase{"AtTheLimitAlready", 200, 10000, 10000, 0, true},
                                           PotCase{"NoLimitSet", 200, 9900, 0, 200, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// A bet cut by the pot limit leaves the stake where it was.
TEST(StakeRule, ACutBetLowersNoStake) {
    EXPECT_FLOAT_EQ(stakes::StakeAfter(400, 100, true), 400);
    EXPECT_FLOAT_EQ(stakes::StakeAfter(400, 100, false), 400);
}

}  // namespace
}  // namespace tp

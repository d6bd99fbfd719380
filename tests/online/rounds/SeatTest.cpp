// The user's seat at a real table: chips taken and paid under the balance key in use, the
// chip ceiling, the level counter, the stake rules, standing up.
#include "platform/engine/PlayerPrefs.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"
#include "profile/omni.h"
#include "support/RoundHarness.h"

namespace tp::rounds {
namespace {

using engine::PlayerPrefs;

// Each test joins one or two clients and works inside Run on a client, where it sets stored chips,
// stake or table cash by hand, calls the seat or turn method directly and checks what was stored.
// No test waits for a round's result, so the figures come from the values set here and not from
// play.
class Seat : public RoundTest {};

TEST_F(Seat, TakesExactlyTheStakeTheBalanceCoversAndStoresEveryChange) {
    auto& a = Join("ann");
    a.Run([](RoundClient& r) {
        Player* seat = r.seat();
        PlayerPrefs::SetFloat(keys::kGuestChips, 750.0f);
        // The refused call comes first and must leave all 750 chips in place, because the next
        // call needs exactly that amount to succeed and empty the balance.
        EXPECT_FALSE(seat->CheckCash(751.0f)) << "one chip short";
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(keys::kGuestChips), 750.0f);
        EXPECT_TRUE(seat->CheckCash(750.0f));
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(keys::kGuestChips), 0.0f);
        EXPECT_FLOAT_EQ(seat->Total_cash, 0.0f);
        // A payment lands on the stored balance and counts the win.
        seat->WonNow(1500.0f, 1);
        // The balance was 0 after the stake, so 1500 / 2 = 750 is the payment alone.
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(keys::kGuestChips), 750.0f)
            << "half of a pot split two ways";
        EXPECT_EQ(seat->TotalWon, 1);
        return 0;
    });
}

TEST_F(Seat, AWinThatWouldReachTheCeilingIsNotPaidAndTheLevelCounterStopsAt998) {
    auto& a = Join("ann");
    a.Run([](RoundClient& r) {
        Player* seat = r.seat();
        // The win of 1000 would land exactly on the ceiling, so equality is already refused.
        PlayerPrefs::SetFloat(keys::kGuestChips, kChipCeiling - 1000.0f);
        PlayerPrefs::SetInt(keys::kLevelUp, 997);
        seat->WonNow(1000.0f, 0);
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(keys::kGuestChips), kChipCeiling - 1000.0f);
        EXPECT_EQ(PlayerPrefs::GetInt(keys::kLevelUp), 997) << "a win not paid counts no level";
        // Lowering the balance lets the next wins through: 1000 + 500 + 500 = 2000, so the second
        // is still paid although the counter stays at 998.
        PlayerPrefs::SetFloat(keys::kGuestChips, 1000.0f);
        seat->WonNow(500.0f, 0);
        EXPECT_EQ(PlayerPrefs::GetInt(keys::kLevelUp), 998);
        seat->WonNow(500.0f, 0);
        EXPECT_EQ(PlayerPrefs::GetInt(keys::kLevelUp), 998);
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(keys::kGuestChips), 2000.0f);
        return 0;
    });
}

TEST_F(Seat, TheStakeFollowsTheTableButNeverFalls) {
    auto& a = Join("ann");
    struct Case {
        float stake, bet, after;
    };
    // The result is the larger of stake and bet: 200 stays, 50 rises to 100, and equal values
    // change nothing.
    for (Case c : {Case{200, 100, 200}, Case{50, 100, 100}, Case{100, 100, 100}}) {
        const float after = a.Run([c](RoundClient& r) {
            r.seat()->bootAmt = c.stake;
            r.seat()->updateBootAmt(c.bet);
            return r.seat()->bootAmt;
        });
        EXPECT_FLOAT_EQ(after, c.after) << c.stake << " after a bet of " << c.bet;
    }
}

TEST_F(Seat, StandingUpStoresTheChipsHeldAtTheTableAndRemovesTheSeat) {
    auto& a = Join("ann");
    auto& b = Join("bob");
    a.Run([](RoundClient& r) {
        omni::pun_roomjoined = true;
        r.seat()->Total_cash = 4321.0f;
        r.turn()->StandUpCall();
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(OnlineBalanceKey()), 4321.0f);
        EXPECT_TRUE(r.turn()->isWatchany && r.turn()->is_Watch);
        return 0;
    });
    // Checked from bob's client, which has to wait for the removal to reach it; one tagged seat is
    // then left of two.
    EXPECT_TRUE(b.WaitFor([](RoundClient&) {
        return engine::GameObject::FindGameObjectsWithTag(kSeatTag).size() == 1;
    }));
}

}  // namespace
}  // namespace tp::rounds

/*
 * Tests the rules for chip balances, one-time grants, the level counter and session state.
 * Balances and first-time markers live in PlayerPrefs and outlast a run, while the omni values
 * last for a session, so most tests set up the store, call a profile function and then check one
 * or both. The fixture replaces the store and resets the session around each test, which keeps the
 * tests independent of their order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "platform/engine/PlayerPrefs.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"
#include "profile/omni.h"

namespace tp::test {
namespace {

using engine::PlayerPrefs;

// A fresh install: an empty store and the start-of-process session state.
class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::Use(std::make_shared<engine::MemoryPrefStore>());
        omni::ResetAll();
    }
    void TearDown() override {
        PlayerPrefs::Use(nullptr);
        // The omni values live outside the fixture object, so without this they would carry over
        // into whatever runs next on this thread.
        omni::ResetAll();
    }
};

// SeedFirstRun comes before TakeStartCash, so that the session's cash can show the freshly seeded
// 100000.
TEST_F(ProfileTest, FreshInstallSeedsBothBalancesOnce) {
    SeedFirstRun();
    TakeStartCash();
    EXPECT_EQ(PlayerPrefs::GetFloat(keys::kTchips), 100000.0f);
    EXPECT_EQ(PlayerPrefs::GetFloat(keys::kAiCash), 100000.0f);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kFirstTime), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kFirstTimeAi), 1);
    EXPECT_EQ(omni::my_Cash, 100000.0f);
    // The guest balance is not part of the first seeding; EnterAsGuest creates it.
    EXPECT_FALSE(PlayerPrefs::HasKey(keys::kGuestChips));

    // Loading the menu scene again leaves every balance as play left it.
    PlayerPrefs::SetFloat(keys::kTchips, 250.0f);
    // A balance played down to 0 must stay 0, so seeding has to go by the marker and not by an
    // empty balance.
    PlayerPrefs::SetFloat(keys::kAiCash, 0.0f);
    SeedFirstRun();
    EXPECT_EQ(PlayerPrefs::GetFloat(keys::kTchips), 250.0f);
    EXPECT_EQ(PlayerPrefs::GetFloat(keys::kAiCash), 0.0f);
}

// Only one marker is set beforehand: the 42 chips behind it survive, while the other balance still
// gets its 100000.
TEST_F(ProfileTest, EachFirstRunMarkerGuardsItsOwnBalance) {
    PlayerPrefs::SetInt(keys::kFirstTime, 1);
    PlayerPrefs::SetFloat(keys::kTchips, 42.0f);
    SeedFirstRun();
    EXPECT_EQ(PlayerPrefs::GetFloat(keys::kTchips), 42.0f);
    EXPECT_EQ(PlayerPrefs::GetFloat(keys::kAiCash), 100000.0f);
}

TEST_F(ProfileTest, GuestEntrySeedsTheGuestBalanceOnlyTheFirstTime) {
    SeedFirstRun();
    EnterAsGuest();
    EXPECT_TRUE(omni::playAsGuest);
    EXPECT_EQ(PlayerPrefs::GetFloat(keys::kGuestChips), 100000.0f);
    EXPECT_EQ(PlayerPrefs::GetFloat(keys::kGchip), 1.0f);
    EXPECT_EQ(omni::my_Cash, 100000.0f);

    PlayerPrefs::SetFloat(keys::kGuestChips, 1234.0f);
    // Only the session is cleared and the store stays, which is what a restart looks like to
    // EnterAsGuest. It must then pick up the stored 1234 instead of seeding again.
    omni::ResetAll();  // a later run of the app
    EnterAsGuest();
    EXPECT_EQ(PlayerPrefs::GetFloat(keys::kGuestChips), 1234.0f);
    EXPECT_EQ(omni::my_Cash, 1234.0f);
    EXPECT_EQ(PlayerPrefs::GetFloat(keys::kTchips), 100000.0f);
}

// The three balances differ, so reading the wrong key shows up as a wrong number. The offline
// scene uses AiCash whether or not the player is a guest; elsewhere the guest flag decides, even
// for an empty scene name.
TEST_F(ProfileTest, BalanceInUse) {
    PlayerPrefs::SetFloat(keys::kTchips, 1.0f);
    PlayerPrefs::SetFloat(keys::kGuestChips, 2.0f);
    PlayerPrefs::SetFloat(keys::kAiCash, 3.0f);
    const struct {
        bool guest;
        const char* scene;
        const char* key;
        float balance;
    } cases[] = {
        {false, "OnlineGameScene", "Tchips", 1.0f},
        {true, "OnlineGameScene", "GuestChips", 2.0f},
        {false, "OfflineScene", "AiCash", 3.0f},
        {true, "OfflineScene", "AiCash", 3.0f},
        {true, "", "GuestChips", 2.0f},
    };
    for (const auto& c : cases) {
        omni::playAsGuest = c.guest;
        EXPECT_STREQ(BalanceKeyForScene(c.scene), c.key) << c.guest << " " << c.scene;
        EXPECT_EQ(BalanceForScene(c.scene), c.balance) << c.guest << " " << c.scene;
    }
    omni::playAsGuest = true;
    EXPECT_STREQ(OnlineBalanceKey(), "GuestChips");
    EXPECT_EQ(OnlineBalance(), 2.0f);
}

// The grant is 50000, taking Tchips from 100000 to 150000. It goes there even while a guest is
// playing, and the second call returns false and adds nothing.
TEST_F(ProfileTest, FirstSocialLoginAddsOnceToTchipsOnly) {
    SeedFirstRun();
    EnterAsGuest();
    EXPECT_TRUE(GrantFirstSocialLogin());
    EXPECT_FALSE(GrantFirstSocialLogin());
    EXPECT_EQ(PlayerPrefs::GetFloat(keys::kTchips), 150000.0f);
    EXPECT_EQ(PlayerPrefs::GetFloat(keys::kGuestChips), 100000.0f);
    EXPECT_EQ(PlayerPrefs::GetFloat(keys::kFBCheck1), 1.0f);
}

// The sum is judged as the float that would be stored. Floats just below 5e9 are 512 apart, so
// 4999999488 + 300 rounds up to 5e9 and is dropped, while 4999998976 + 400 rounds to 4999999488
// and is kept.
TEST_F(ProfileTest, CeilingDropsAGrantThatWouldReachIt) {
    const struct {
        float balance, amount;
        bool dropped;
    } cases[] = {
        {4999999000.0f, 5000.0f, true}, {1000000.0f, 5000.0f, false},
        {4999994880.0f, 5120.0f, true},  // exactly the ceiling
        {4999999488.0f, 300.0f, true},   // the stored float would round up to it
        {4999998976.0f, 400.0f, false},  // one float step below it
        {0.0f, 5000000000.0f, true},    {100.0f, -50.0f, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WouldReachCeiling(c.balance, c.amount), c.dropped)
            << c.balance << " + " << c.amount;
        // The balance is written anew for each case, so the grants do not add up across the table.
        PlayerPrefs::SetFloat(keys::kTchips, c.balance);
        EXPECT_EQ(AddChipsUnderCeiling(keys::kTchips, c.amount), !c.dropped);
        // A grant over the ceiling is dropped whole, not cut down to fit.
        EXPECT_EQ(PlayerPrefs::GetFloat(keys::kTchips),
                  c.dropped ? c.balance : c.balance + c.amount);
        EXPECT_LT(PlayerPrefs::GetFloat(keys::kTchips), kChipCeiling);
    }
    PlayerPrefs::SetFloat(keys::kTchips, 4999960000.0f);
    // With the marker at 0 the login still counts as the first, so only the ceiling can refuse it:
    // 4999960000 + 50000 passes 5e9.
    PlayerPrefs::SetFloat(keys::kFBCheck1, 0.0f);
    EXPECT_FALSE(GrantFirstSocialLogin());
    EXPECT_EQ(PlayerPrefs::GetFloat(keys::kTchips), 4999960000.0f);
}

// A win is refused when it would take the counter to 999: 997 becomes 998, and 998 stays.
TEST_F(ProfileTest, ALevelWinIsCountedOnlyWhileTheCounterStaysAtMost998) {
    const struct {
        int stored;  // -1: never written
        bool counted;
        int after;
    } cases[] = {
        {-1, true, 1},  {0, true, 1},     {10, true, 11},
        {15, true, 16}, {997, true, 998}, {998, false, 998},
    };
    for (const auto& c : cases) {
        // Removing the key lets the -1 case start from a counter that was never written, which
        // must count as 0.
        PlayerPrefs::DeleteKey(keys::kLevelUp);
        if (c.stored >= 0) PlayerPrefs::SetInt(keys::kLevelUp, c.stored);
        EXPECT_EQ(CountLevelWin(), c.counted) << c.stored;
        EXPECT_EQ(PlayerPrefs::GetInt(keys::kLevelUp), c.after) << c.stored;
    }
}

// Session values are kept per thread: the new thread must see the defaults although this one has
// just changed them.
TEST_F(ProfileTest, SessionStateStartsEmptyOnEveryEngineThread) {
    omni::Game_Mode = 4;
    omni::BootAmount = 750.0f;
    omni::my_name = "Guest123";
    omni::playAsGuest = true;
    omni::my_fbpic = {"pic"};
    bool fresh = false;
    std::thread other([&] {
        // The comparison has to run inside the new thread, since reading these names after the
        // join would give this thread's values. The join also makes it safe to read the result.
        fresh = omni::Game_Mode == 0 && omni::BootAmount == 0.0f && omni::my_name.empty() &&
                !omni::playAsGuest && omni::my_fbpic.empty() && omni::temp_room_name.empty() &&
                omni::private_GameMode == 0 && omni::RoomType == 0 && !omni::pun_connected &&
                omni::privatTVal == 0.0f;
        omni::Game_Mode = 2;
    });
    other.join();
    EXPECT_TRUE(fresh);
    EXPECT_EQ(omni::Game_Mode, 4);  // the other thread's write stays on that thread
    omni::ResetAll();
    EXPECT_EQ(omni::Game_Mode, 0);
    EXPECT_TRUE(omni::my_name.empty());
    EXPECT_TRUE(omni::my_fbpic.empty());
}

}  // namespace
}  // namespace tp::test

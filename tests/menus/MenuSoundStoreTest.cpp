// Sound switch, store grants under the chip ceiling, and the level display.
#include "MenuSceneFixture.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Image.h"
#include "profile/AmountText.h"
#include "profile/ProfileKeys.h"

namespace tp::testing {
namespace {

using engine::AudioLog;
using engine::PlayerPrefs;

// Sounds started (stops are logged with a negative volume).
std::vector<engine::AudioPlay> Started() {
    // Keeps the log's order, so back() is the latest start and an index counts starts since the
    // last AudioLog::Clear().
    std::vector<engine::AudioPlay> out;
    for (const auto& p : AudioLog::Plays())
        if (p.volume >= 0.0f) out.push_back(p);
    return out;
}

TEST_F(MenuScene, SoundOffSilencesEverythingUntilSwitchedOn) {
    EnterAsGuest();
    auto started = Started();
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(started.back().clip, "music_menu") << "a first start plays the menu music";
    ASSERT_TRUE(host_.Press("SettingBtn"));
    host_.RunFor(0.3);
    EXPECT_TRUE(Showing("SoundOnObj"));
    EXPECT_FALSE(Showing("SoundOffObj"));

    // The button shows the present state, so pressing SoundOnObj switches the sound off. The
    // stored value runs the other way round: 1 is off, 0 is on.
    ASSERT_TRUE(host_.Press("SoundOnObj"));
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kSoundVal), 1);
    EXPECT_TRUE(Showing("SoundOffObj"));
    ASSERT_FALSE(AudioLog::Plays().empty());
    EXPECT_LT(AudioLog::Plays().back().volume, 0.0f) << "the music stops";

    // Emptying the log drops the first music start and its stop, so any start found below happened
    // while the sound was off.
    AudioLog::Clear();
    ASSERT_TRUE(host_.Press("StoreBtn"));
    ASSERT_TRUE(host_.Press("Coin1"));
    omni::AiWonLose = true;
    omni::AichipsWL = 1.0f;
    SendToMenu("WhenOnMenu");  // the won panel with its sound
    host_.RunFor(1.0);
    EXPECT_TRUE(Showing("WonMsgObj"));
    // The message is built only when the check fails, so front() is not reached on an empty list.
    EXPECT_TRUE(Started().empty()) << Started().front().clip;

    // Switching back on must start the music again by itself; it is the first start since the log
    // was cleared, and the chip sound of the next purchase is the second.
    ASSERT_TRUE(host_.Press("SoundOffObj"));
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kSoundVal), 0);
    ASSERT_EQ(Started().size(), 1u);
    EXPECT_EQ(Started()[0].clip, "music_menu");
    ASSERT_TRUE(host_.Press("Coin2"));
    ASSERT_EQ(Started().size(), 2u);
    EXPECT_EQ(Started()[1].clip, "chips");
    EXPECT_FLOAT_EQ(Started()[1].volume, 0.7f);
}

TEST_F(MenuScene, StoredSoundOffHoldsOnTheNextStart) {
    // Stored before the menu is entered, so even the first music start must obey it.
    PlayerPrefs::SetInt(keys::kSoundVal, 1);
    EnterAsGuest();
    host_.RunFor(1.0);
    EXPECT_TRUE(Started().empty());
    ASSERT_TRUE(host_.Press("SettingBtn"));
    EXPECT_TRUE(Showing("SoundOffObj"));
    EXPECT_FALSE(Showing("SoundOnObj"));
}

struct GrantCase {
    // Becomes the test name's suffix, so it must be unique and hold only letters, digits or
    // underscores.
    const char* what;
    bool guest;
    float balance;
    float aiCash;
    const char* grant;  // a store button, or "" for add_coins(5000)
    float expectBalance;
    float expectAiCash;
};

class StoreGrant : public MenuScene, public ::testing::WithParamInterface<GrantCase> {};

TEST_P(StoreGrant, AddsToTheBalanceInUseAndTheOfflineBalance) {
    const GrantCase& c = GetParam();
    EnterAsGuest();
    // Set after entering, so one guest entry serves both kinds of case; the flag decides which
    // balance the grant goes to.
    omni::playAsGuest = c.guest;
    PlayerPrefs::SetFloat(c.guest ? keys::kGuestChips : keys::kTchips, c.balance);
    // 42 marks the balance not in use, so a grant that reached it would show.
    PlayerPrefs::SetFloat(c.guest ? keys::kTchips : keys::kGuestChips, 42.0f);
    PlayerPrefs::SetFloat(keys::kAiCash, c.aiCash);
    // A refused grant must leave this text standing; an accepted one must replace it with the new
    // balance.
    const std::string before = TextOf("MenuChipTxt");

    ASSERT_TRUE(host_.Press("StoreBtn"));
    host_.RunFor(0.3);
    ASSERT_TRUE(Showing("storeObj"));
    if (*c.grant) {
        ASSERT_TRUE(host_.Press(c.grant));
    } else {
        SendToMenu("add_coins", 5000);
    }

    // Exact comparison works because expected values are floats too and round alike: near
    // 5,000,000,000 a float moves in steps of 512, so 4999999000 is held as 4999998976.
    EXPECT_EQ(Pref(c.guest ? keys::kGuestChips : keys::kTchips), c.expectBalance);
    EXPECT_EQ(Pref(c.guest ? keys::kTchips : keys::kGuestChips), 42.0f)
        << "the other balance is untouched";
    EXPECT_EQ(Pref(keys::kAiCash), c.expectAiCash);
    const std::string expected =
        c.expectBalance != c.balance ? "$ " + AmountText(c.expectBalance) : before;
    EXPECT_EQ(TextOf("MenuChipTxt"), expected);
}

// Coin8 adds 320,000,000: from 4,600,000,000 it fits, from 4,700,000,000 it would make
// 5,020,000,000 and is refused, for the offline balance as well. In offlineFull only the offline
// balance would pass the ceiling (4,999,800,000 + 500,000), so the balance in use still grows.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoreGrant,
    ::testing::Values(
        GrantCase{"Coin1", false, 100000.0f, 100000.0f, "Coin1", 600000.0f, 600000.0f},
        GrantCase{"Coin8", false, 1000000.0f, 5000.0f, "Coin8", 321000000.0f, 320005000.0f},
        GrantCase{"guest", true, 100000.0f, 100000.0f, "Coin3", 5100000.0f, 5100000.0f},
        GrantCase{"small", false, 1000000.0f, 1000000.0f, "", 1005000.0f, 1005000.0f},
        GrantCase{"ceiling", false, 4999999000.0f, 1000.0f, "", 4999999000.0f, 1000.0f},
        GrantCase{"justUnder", false, 4600000000.0f, 0, "Coin8", 4920000000.0f, 320000000.0f},
        GrantCase{"over", false, 4700000000.0f, 0, "Coin8", 4700000000.0f, 0},
        GrantCase{"offlineFull", false, 1000.0f, 4999800000.0f, "Coin1", 501000.0f, 4999800000.0f}),
    [](const auto& p) { return std::string(p.param.what); });

TEST_F(MenuScene, StorePanelClosesAfterItsClip) {
    EnterAsGuest();
    ASSERT_TRUE(host_.Press("StoreBtn"));
    host_.RunFor(0.3);
    ASSERT_TRUE(host_.Press("CloseStoreBtn"));
    // Showing turns false as soon as the panel starts to hide, while the object stays active until
    // the clip ends.
    EXPECT_FALSE(Showing("storeObj"));
    EXPECT_TRUE(Obj("storeObj")->activeSelf()) << "the hiding clip still runs";
    host_.RunFor(0.3);
    EXPECT_FALSE(Obj("storeObj")->activeSelf());
}

TEST_F(MenuScene, OnlineWinsRaiseTheLevel) {
    EnterAsGuest();
    auto* bar = Obj("LevelrSilder")->GetComponent<engine::Image>();
    auto win = [&] {
        const int n = PlayerPrefs::GetInt(keys::kLevelUp);
        // The count stops at 998; the message is sent even when nothing was added.
        if (n + 1 <= 998) PlayerPrefs::SetInt(keys::kLevelUp, n + 1);
        SendToMenu("CheckLevel");
    };
    for (int i = 0; i < 10; ++i) win();
    EXPECT_FLOAT_EQ(bar->fillAmount, 1.0f);
    EXPECT_EQ(TextOf("LevelNoObj"), "0");
    // The 11th win raises the level and restarts the count at 1, not 0. The bar stays full until
    // the following win makes the count 2 and the fill 0.2.
    win();  // the 11th
    EXPECT_FLOAT_EQ(bar->fillAmount, 1.0f);
    EXPECT_EQ(TextOf("LevelNoObj"), "1");
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kLevelUp), 1);
    win();
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.2f);

    // Offline wins beyond ten: the next online win gives one level, however far it had gone.
    PlayerPrefs::SetInt(keys::kLevelUp, 15);
    // The count reaches 16, yet the level rises by one and the count restarts at 1; the surplus is
    // not carried over.
    win();
    EXPECT_EQ(TextOf("LevelNoObj"), "2");
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kLevelUp), 1);
}

TEST_F(MenuScene, MenuShowsTheStoredLevel) {
    // Seven wins of ten fill the bar to 0.7; both values are stored first because entering the
    // menu must display them without a new win.
    PlayerPrefs::SetInt(keys::kLevelUp, 7);
    PlayerPrefs::SetInt(keys::kLevelChker, 3);
    EnterAsGuest();
    EXPECT_FLOAT_EQ(Obj("LevelrSilder")->GetComponent<engine::Image>()->fillAmount, 0.7f);
    EXPECT_EQ(TextOf("LevelNoObj"), "3");
}

}  // namespace
}  // namespace tp::testing

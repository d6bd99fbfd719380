// Boot of the menu scene: first-run grants, the splash, the entry choice and guest entry.
#include "MenuSceneFixture.h"
#include "menus/MainMenuScript.h"
#include "platform/engine/Image.h"
#include "profile/ProfileKeys.h"

namespace tp::testing {
namespace {

using engine::PlayerPrefs;

TEST_F(MenuScene, FreshProfileShowsTheStartBalanceAndLevel) {
    Load();
    // Seeded at creation, before the splash is over.
    EXPECT_EQ(Pref(keys::kTchips), 100000.0f);
    EXPECT_EQ(Pref(keys::kAiCash), 100000.0f);
    EXPECT_TRUE(Showing("SplashObj"));
    EXPECT_FALSE(Showing("PlayasObj"));

    // The two waits bracket the attempt: nothing by 2.9 s, and the entry choice no later than 3.2
    // s after the load.
    host_.RunFor(2.9);
    EXPECT_EQ(web_->calls, 0) << "the connection attempt waits 3 seconds";
    ASSERT_TRUE(host_.RunUntil([&] { return Showing("PlayasObj"); }, 0.3));
    EXPECT_EQ(web_->calls, 1);
    // The choice comes up while the splash may still be on screen, so the splash is given 1.2 s
    // more to go.
    host_.RunFor(1.2);
    EXPECT_FALSE(Showing("SplashObj"));

    ASSERT_TRUE(host_.Press("GuestBtn"));
    host_.RunFor(0.5);
    EXPECT_TRUE(Showing("MenuObj"));
    EXPECT_FALSE(Showing("PlayasObj"));
    EXPECT_TRUE(omni::playAsGuest);
    EXPECT_EQ(Pref(keys::kGuestChips), 100000.0f);
    EXPECT_EQ(omni::my_Cash, 100000.0f);
    // One lakh is 100000, hence 1.00L; the next test shows that 12345 is written out in full.
    EXPECT_EQ(TextOf("MenuChipTxt"), "$ 1.00L");
    EXPECT_EQ(TextOf("LevelNoObj"), "0");
    EXPECT_EQ(Obj("LevelrSilder")->GetComponent<engine::Image>()->fillAmount, 0.0f);
    // A search from position 0 only matches a prefix, because the digits after it are drawn at
    // random.
    EXPECT_EQ(TextOf("PlayerNameTxt").rfind("Guest", 0), 0u);
    EXPECT_EQ(link_->connects, 1);
}

TEST_F(MenuScene, SecondGuestEntryKeepsTheGuestBalance) {
    EnterAsGuest();
    PlayerPrefs::SetFloat(keys::kGuestChips, 12345.0f);
    PlayerPrefs::SetFloat(keys::kTchips, 777.0f);

    // This resets the shared fields but not the stored preferences, so the second entry has only
    // the two changed balances to go by.
    omni::ResetAll();  // a new run of the app
    EnterAsGuest();
    EXPECT_EQ(Pref(keys::kGuestChips), 12345.0f);
    EXPECT_EQ(Pref(keys::kTchips), 777.0f) << "the first-run grant is not paid twice";
    EXPECT_EQ(TextOf("MenuChipTxt"), "$ 12345");
}

TEST_F(MenuScene, SplashRingStopsFullAndDotsCycle) {
    Load();
    std::vector<std::string> labels;
    for (int i = 0; i < 6; ++i) {
        labels.push_back(TextOf("LoadingDots"));
        host_.RunFor(0.3);
    }
    // Five labels make a cycle, one to four dots and then none, so the sixth sample equals the
    // first.
    EXPECT_EQ(labels, (std::vector<std::string>{"Loading.", "Loading..", "Loading...",
                                                "Loading....", "Loading", "Loading."}));
    auto* ring = Obj("circularSilder")->GetComponent<engine::Image>();
    // Six samples of 0.3 s make 1.8 s, so the ring gains about 0.1 a second and is full after ten.
    EXPECT_NEAR(ring->fillAmount, 0.18f, 0.02f);

    // A splash that lasts longer than the ring's time never shows more than full.
    web_->online = false;
    // Only 1.8 s have passed, so the attempt at 3 s already finds the web offline. At 13.8 s an
    // unclamped ring would stand near 1.38.
    host_.RunFor(12.0);
    EXPECT_TRUE(Showing("SplashObj"));
    EXPECT_EQ(ring->fillAmount, 1.0f);
}

TEST_F(MenuScene, FlyAndFadeRestartsWhenTheImageIsGone) {
    web_->online = false;  // the splash stays up
    Load();
    host_.Step();
    auto* chip = Obj("FlyChip");
    auto* img = chip->GetComponent<engine::Image>();
    const float startX = Obj("FadeStartPosi")->rect.x;
    host_.RunFor(2.5);
    EXPECT_GT(chip->rect.x, startX + 100.0f);
    // Half the alpha is gone after 2.5 s, so a pass lasts about 5 s and the next wait ends just
    // inside the second one.
    EXPECT_NEAR(img->color.a, 0.5f, 0.03f);
    host_.RunFor(2.6);  // faded out: a new pass from the start
    EXPECT_LT(chip->rect.x, startX + 20.0f);
    EXPECT_GT(img->color.a, 0.9f);
}

TEST_F(MenuScene, GuestNameComesFromTwoDraws) {
    struct Case {
        int first, second;
        const char* name;
    };
    for (const Case c :
         {Case{1, 10, "Guest110"}, Case{4999, 998, "Guest4999998"}, Case{372, 45, "Guest37245"}}) {
        auto& script = host_.Script();
        // The scripted draws are joined as plain decimals without padding: 372 and 45 give 37245.
        script.Push({c.first, c.second});
        EXPECT_EQ(MainMenuScript::RandomName(), c.name);
        EXPECT_EQ(script.mismatches(), 0);
    }
}

TEST_F(MenuScene, StoredSocialNameIsUsedOnceAProfileWasRead) {
    // With this flag set the stored name replaces the random guest name, even on a guest entry.
    PlayerPrefs::SetInt(keys::kFbll, 1);
    PlayerPrefs::SetString(keys::kMyName, "Asha");
    EnterAsGuest();
    EXPECT_EQ(omni::my_name, "Asha");
    EXPECT_EQ(TextOf("PlayerNameTxt"), "Asha");
}

}  // namespace
}  // namespace tp::testing

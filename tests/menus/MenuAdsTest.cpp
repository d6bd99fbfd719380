// The ads of the menu scene with scripted ad networks: the show requests and their
// fall-backs, "ADS" at 1, the rewarded video's 5,000 chips from either network (network A's
// after its 2-second wait), nothing for a skipped or failed video, a forged or replayed
// receipt, one live ads object however often the menu scene loads, and a reward that waits
// for the menu or for the next run.
#include <gtest/gtest.h>

#include "MenuSceneFixture.h"
#include "menus/MainMenuScript.h"
#include "offline/GameController.h"
#include "platform/engine/MenuPanel.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"
#include "services/AdsCallingScript.h"
#include "services/RewardLedger.h"
#include "support/FakeAds.h"

namespace tp::testing {
namespace {

using engine::PlayerPrefs;

class MenuAds : public MenuScene {
protected:
    FakeAdState& ads() { return *fake_.state; }
    static AdsCallingScript* Live() { return AdsCallingScript::instanceRef; }
    // Objects kept across scene loads are not in the active scene's list.
    static bool Up(const char* name) { return engine::IsShowing(engine::GameObject::Find(name)); }
    static float Chips() { return PlayerPrefs::GetFloat(keys::kGuestChips); }
    // The menu as a guest, the ads loaded ahead.
    void Enter() {
        EnterAsGuest();
        host_.RunFor(0.3);
        start_ = Chips();
    }
    void PressRewarded() {
        ASSERT_TRUE(host_.Press("RewardVideoBtn"));
        host_.Step();
    }
    void WatchToTheEnd() {
        ASSERT_TRUE(Up("AdVideo"));
        host_.RunFor(ads().videoSeconds + 0.1);
        EXPECT_FALSE(Up("AdVideo"));
    }
    float Gained() const { return Chips() - start_; }

    FakeAds fake_;
    float start_ = 0.0f;
};

struct ShowCase {
    const char* what;
    int kind;
    bool fromOffline;  // raised by the offline table rather than the connection object
    int adsKey;
    bool interstitialLoaded;
    bool videoReady;
    std::vector<std::string> shown;
    int newInterstitialLoads;
};

class ShowRequests : public MenuAds, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(ShowRequests, ShowWhatIsReadyAndLoadWhatIsNot) {
    const ShowCase& c = GetParam();
    ads().fills = c.interstitialLoaded;
    Enter();
    PlayerPrefs::SetInt(keys::kADS, c.adsKey);
    ads().videoReady = c.videoReady;
    ads().fills = true;
    const int loads = ads().loads["interstitial"];
    (c.fromOffline ? GameController::OnShowAdsCall : NetworkManeger::OnShowAdsCall).Invoke(c.kind);
    host_.Step();
    EXPECT_EQ(ads().shown, c.shown);
    EXPECT_EQ(ads().loads["interstitial"] - loads, c.newInterstitialLoads);
    EXPECT_EQ(Up("AdInterstitial"), !c.shown.empty() && c.shown[0] == "interstitial");
    EXPECT_EQ(Up("AdVideo"), !c.shown.empty() && c.shown[0] == "B:video");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShowRequests,
    ::testing::Values(
        ShowCase{"interstitialFirst", 1, false, 0, true, true, {"interstitial"}, 0},
        ShowCase{"interstitialElseVideo", 1, false, 0, false, true, {"B:video"}, 1},
        ShowCase{"interstitialNeither", 1, false, 0, false, false, {}, 1},
        ShowCase{"interstitialFromTheOfflineTable", 1, true, 0, true, false, {"interstitial"}, 0},
        ShowCase{"campaignVideoFirst", 5, false, 0, true, true, {"B:video"}, 0},
        ShowCase{"campaignElseInterstitial", 5, true, 0, true, false, {"interstitial"}, 0},
        ShowCase{"campaignNeither", 5, false, 0, false, false, {}, 1},
        ShowCase{"adsKeySilencesInterstitial", 1, false, 1, true, true, {}, 0},
        ShowCase{"adsKeySilencesCampaign", 5, true, 1, true, true, {}, 0},
        ShowCase{"otherKindsIgnored", 3, false, 0, true, true, {}, 0}),
    [](const auto& p) { return std::string(p.param.what); });

// Closing an interstitial loads the next at once, so the next request finds one.
TEST_F(MenuAds, AClosedInterstitialIsReplacedAtOnce) {
    Enter();
    const int loads = ads().loads["interstitial"];
    NetworkManeger::OnShowAdsCall.Invoke(1);
    host_.Step();
    ASSERT_TRUE(Up("AdInterstitial"));
    EXPECT_EQ(engine::GameObject::Find("AdInterTitle")->GetComponent<engine::Text>()->text,
              "Joker Teen Patti");
    ASSERT_TRUE(host_.Press("AdInterCloseBtn"));
    host_.RunFor(0.3);
    EXPECT_FALSE(Up("AdInterstitial"));
    EXPECT_EQ(ads().loads["interstitial"], loads + 1);
    NetworkManeger::OnShowAdsCall.Invoke(1);
    host_.Step();
    EXPECT_EQ(ads().shown, (std::vector<std::string>{"interstitial", "interstitial"}));
}

// "ADS" at 1: Escape opens the quit dialog with no ad, and the rewarded video still plays
// and pays.
TEST_F(MenuAds, AdsKeyAtOneLeavesTheQuitDialogBareButStillPaysTheRewardedVideo) {
    PlayerPrefs::SetInt(keys::kADS, 1);
    Enter();
    ads().videoReady = ads().zoneReady = true;
    host_.PressBack();
    host_.RunFor(0.3);
    EXPECT_TRUE(Showing("QuitObj"));
    EXPECT_TRUE(ads().shown.empty());
    ASSERT_TRUE(host_.Press("NoQuitBtn"));
    host_.RunFor(0.3);
    PressRewarded();
    EXPECT_EQ(ads().shown, std::vector<std::string>{"B:rewardedVideoZone"});
    WatchToTheEnd();
    host_.RunFor(0.2);
    EXPECT_EQ(Gained(), 5000.0f);
}

struct ResultCase {
    const char* what;
    bool skip;
    double seconds;  // 0: the panel cannot play it (failed)
    float paid;
};

class NetworkBResult : public MenuAds, public ::testing::WithParamInterface<ResultCase> {};

// Network B's rewarded placement: finished pays at once, skipped and failed pay nothing.
TEST_P(NetworkBResult, OnlyAFinishedVideoPays) {
    const ResultCase& c = GetParam();
    ads().videoSeconds = c.seconds;
    Enter();
    ads().zoneReady = true;
    PressRewarded();
    if (c.skip) {
        ASSERT_TRUE(Up("AdVideo"));
        host_.RunFor(1.0);
        ASSERT_TRUE(host_.Press("AdVideoSkipBtn"));
        host_.Step();
        EXPECT_FALSE(Up("AdVideo"));
    } else if (c.seconds > 0) {
        WatchToTheEnd();
    }
    host_.RunFor(0.3);  // no 2-second wait for network B
    EXPECT_EQ(Gained(), c.paid);
    EXPECT_TRUE(RewardLedger::Owed().empty());
    host_.RunFor(3.0);
    EXPECT_EQ(Gained(), c.paid) << "paid once";
}

INSTANTIATE_TEST_SUITE_P(Cases, NetworkBResult,
                         ::testing::Values(ResultCase{"finished", false, 3.0, 5000.0f},
                                           ResultCase{"skipped", true, 3.0, 0.0f},
                                           ResultCase{"failed", false, 0.0, 0.0f}),
                         [](const auto& p) { return std::string(p.param.what); });

// Neither network ready: the first press shows nothing and loads network A's rewarded ad;
// the second, once loaded, shows it, and its reward comes 2 seconds after the view.
TEST_F(MenuAds, NeitherReadyShowsNothingThenTheSecondPressShowsNetworkAsAd) {
    ads().fills = false;
    Enter();
    ads().fills = true;
    const int loads = ads().loads["rewarded"];
    PressRewarded();
    EXPECT_TRUE(ads().shown.empty());
    EXPECT_FALSE(Up("AdVideo"));
    EXPECT_EQ(ads().loads["rewarded"], loads + 1);
    host_.RunFor(0.2);
    PressRewarded();
    EXPECT_EQ(ads().shown, std::vector<std::string>{"A:rewarded"});
    WatchToTheEnd();
    EXPECT_EQ(ads().loads["rewarded"], loads + 2) << "the next one loads at the close";
    host_.RunFor(1.7);
    EXPECT_EQ(Gained(), 0.0f) << "network A's reward waits 2 seconds";
    host_.RunFor(0.5);
    EXPECT_EQ(Gained(), 5000.0f);
    host_.RunFor(3.0);
    EXPECT_EQ(Gained(), 5000.0f);
}

// The menu scene loaded again: its ads object removes itself, the first one stays live with
// one subscription to each show request, and a rewarded video pays 5,000 once.
TEST_F(MenuAds, TheMenuLoadedTwiceKeepsOneAdsObjectAndPaysOnce) {
    Enter();
    AdsCallingScript* first = Live();
    ASSERT_NE(first, nullptr);
    Load();
    // Back from a table the guest goes straight to the menu, or meets the entry choice.
    ASSERT_TRUE(host_.RunUntil([&] { return Showing("MenuObj") || Showing("PlayasObj"); }, 8.0));
    if (Showing("PlayasObj")) {
        ASSERT_TRUE(host_.Press("GuestBtn"));
    }
    ASSERT_TRUE(host_.RunUntil([&] { return Showing("MenuObj"); }, 5.0));
    host_.RunFor(0.3);
    start_ = Chips();
    EXPECT_EQ(Live(), first);
    EXPECT_EQ(NetworkManeger::OnShowAdsCall.subscriberCount(), 1u);
    EXPECT_EQ(GameController::OnShowAdsCall.subscriberCount(), 1u);
    EXPECT_EQ(AdsCallingScript::OnVideoAddCoin.subscriberCount(), 1u);
    ads().zoneReady = true;
    PressRewarded();
    WatchToTheEnd();
    host_.RunFor(0.5);
    EXPECT_EQ(ads().shown.size(), 1u);
    EXPECT_EQ(Gained(), 5000.0f);
}

// A receipt paid once pays nothing when it comes again (a replayed callback), and a receipt
// the service did not sign pays nothing and is not kept.
TEST_F(MenuAds, AReplayedOrForgedReceiptPaysNothing) {
    Enter();
    const sdk::RewardReceipt good = ads().Sign("b-zone");
    Live()->RewardEarned(good, false);
    host_.RunFor(0.3);
    EXPECT_EQ(Gained(), 5000.0f);
    Live()->RewardEarned(good, false);
    Live()->RewardEarned(good, true);
    host_.RunFor(3.0);
    EXPECT_EQ(Gained(), 5000.0f);

    sdk::RewardReceipt forged = good;
    forged.view = "view-999";
    forged.signature = "signed-view-999";  // a signature the service never gave
    Live()->RewardEarned(forged, false);
    host_.RunFor(0.3);
    EXPECT_EQ(Gained(), 5000.0f);
    EXPECT_TRUE(RewardLedger::Owed().empty());
    EXPECT_FALSE(RewardLedger::Paid(forged.view));
}

// A view watched while no menu listens (the splash, before the entry choice) waits in the
// store and is paid, once, when the menu is there.
TEST_F(MenuAds, ARewardWithNoMenuListeningWaitsForTheMenu) {
    Load();
    ads().zoneReady = true;
    ASSERT_EQ(AdsCallingScript::OnVideoAddCoin.subscriberCount(), 0u);
    NetworkManeger::OnShowAdsCall.Invoke(4);
    host_.Step();
    WatchToTheEnd();
    host_.RunFor(1.0);
    ASSERT_EQ(RewardLedger::Owed().size(), 1u) << "kept, not lost";
    const std::string view = RewardLedger::Owed()[0].view;
    EXPECT_FALSE(RewardLedger::Paid(view));
    ASSERT_TRUE(host_.RunUntil([&] { return Showing("PlayasObj"); }, 5.0));
    ASSERT_TRUE(host_.Press("GuestBtn"));
    host_.RunFor(1.0);
    EXPECT_TRUE(RewardLedger::Paid(view));
    EXPECT_TRUE(RewardLedger::Owed().empty());
    EXPECT_EQ(Chips(), kStartChips + 5000.0f);
    host_.RunFor(3.0);
    EXPECT_EQ(Chips(), kStartChips + 5000.0f);
}

// A run that ended between the view and its payment: the next run pays it once; a service
// that cannot be reached leaves it owed until it answers.
TEST_F(MenuAds, AViewOwedByAnEarlierRunIsPaidOnceWhenTheServiceAnswers) {
    const sdk::RewardReceipt owed = ads().Sign("local-a/rewarded");
    ASSERT_TRUE(RewardLedger::Owe(owed));
    ads().reachable = false;
    Enter();
    EXPECT_EQ(Chips(), kStartChips);
    EXPECT_EQ(RewardLedger::Owed().size(), 1u);
    ads().reachable = true;
    host_.RunFor(AdsCallingScript::kRecheckSeconds + 1.0);
    EXPECT_EQ(Chips(), kStartChips + 5000.0f);
    EXPECT_TRUE(RewardLedger::Paid(owed.view));
    Live()->RewardEarned(owed, false);
    host_.RunFor(0.5);
    EXPECT_EQ(Chips(), kStartChips + 5000.0f);
}

// Network A's request carries the same audience settings on every load, the application id
// reaches the network, and the banner goes where its settings say.
TEST_F(MenuAds, NetworkAIsAskedTheSameWayEveryTimeAndTheBannerGoesTopOrBottom) {
    Enter();
    EXPECT_EQ(ads().appId, "local-a~app-0001");
    ASSERT_FALSE(ads().requests.empty());
    for (const auto& r : ads().requests) {
        EXPECT_EQ(r.testDevices, (std::vector<std::string>{"EMULATOR", "local-test-device"}));
        EXPECT_EQ(r.keywords, std::vector<std::string>{"game"});
        EXPECT_EQ(r.gender, "male");
        EXPECT_EQ(r.birthYear * 10000 + r.birthMonth * 100 + r.birthDay, 19850101);
        EXPECT_FALSE(r.childDirected);
        EXPECT_EQ(r.extras.at("color_bg"), "9B30FF");
    }
    engine::GameObject::Find("AdsObj")->SendMessage("ShowBanner");
    host_.Step();
    EXPECT_TRUE(Up("AdBannerTop"));
    EXPECT_FALSE(Up("AdBannerBottom"));
    EXPECT_EQ(engine::GameObject::Find("AdBannerTop")->rect.w, 1280.0f) << "smart: full width";
    engine::GameObject::Find("AdsObj")->SendMessage("ChangeBannerPosi");
    engine::GameObject::Find("AdsObj")->SendMessage("ShowBanner");
    host_.Step();
    EXPECT_FALSE(Up("AdBannerTop"));
    EXPECT_TRUE(Up("AdBannerBottom"));
    engine::GameObject::Find("AdsObj")->SendMessage("HideBanner");
    host_.Step();
    EXPECT_FALSE(Up("AdBannerBottom"));
}

// The delayed interstitial shows 1.5 seconds after it is asked for, by the frame clock.
TEST_F(MenuAds, TheDelayedInterstitialShowsAfterItsWait) {
    Enter();
    engine::GameObject::Find("AdsObj")->SendMessage("OnAdmobIntWait");
    host_.RunFor(1.3);
    EXPECT_FALSE(Up("AdInterstitial"));
    host_.RunFor(0.4);
    EXPECT_TRUE(Up("AdInterstitial"));
    EXPECT_TRUE(Live()->isSectimer);
    host_.RunFor(0.6);
    EXPECT_FALSE(Live()->isSectimer);
    EXPECT_FALSE(Live()->isFirstTimer);
}

}  // namespace
}  // namespace tp::testing

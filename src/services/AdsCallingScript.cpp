/*
 * Loads and shows ads from two networks, and pays coins for rewarded views. Show requests arrive
 * as a kind number in AdsCallReceive, which picks a network and falls back on the other. A
 * finished view is first written to RewardLedger as owed, then Settle has its receipt checked, and
 * PayConfirmed pays it once a listener is present. The sets waiting_, asking_ and confirmed_
 * record how far each view has come, so none is sent for checking twice at once. Update drives the
 * interstitial timers, late payments and rechecks.
 */
#include "services/AdsCallingScript.h"

#include <cstdio>

#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Time.h"
#include "profile/ProfileKeys.h"
#include "services/RewardLedger.h"

namespace tp {

using engine::PlayerPrefs;
using sdk::AdNetworks;

void AdsCallingScript::BindOperations(engine::OpTable<AdsCallingScript>& ops) {
    ops.Bind("AdsCallReceive", &AdsCallingScript::AdsCallReceive);
    ops.Bind("ShowBanner", &AdsCallingScript::ShowBanner);
    ops.Bind("HideBanner", &AdsCallingScript::HideBanner);
    ops.Bind("ChangeBannerPosi", &AdsCallingScript::ChangeBannerPosi);
    ops.Bind("ShowRewarded_Admob", &AdsCallingScript::ShowRewarded_Admob);
    ops.Bind("ShowAdmobInt", &AdsCallingScript::ShowAdmobInt);
    ops.Bind("OnAdmobIntWait", &AdsCallingScript::OnAdmobIntWait);
}

namespace {

void Log(const char* what, const std::string& detail = {}) {
    std::fprintf(stderr, "teenpatti: ads: %s%s%s\n", what, detail.empty() ? "" : ": ",
                 detail.c_str());
}

// The handlers that only log.
void LogEvents(sdk::AdEvents& e, const char* kind) {
    // The handlers keep the bare pointer, so kind must outlive the ad; the callers pass string
    // literals.
    e.failedToLoad = [kind](const std::string& why) { Log(kind, "not loaded: " + why); };
    e.failedToShow = [kind](const std::string& why) { Log(kind, "not shown: " + why); };
}

}  // namespace

sdk::AdRequest AdsCallingScript::MakeRequest(const std::string& testDevice) {
    sdk::AdRequest r;
    r.testDevices.push_back("EMULATOR");
    if (!testDevice.empty()) r.testDevices.push_back(testDevice);
    r.keywords = {"game"};
    r.gender = "male";
    r.birthYear = 1985;
    r.birthMonth = 1;
    r.birthDay = 1;
    r.childDirected = false;
    r.extras["color_bg"] = "9B30FF";
    return r;
}

void AdsCallingScript::Awake() {
    // A second copy, such as one made when its scene loads again, destroys itself before it
    // subscribes, so a show request is not handled twice.
    if (instanceRef && instanceRef != this) {
        engine::GameObject::Destroy(&gameObject());
        return;
    }
    instanceRef = this;
    engine::GameObject::DontDestroyOnLoad(&gameObject());
    for (auto* source : showRequests)
        subscriptions_.push_back(source->Subscribe([this](int kind) { AdsCallReceive(kind); }));
    if (screen) sdk::AdScreen::Use(screen);
    lastRealTime_ = engine::Time::realtimeSinceStartup();
}

void AdsCallingScript::Start() {
    if (!live()) return;
    // The network is initialized before the first requests below are made.
    if (!appId.empty() && AdNetworks::A()) AdNetworks::A()->Initialize(appId);
    if (useBanner) RequestBanner();
    if (useIntertitial) RequestInterstitial();
    if (useRwrdVideo) RequestRewarded();
    // What an earlier run owed and did not pay (it ended before the service answered).
    Settle();
}

void AdsCallingScript::OnDestroy() {
    *alive_ = false;
    subscriptions_.clear();
    if (!live()) return;
    instanceRef = nullptr;
    // The screen is given up only if it is still this one, so a screen set later by other code
    // stays in use.
    if (sdk::AdScreen::Current() == screen) sdk::AdScreen::Use(nullptr);
    bannerView.reset();
    interstitial.reset();
    rewardedAd.reset();
}

void AdsCallingScript::Update() {
    if (!live()) return;
    // The real frame time: a paused game does not hold the interstitial back.
    const double now = engine::Time::realtimeSinceStartup();
    const float dt = static_cast<float>(now - lastRealTime_);
    lastRealTime_ = now;
    if (isFirstTimer) {
        // OnAdmobIntWait starts this count at 1.5 seconds, and the interstitial is tried in the
        // first frame that brings it below 0.02.
        timeLeft -= dt;
        if (timeLeft < 0.02f) {
            isFirstTimer = false;
            ShowAdmobInt();
        }
    }
    if (isSectimer) {
        timeLeft2 -= dt;
        if (timeLeft2 < 0.02f) isFirstTimer = isSectimer = false;
    }
    // Views confirmed while nobody listened are tried again each frame until a listener appears.
    if (!confirmed_.empty()) PayConfirmed();
    if (recheckAt_ >= 0.0 && now >= recheckAt_) {
        // A negative time means no recheck is due. It is cleared before Settle, because Settle may
        // set a new one.
        recheckAt_ = -1.0;
        Settle();
    }
}

// ---- show requests ----------------------------------------------------------------------

void AdsCallingScript::AdsCallReceive(int adsType) {
    if (!live()) return;
    // A stored value of 1 silences kinds 1 and 5, while the rewarded kind 4 goes ahead regardless.
    const bool quiet = PlayerPrefs::GetInt(keys::kADS) == 1;
    switch (adsType) {
        case 5:
            if (!quiet) ShowCampaign(false);
            break;
        case 4: {
            sdk::IAdNetworkB* b = AdNetworks::B();
            if (b && b->IsReady(kRewardZone)) {
                b->Show(kRewardZone,
                        [this, alive = alive_](sdk::VideoEnd end,
                                               const std::optional<sdk::RewardReceipt>& receipt) {
                            if (!*alive) return;
                            // A video that ended in another way, or finished without a receipt,
                            // earns nothing.
                            if (end == sdk::VideoEnd::Finished && receipt)
                                RewardEarned(*receipt, false);
                        });
            } else if (rewardedAd && rewardedAd->IsLoaded()) {
                rewardedAd->Show();
            } else {
                RequestRewarded();  // nothing this time; the next press finds it loaded
            }
            break;
        }
        case 1:
            if (!quiet) ShowCampaign(true);
            break;
        default:
            break;
    }
}

// Kind 5 prefers network B's default video, kind 1 network A's interstitial; each falls back
// on the other, and an interstitial not loaded is loaded for next time.
void AdsCallingScript::ShowCampaign(bool interstitialFirst) {
    sdk::IAdNetworkB* b = AdNetworks::B();
    // The interstitial counts as ready only when it is enabled, created and loaded; the null test
    // must come before IsLoaded.
    const bool interReady = useIntertitial && interstitial && interstitial->IsLoaded();
    if (interstitialFirst) {
        if (interReady) return interstitial->Show();
        if (b && b->IsReady()) b->Show();
        // This load is requested even when network B's video was shown, so that the interstitial
        // can be ready for a later kind 1.
        RequestInterstitial();
        return;
    }
    if (b && b->IsReady()) return b->Show();
    if (interReady) return interstitial->Show();
    RequestInterstitial();
}

void AdsCallingScript::ShowBanner() {
    RequestBanner();
}

void AdsCallingScript::HideBanner() {
    bannerView.reset();
}

void AdsCallingScript::ChangeBannerPosi() {
    // Only the flag changes here; RequestBanner reads it when it creates the next banner.
    Banner_onDown = !Banner_onDown;
}

void AdsCallingScript::ShowRewarded_Admob() {
    if (rewardedAd && rewardedAd->IsLoaded()) rewardedAd->Show();
}

void AdsCallingScript::ShowAdmobInt() {
    if (interstitial && interstitial->IsLoaded())
        interstitial->Show();
    else
        RequestInterstitial();
    // The half-second count starts whether the interstitial was shown or only requested.
    timeLeft2 = 0.5f;
    isSectimer = true;
}

void AdsCallingScript::OnAdmobIntWait() {
    timeLeft = 1.5f;
    isFirstTimer = true;
}

// ---- loads ------------------------------------------------------------------------------

void AdsCallingScript::RequestBanner() {
    bannerView.reset();
    sdk::IAdNetworkA* a = AdNetworks::A();
    if (!a) return;
    // The standard size when isSmartBanner is set, the smart size otherwise.
    bannerView = a->CreateBanner(
        BannerId, isSmartBanner ? sdk::BannerSize::Standard : sdk::BannerSize::Smart,
        Banner_onDown ? sdk::BannerPosition::Bottom : sdk::BannerPosition::Top);
    // The handlers are set before LoadAd, so a failure reported during that call is logged too.
    LogEvents(bannerView->events, "banner");
    bannerView->LoadAd(MakeRequest(testDevice));
}

void AdsCallingScript::RequestInterstitial() {
    interstitial.reset();
    sdk::IAdNetworkA* a = AdNetworks::A();
    if (!a) return;
    interstitial = a->CreateInterstitial(interId);
    LogEvents(interstitial->events, "interstitial");
    // Closing one interstitial loads the next, as an ad object is asked for anew after each
    // showing.
    interstitial->events.closed = [this] { RequestInterstitial(); };
    interstitial->LoadAd(MakeRequest(testDevice));
}

void AdsCallingScript::RequestRewarded() {
    rewardedAd.reset();
    sdk::IAdNetworkA* a = AdNetworks::A();
    if (!a) return;
    rewardedAd = a->CreateRewarded(RwrdVideoId);
    LogEvents(rewardedAd->events, "rewarded ad");
    // The network's type and amount are not used: a view pays kRewardCoins.
    rewardedAd->events.earned = [this](const std::string&, double,
                                       const sdk::RewardReceipt& receipt) {
        // Network A's reward takes the delayed path, unlike network B's, which goes to Settle
        // straight away.
        RewardEarned(receipt, true);
    };
    rewardedAd->events.closed = [this] { RequestRewarded(); };
    rewardedAd->LoadAd(MakeRequest(testDevice));
}

// ---- rewards ----------------------------------------------------------------------------

void AdsCallingScript::RewardEarned(const sdk::RewardReceipt& receipt, bool wait) {
    // A view paid or owed already (a replayed callback) adds nothing.
    if (!RewardLedger::Owe(receipt)) return;
    if (!wait) return Settle();
    // The view is marked as waiting before the sequence starts, so a Settle run for another reason
    // skips it until the delay is over.
    waiting_.insert(receipt.view);
    StartSequence(CallWaitRwd(receipt.view));
}

// The view is taken by value because the sequence goes on after its caller has returned, when a
// reference could dangle.
engine::Sequence AdsCallingScript::CallWaitRwd(std::string view) {
    co_await engine::Wait(kRewardWaitSeconds);
    waiting_.erase(view);
    Settle();
}

void AdsCallingScript::Settle() {
    sdk::IRewardCheck* check = AdNetworks::Rewards();
    for (const sdk::RewardReceipt& r : RewardLedger::Owed()) {
        // Skips views already confirmed and awaiting a listener, those with a check under way, and
        // those still in their delay.
        if (confirmed_.count(r.view) || asking_.count(r.view) || waiting_.count(r.view)) continue;
        if (!check) {
            // With no check service the receipt stays owed, and Update calls Settle again after
            // kRecheckSeconds.
            recheckAt_ = engine::Time::realtimeSinceStartup() + kRecheckSeconds;
            continue;
        }
        // Marked before Redeem is called, so an answer that comes back during the call finds the
        // mark and removes it.
        asking_.insert(r.view);
        // The view is copied into the callback because r belongs to the loop and the answer may
        // come later.
        check->Redeem(r, [this, alive = alive_, view = r.view](sdk::RedeemAnswer answer) {
            if (!*alive) return;
            asking_.erase(view);
            switch (answer) {
                case sdk::RedeemAnswer::Valid:
                    // Passing through confirmed_ keeps a valid view from being checked again while
                    // no listener is there to take the coins.
                    confirmed_.insert(view);
                    PayConfirmed();
                    break;
                case sdk::RedeemAnswer::Invalid:
                    Log("a reward receipt the ad service did not sign was dropped", view);
                    RewardLedger::Drop(view);
                    break;
                case sdk::RedeemAnswer::Unreachable:
                    // The receipt is neither paid nor dropped: it stays in the ledger for the next
                    // try.
                    recheckAt_ = engine::Time::realtimeSinceStartup() + kRecheckSeconds;
                    break;
            }
        });
    }
}

void AdsCallingScript::PayConfirmed() {
    // No menu listens (a table scene): the reward waits in the store for the next one.
    if (OnVideoAddCoin.subscriberCount() == 0) return;
    // The set is emptied before paying, so a listener that leads back here does not find the same
    // views again. Two confirmed views make two Pay calls, each with its own kRewardCoins.
    const std::set<std::string> views = std::move(confirmed_);
    confirmed_.clear();
    for (const std::string& view : views)
        RewardLedger::Pay(view, [] { OnVideoAddCoin.Invoke(kRewardCoins); });
}

}  // namespace tp

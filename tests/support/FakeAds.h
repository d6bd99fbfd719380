// The two ad networks and the reward check as a scene test scripts them. Loads answer in the
// next frame's network phase (or never, while `answers` is off: a slow service), filled or
// not as `fills` says; shows go to the game's own panels through sdk::AdScreen, so a test
// watches, skips or waits out the real video panel. The fakes sign the receipts they hand out
// with a signature of their own, and the check accepts exactly those.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/OffFrame.h"
#include "platform/sdk/AdSdk.h"

namespace tp::testing {

// One state is shared by the networks, their ads and the reward check. A test sets the switches to
// script the answers and reads the counters and lists to see what the game did.
struct FakeAdState {
    // Network A.
    bool answers = true;
    // Read when the answer is delivered and not when the load is asked, so a change made in
    // between still takes effect.
    bool fills = true;
    // Counts requests, including those that get no answer or no fill.
    std::map<std::string, int> loads;  // by kind: "banner", "interstitial", "rewarded"
    std::string appId;
    std::vector<sdk::AdRequest> requests;
    // Network B.
    bool videoReady = false;
    // Like videoReady, a successful show turns it off, so a test must set it again for a second
    // video.
    bool zoneReady = false;
    // What was put on the screen, in order: "interstitial", "banner", "A:rewarded",
    // "B:video", "B:rewardedVideoZone".
    std::vector<std::string> shown;
    // The reward check.
    std::set<std::string> signedViews;
    // Looked at when Redeem is called; switching it afterwards does not change an answer already
    // on its way.
    bool reachable = true;
    int redeems = 0;
    // Numbers the receipts, so each has a view of its own: the first is "view-1" with the
    // signature "signed-view-1".
    int nextView = 1;
    double videoSeconds = 3.0;

    sdk::RewardReceipt Sign(const std::string& unit) {
        sdk::RewardReceipt r;
        r.view = "view-" + std::to_string(nextView++);
        r.unit = unit;
        r.device = "test-device";
        r.amount = 5000;
        r.issued = 1700000000;
        r.signature = "signed-" + r.view;
        // The reward check looks the view up here. Entries are not taken out on redeeming, so
        // redeems is the place to see whether a receipt was sent twice.
        signedViews.insert(r.view);
        return r;
    }
    sdk::AdCreative Creative(const std::string& unit, const std::string& format) const {
        sdk::AdCreative c;
        c.ad = "ad-" + unit;
        c.unit = unit;
        c.format = format;
        c.creative = "joker";
        c.title = "Joker Teen Patti";
        c.line = "One wild card changes every hand";
        // Banners and interstitials keep the defaults of AdCreative for length, frames and reward;
        // the two video formats get them from here. The second frame starts at 1.5 s, halfway
        // through the default 3 s.
        if (format == "rewarded" || format == "video") {
            c.seconds = videoSeconds;
            c.frames = {{0.0, "Joker Teen Patti"}, {1.5, "Play now"}};
            c.reward = 5000;
        }
        return c;
    }
};

namespace fake_ads {

// The next network phase, as the real clients answer.
inline engine::OffFrameTask Later(std::function<void()> fn) {
    // The work part is empty; what counts is the second function, which runs as the completion.
    // Callers keep the returned task in a member.
    return engine::RunOffFrameRaw([] {}, std::move(fn), true);
}

// Calls a copy, because a handler may replace itself or destroy the object that holds it while it
// runs. An empty handler is skipped, so a test need not set them all.
template <class F, class... Args>
void Fire(const F& f, Args&&... args) {
    if (!f) return;
    F copy = f;
    copy(std::forward<Args>(args)...);
}

// Loads as the state says; what a load answered stays until shown.
struct Loader {
    std::shared_ptr<FakeAdState> s;
    std::string kind;
    bool loaded = false;
    engine::OffFrameTask task;
    // The answer refers to this loader and to the ad's events by address, so both must stay in
    // place while the task is pending.
    void Load(sdk::AdEvents& events, const sdk::AdRequest& request) {
        ++s->loads[kind];
        s->requests.push_back(request);
        // A new request gives up an earlier fill at once; until the answer comes the ad counts as
        // not loaded.
        loaded = false;
        // The request is already counted and recorded here, so a test of a slow service can still
        // see that it was made.
        if (!s->answers) return;
        task = Later([this, &events] {
            loaded = s->fills;
            if (loaded)
                Fire(events.loaded);
            else
                Fire(events.failedToLoad, std::string("no fill"));
        });
    }
};

// A banner has no show call of its own: it appears on the screen as soon as its load is filled.
class Banner final : public sdk::IBannerView {
public:
    Banner(std::shared_ptr<FakeAdState> s, std::string unit, bool bottom, bool full)
        : loader_{s, "banner"}, unit_(std::move(unit)), bottom_(bottom), full_(full) {}
    ~Banner() override {
        // Takes down just a banner this object put up, and checks for the screen because it may be
        // gone before the ad is.
        if (shown_ && sdk::AdScreen::Current()) sdk::AdScreen::Current()->HideBanner();
    }
    void LoadAd(const sdk::AdRequest& r) override {
        // Wraps the game's handler, copied into the lambda before events.loaded is overwritten, so
        // the banner is on the screen and recorded before the game hears of the load. Load must
        // come after this, since it answers through events.
        events.loaded = [this, loaded = events.loaded] {
            sdk::AdScreen::Current()->ShowBanner(loader_.s->Creative(unit_, "banner"), bottom_,
                                                 full_);
            loader_.s->shown.push_back("banner");
            shown_ = true;
            Fire(loaded);
        };
        loader_.Load(events, r);
    }

private:
    Loader loader_;
    std::string unit_;
    bool bottom_, full_, shown_ = false;
};

class Interstitial final : public sdk::IInterstitialAd {
public:
    Interstitial(std::shared_ptr<FakeAdState> s, std::string unit)
        : loader_{s, "interstitial"}, unit_(std::move(unit)) {}
    // The screen still holds the close callback after the ad is gone. The flag is shared with that
    // callback, which then leaves the dead object's events alone.
    ~Interstitial() override { *alive_ = false; }
    void LoadAd(const sdk::AdRequest& r) override { loader_.Load(events, r); }
    bool IsLoaded() const override { return loader_.loaded; }
    void Show() override {
        // This failure is reported inside Show itself and not a frame later, as a failed load is.
        if (!loader_.loaded) return Fire(events.failedToShow, std::string("not loaded"));
        // One load pays for one show; a second Show without a new LoadAd fails as not loaded.
        loader_.loaded = false;
        loader_.s->shown.push_back("interstitial");
        sdk::AdScreen::Current()->ShowInterstitial(loader_.s->Creative(unit_, "interstitial"),
                                                   [this, alive = alive_] {
                                                       if (*alive) Fire(events.closed);
                                                   });
    }

private:
    Loader loader_;
    std::string unit_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class Rewarded final : public sdk::IRewardedAd {
public:
    Rewarded(std::shared_ptr<FakeAdState> s, std::string unit)
        : loader_{s, "rewarded"}, unit_(std::move(unit)) {}
    ~Rewarded() override { *alive_ = false; }
    void LoadAd(const sdk::AdRequest& r) override { loader_.Load(events, r); }
    bool IsLoaded() const override { return loader_.loaded; }
    // The video's end decides what is reported: a finished one fires earned with a newly signed
    // receipt and then closed, any other end fires closed alone. Signing happens at the end, so a
    // skipped video leaves no valid receipt behind.
    void Show() override {
        if (!loader_.loaded) return Fire(events.failedToShow, std::string("not loaded"));
        loader_.loaded = false;
        loader_.s->shown.push_back("A:rewarded");
        sdk::AdScreen::Current()->PlayVideo(
            loader_.s->Creative(unit_, "rewarded"), [this, alive = alive_](sdk::VideoEnd e) {
                if (!*alive) return;
                if (e == sdk::VideoEnd::Finished)
                    Fire(events.earned, std::string("coins"), 5000.0, loader_.s->Sign(unit_));
                Fire(events.closed);
            });
    }

private:
    Loader loader_;
    std::string unit_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace fake_ads

// Hands the shared state to each ad it creates. The caller owns the ads, and since they hold the
// state themselves they do not depend on this object.
class FakeNetworkA final : public sdk::IAdNetworkA {
public:
    explicit FakeNetworkA(std::shared_ptr<FakeAdState> s) : s_(std::move(s)) {}
    void Initialize(const std::string& appId) override { s_->appId = appId; }
    std::unique_ptr<sdk::IBannerView> CreateBanner(const std::string& unit, sdk::BannerSize size,
                                                   sdk::BannerPosition position) override {
        // The two enums shrink to flags: Bottom or not, Smart or not. Other sizes and positions
        // are not told apart.
        return std::make_unique<fake_ads::Banner>(s_, unit, position == sdk::BannerPosition::Bottom,
                                                  size == sdk::BannerSize::Smart);
    }
    std::unique_ptr<sdk::IInterstitialAd> CreateInterstitial(const std::string& unit) override {
        return std::make_unique<fake_ads::Interstitial>(s_, unit);
    }
    std::unique_ptr<sdk::IRewardedAd> CreateRewarded(const std::string& unit) override {
        return std::make_unique<fake_ads::Rewarded>(s_, unit);
    }

private:
    std::shared_ptr<FakeAdState> s_;
};

// This network has no load step; the test decides through videoReady and zoneReady whether
// something can be shown.
class FakeNetworkB final : public sdk::IAdNetworkB {
public:
    explicit FakeNetworkB(std::shared_ptr<FakeAdState> s) : s_(std::move(s)) {}
    bool IsReady() override { return s_->videoReady; }
    void Show() override {
        // Without a video this does nothing and reports nothing, unlike the form with a placement,
        // which answers Failed.
        if (!s_->videoReady) return;
        s_->videoReady = false;
        s_->shown.push_back("B:video");
        sdk::AdScreen::Current()->PlayVideo(s_->Creative("b-video", "video"), [](sdk::VideoEnd) {});
    }
    bool IsReady(const std::string& placement) override {
        // One placement name is known; another is never ready, even while zoneReady is on.
        return placement == "rewardedVideoZone" && s_->zoneReady;
    }
    void Show(const std::string& placement, sdk::PlacementResult result) override {
        if (!IsReady(placement)) {
            // The refusal arrives in the next network phase, so the caller's handler does not run
            // inside its own call to Show.
            later_.push_back(fake_ads::Later(
                [result] { fake_ads::Fire(result, sdk::VideoEnd::Failed, std::nullopt); }));
            return;
        }
        s_->zoneReady = false;
        s_->shown.push_back("B:" + placement);
        // The callback holds the state and not this object, so it stays valid if the network is
        // replaced while the video plays.
        sdk::AdScreen::Current()->PlayVideo(s_->Creative("b-zone", "rewarded"),
                                            [s = s_, result](sdk::VideoEnd e) {
                                                // Stays empty unless the video finished. The result
                                                // handler is called for the other ends too, then
                                                // without a receipt.
                                                std::optional<sdk::RewardReceipt> r;
                                                if (e == sdk::VideoEnd::Finished)
                                                    r = s->Sign("b-zone");
                                                fake_ads::Fire(result, e, r);
                                            });
    }

private:
    std::shared_ptr<FakeAdState> s_;
    std::vector<engine::OffFrameTask> later_;
};

class FakeRewardCheck final : public sdk::IRewardCheck {
public:
    explicit FakeRewardCheck(std::shared_ptr<FakeAdState> s) : s_(std::move(s)) {}
    void Redeem(const sdk::RewardReceipt& r, std::function<void(sdk::RedeemAnswer)> done) override {
        ++s_->redeems;
        // Reachability comes first, so even a good receipt gets Unreachable while the service is
        // off. Otherwise the view must have been signed here and the signature must fit it:
        // "view-1" with "signed-view-1" is Valid, with another signature Invalid.
        sdk::RedeemAnswer a = !s_->reachable ? sdk::RedeemAnswer::Unreachable
                              : s_->signedViews.count(r.view) && r.signature == "signed-" + r.view
                                  ? sdk::RedeemAnswer::Valid
                                  : sdk::RedeemAnswer::Invalid;
        // The verdict is fixed now and delivered a phase later; done is held by value, so the
        // caller need not keep it.
        tasks_.push_back(fake_ads::Later([done, a] { fake_ads::Fire(done, a); }));
    }

private:
    std::shared_ptr<FakeAdState> s_;
    std::vector<engine::OffFrameTask> tasks_;
};

// Installs the three fakes on this thread over one state; uninstalls at its end.
struct FakeAds {
    // Tests script and inspect the fakes through this pointer; the networks hold it as well, so it
    // outlasts an ad still on the screen.
    std::shared_ptr<FakeAdState> state = std::make_shared<FakeAdState>();
    FakeAds() {
        sdk::AdNetworks::Use(std::make_shared<FakeNetworkA>(state),
                             std::make_shared<FakeNetworkB>(state),
                             std::make_shared<FakeRewardCheck>(state));
    }
    // Tests that follow on this thread must not find these fakes still in use, so the object has
    // to live as long as the scene that uses them.
    ~FakeAds() { sdk::AdNetworks::Use(nullptr, nullptr, nullptr); }
    // A copy's destructor would uninstall the fakes while the first object still counts on them.
    FakeAds(const FakeAds&) = delete;
    FakeAds& operator=(const FakeAds&) = delete;
};

}  // namespace tp::testing

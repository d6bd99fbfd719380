// The two ad networks as the game sees them, behind interfaces: network A (a banner, an
// interstitial and a rewarded ad, each an object loaded ahead under an ad unit id, with
// events) and network B (a default video and placements, each shown once the network says it
// is ready, a placement's result finished, skipped or failed). Ads are drawn by the game's
// own panels through IAdScreen. A rewarded view watched to its end comes with the ad
// service's signed receipt, which IRewardCheck has the service check before anything is paid.
// Every answer reaches its callback in the network phase of a later frame (or, for the
// panels, in a frame of their own), never inside the call, so no ad holds a frame. The real
// clients (HttpAdNetworks.h) are installed by the app; scene tests install fakes.
// Thread rule: main thread (one set of networks per engine thread); callbacks run there too.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tp::sdk {

struct AdFrame {
    double at = 0.0;  // seconds from the start of the video
    std::string text;
};

// What a network loaded: the words and picture of a house ad and, for a video, its script.
struct AdCreative {
    std::string ad;  // the served ad's id
    std::string unit;
    std::string format;  // "banner", "interstitial", "rewarded", "video"
    std::string creative;
    std::string title;
    std::string line;
    std::vector<uint8_t> picture;  // PNG bytes
    // The picture as the engine decoded it at load (an engine::Pictures id); empty where
    // nothing decodes pictures.
    std::string sprite;
    double seconds = 0.0;  // a video's length
    bool skippable = true;
    std::vector<AdFrame> frames;
    int reward = 0;
};

// The ad service's proof of a rewarded view watched to its end.
struct RewardReceipt {
    std::string view;
    std::string unit;
    std::string device;
    int amount = 0;
    int64_t issued = 0;
    std::string signature;

    // One line of text (fields joined by '|'), for keeping it until it is paid.
    std::string Encode() const;
    // nullopt for text Encode did not make (a field out of form).
    static std::optional<RewardReceipt> Decode(const std::string& text);
};

enum class VideoEnd { Finished, Skipped, Failed };

// The game's panels that put ads on the screen.
class IAdScreen {
public:
    virtual ~IAdScreen() = default;
    virtual void ShowBanner(const AdCreative& creative, bool bottom, bool fullWidth) = 0;
    virtual void HideBanner() = 0;
    // closed runs when the user closes it.
    virtual void ShowInterstitial(const AdCreative& creative, std::function<void()> closed) = 0;
    // Plays the video for its length; ended runs once, when it ends or is skipped, or at once
    // with Failed when it cannot be played.
    virtual void PlayVideo(const AdCreative& creative, std::function<void(VideoEnd)> ended) = 0;
};

class AdScreen {
public:
    static IAdScreen* Current();
    static void Use(IAdScreen* screen);
};

// Network A's ad request: who the ad is for.
struct AdRequest {
    std::vector<std::string> testDevices;  // "EMULATOR" for the emulator
    std::vector<std::string> keywords;
    std::string gender;  // "male", "female" or empty
    int birthYear = 0, birthMonth = 0, birthDay = 0;
    bool childDirected = false;
    std::map<std::string, std::string> extras;
};

// The events of one of network A's ads; any may be left empty.
struct AdEvents {
    std::function<void()> loaded;
    std::function<void(const std::string& error)> failedToLoad;
    std::function<void()> opening;
    std::function<void(const std::string& error)> failedToShow;
    std::function<void()> closed;
    std::function<void()> leavingApp;
    // A rewarded ad watched to its end: the network's reward type and amount, and the receipt.
    std::function<void(const std::string& type, double amount, const RewardReceipt& receipt)>
        earned;
};

enum class BannerSize { Standard, Smart };  // Smart: the full width of the screen
enum class BannerPosition { Top, Bottom };

// Destroying an ad object takes it off the screen and drops what it still waits for.
class IBannerView {
public:
    virtual ~IBannerView() = default;
    AdEvents events;
    // Shows itself once loaded.
    virtual void LoadAd(const AdRequest& request) = 0;
};

// An interstitial or a rewarded ad: loaded ahead, shown once per load (failedToShow when
// none is loaded).
class IFullScreenAd {
public:
    virtual ~IFullScreenAd() = default;
    AdEvents events;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
};

class IInterstitialAd : public IFullScreenAd {};
class IRewardedAd : public IFullScreenAd {};

class IAdNetworkA {
public:
    virtual ~IAdNetworkA() = default;
    virtual void Initialize(const std::string& appId) = 0;
    virtual std::unique_ptr<IBannerView> CreateBanner(const std::string& unitId, BannerSize size,
                                                      BannerPosition position) = 0;
    virtual std::unique_ptr<IInterstitialAd> CreateInterstitial(const std::string& unitId) = 0;
    virtual std::unique_ptr<IRewardedAd> CreateRewarded(const std::string& unitId) = 0;
};

// A placement's result: the receipt comes with Finished on a rewarded placement.
using PlacementResult = std::function<void(VideoEnd, const std::optional<RewardReceipt>&)>;

class IAdNetworkB {
public:
    virtual ~IAdNetworkB() = default;
    // The default video.
    virtual bool IsReady() = 0;
    virtual void Show() = 0;
    virtual bool IsReady(const std::string& placement) = 0;
    virtual void Show(const std::string& placement, PlacementResult result) = 0;
};

enum class RedeemAnswer {
    Valid,        // the service signed it
    Invalid,      // forged or changed: never to be paid
    Unreachable,  // no answer: ask again later
};

class IRewardCheck {
public:
    virtual ~IRewardCheck() = default;
    virtual void Redeem(const RewardReceipt& receipt, std::function<void(RedeemAnswer)> done) = 0;
};

// The thread's networks; nullptr until the app or a test installs them.
class AdNetworks {
public:
    static IAdNetworkA* A();
    static IAdNetworkB* B();
    static IRewardCheck* Rewards();
    static void Use(std::shared_ptr<IAdNetworkA> a, std::shared_ptr<IAdNetworkB> b,
                    std::shared_ptr<IRewardCheck> rewards);
};

}  // namespace tp::sdk

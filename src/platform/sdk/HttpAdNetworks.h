// The real clients of the two ad networks: the ad service of teenpatti-server over HTTP
// (server/ads). Each load, impression, completion and redemption is a GET run off the frame
// (engine::RunOffFrame) within the request time bound; a service that is down, slow past the
// bound or answers a broken creative makes the load fail, so the game falls back and never
// waits. Network A's ads are objects loaded on request; network B keeps each of its
// placements loaded by itself, loading again after each show and, after a failed load, at
// the first readiness question once the retry time has passed.
// Thread rule: main thread; the work off the frame touches only what it was handed.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/engine/OffFrame.h"
#include "platform/sdk/AdSdk.h"

namespace tp::sdk {

struct AdServiceConfig {
    std::string host = "127.0.0.1";
    int port = 8092;
    // Who watches: the receipts of rewarded views name it.
    std::string deviceId = "local-device";
    double requestSeconds = 5.0;
    // Network B: how long after a failed load a placement is loaded again.
    double retrySeconds = 10.0;
    // Network B's placements by name ("" is the default video) and the units they load.
    std::map<std::string, std::string> placements = {
        {"", "local-b/defaultVideo"}, {"rewardedVideoZone", "local-b/rewardedVideoZone"}};
};

// What one load answered: a creative, or why there is none.
struct AdLoad {
    bool ok = false;
    std::string error;
    AdCreative creative;
};

// The blocking requests (any thread): what the clients run off the frame.
AdLoad FetchAd(const AdServiceConfig& config, const std::string& unit, bool testDevice);
// The creative of an ad answer's JSON, or why it is broken (missing or ill-typed fields, a
// format the unit does not serve, a video without length).
AdLoad ParseAd(const std::string& body, const std::string& unit);
void ReportImpression(const AdServiceConfig& config, const std::string& ad);
std::optional<RewardReceipt> FetchReceipt(const AdServiceConfig& config, const std::string& ad);
RedeemAnswer CheckReceipt(const AdServiceConfig& config, const RewardReceipt& receipt);

class HttpAdNetworkA final : public IAdNetworkA {
public:
    explicit HttpAdNetworkA(AdServiceConfig config);
    void Initialize(const std::string& appId) override;
    const std::string& appId() const { return appId_; }
    std::unique_ptr<IBannerView> CreateBanner(const std::string& unitId, BannerSize size,
                                              BannerPosition position) override;
    std::unique_ptr<IInterstitialAd> CreateInterstitial(const std::string& unitId) override;
    std::unique_ptr<IRewardedAd> CreateRewarded(const std::string& unitId) override;

private:
    AdServiceConfig config_;
    std::string appId_;
};

class HttpAdNetworkB final : public IAdNetworkB {
public:
    explicit HttpAdNetworkB(AdServiceConfig config);
    // Starts loading every placement (an engine must be current).
    void Initialize(const std::string& gameId);
    bool IsReady() override { return IsReady(""); }
    void Show() override;
    bool IsReady(const std::string& placement) override;
    void Show(const std::string& placement, PlacementResult result) override;

private:
    struct Placement {
        std::string unit;
        std::optional<AdCreative> ready;
        engine::OffFrameTask load;
        double failedAt = -1.0;
    };
    void Refill(Placement& p);

    AdServiceConfig config_;
    std::string gameId_;
    std::map<std::string, Placement> placements_;
    std::vector<engine::OffFrameTask> shows_;  // completions and results on their way
};

class HttpRewardCheck final : public IRewardCheck {
public:
    explicit HttpRewardCheck(AdServiceConfig config) : config_(std::move(config)) {}
    void Redeem(const RewardReceipt& receipt, std::function<void(RedeemAnswer)> done) override;

private:
    AdServiceConfig config_;
    std::vector<engine::OffFrameTask> tasks_;
};

}  // namespace tp::sdk

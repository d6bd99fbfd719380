// The ad service of teenpatti-server: the two ad networks the game's SDK clients load from.
// Ads are asked for by ad unit id and answered with a house ad for one of the game's modes
// (or "no fill", at the configured fill rate, after the configured latency); the client
// reports each impression, and a rewarded view watched to its end is answered with a receipt
// signed under the reward key, which the game redeems by asking the service to check it.
// Connections come in through an HttpGate (AdsConfig::http holds its limits).
//
//   GET /ads/v1/ad?unit=U&device=D            {"fill":true,"ad":..,"format":..,"title":..,
//                                               "line":..,"picture":..,"seconds":..,"frames":..}
//   GET /ads/v1/picture/CREATIVE/FORMAT.png    the creative's picture
//   GET /ads/v1/impression?ad=A&device=D       the ad was put on screen
//   GET /ads/v1/complete?ad=A&device=D         a rewarded ad watched to its end: the receipt
//   GET /ads/v1/redeem?view=..&unit=..&device=..&amount=..&issued=..&signature=..
//                                              {"valid":true|false}
//   GET /ads/v1/status                         the counters of Figures()
//
// Thread rule: the HTTP worker threads run the handlers; Start and Stop from one other
// thread; Figures from any thread.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "server/ads/AdsConfig.h"

namespace tp::ads {

class AdsService {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // clock: the system clock when empty (tests step their own).
    explicit AdsService(AdsConfig config, Clock clock = {});
    ~AdsService();
    AdsService(const AdsService&) = delete;
    AdsService& operator=(const AdsService&) = delete;

    // Reads or makes the reward key and binds the port. Throws std::runtime_error when
    // either fails, std::invalid_argument on a malformed setting.
    void Start();
    void Stop();
    int port() const;
    // Per unit "UNIT.requests", ".fills", ".impressions", ".completions"; and "redeemed",
    // "redeemRefused" over all units. Zero before Start.
    std::map<std::string, double> Figures() const;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace tp::ads

// Settings of the ad service. Every figure here is a setting of teenpatti-server; the
// defaults are what local play runs with (every request filled at once).
#pragma once

#include <string>
#include <vector>

#include "server/web/WebConfig.h"

namespace tp::ads {

// What an ad unit serves.
enum class AdFormat { Banner, Interstitial, Rewarded, Video };

const char* FormatName(AdFormat format);

struct AdUnitConfig {
    std::string id;
    AdFormat format = AdFormat::Banner;
    // Share of this unit's requests that get an ad (0..1); below 0 takes the service's.
    double fillRate = -1.0;
};

// The units the game's default settings name: network A's banner, interstitial and rewarded
// ad, network B's default video and its rewarded placement.
std::vector<AdUnitConfig> DefaultUnits();

struct AdsConfig {
    // The HTTP front: address, port (0 picks a free port), workers and the gate's limits.
    web::WebConfig http;
    std::string dataDir = "data";
    std::vector<AdUnitConfig> units = DefaultUnits();
    // Share of requests that get an ad (0..1): below 1 some loads answer "no fill".
    double fillRate = 1.0;
    // Each ad request is answered this many seconds late (a slow network, for trying the
    // game's fall-backs); it holds one HTTP worker meanwhile.
    double latencySeconds = 0.0;
    // The key rewarded views are signed with (64 hex digits). Empty: the one kept in
    // ads-reward.key in the data directory, made on first start.
    std::string rewardKeyHex;
    int rewardChips = 5000;
    // Length of the video creatives.
    double videoSeconds = 6.0;
    // Served ads remembered for their impression and completion; the oldest go first.
    size_t maxServedAds = 65536;
    // Seeds which house ad a request gets and whether it fills; 0 seeds from the system.
    unsigned seed = 0;
};

}  // namespace tp::ads

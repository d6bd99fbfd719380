// The ad networks' clients of a run: the ad service's address from the settings ("ads.host",
// default the relay's host; "ads.port", default "server.adsPort" or 8092), network B's
// placements ("ads.videoUnit", "ads.rewardedVideoUnit"), and this device's id ("ads.deviceId",
// default one made once and kept in the data directory as ads-device).
#pragma once

#include <string>

#include "platform/engine/Settings.h"

namespace tp {

// Installs both networks and the reward check for this thread and starts network B's loads
// (an engine must be current); UninstallAds drops them.
void InstallAds(const engine::Settings& settings, const std::string& dataDir);
void UninstallAds();

}  // namespace tp

// The ads object "AdsObj" of "OnlineGameScene": AdsCallingScript with its ids from the
// settings, answering the show requests of the connection object and the offline table, and
// the panels the ad networks draw on (banners, interstitial, video). The first one built
// lives for the whole run; a later scene load builds one that removes itself.
// Thread rule: main thread, while the scene is being built.
#pragma once

#include "platform/engine/Scene.h"

namespace tp {

class AdsCallingScript;

// The ids every setting defaults to, which the ad service's default units serve.
namespace ad_settings {
inline constexpr const char* kAppId = "local-a~app-0001";
inline constexpr const char* kBannerId = "local-a/banner";
inline constexpr const char* kInterstitialId = "local-a/interstitial";
inline constexpr const char* kRewardedId = "local-a/rewarded";
inline constexpr const char* kTestDevice = "local-test-device";
}  // namespace ad_settings

AdsCallingScript& BuildAdsObject(engine::Scene& scene);

}  // namespace tp

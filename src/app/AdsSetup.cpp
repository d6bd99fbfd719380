/*
 * Builds one ad service configuration from the settings and installs the clients that share it:
 * both networks and the reward check. The device id is settled first, because each client is
 * constructed from the finished configuration.
 */
#include "app/AdsSetup.h"

#include <fstream>
#include <random>

#include "platform/sdk/HttpAdNetworks.h"

namespace tp {
namespace {

// Made once: the receipts of this device's rewarded views name it.
std::string DeviceId(const std::string& dataDir) {
    const std::string path = dataDir + "/ads-device";
    std::string id;
    if (std::ifstream in(path); in) in >> id;
    // Only the length is checked. A missing, empty or cut-short file leads to a new id, which
    // overwrites it.
    if (id.size() == 32) return id;
    std::random_device rd;
    static const char* kHex = "0123456789abcdef";
    id.clear();
    for (int i = 0; i < 32; ++i) id += kHex[rd() % 16];
    std::ofstream(path) << id << "\n";
    return id;
}

}  // namespace

void InstallAds(const engine::Settings& s, const std::string& dataDir) {
    sdk::AdServiceConfig c;
    c.host = s.GetString("ads.host", s.GetString("relay.host", "127.0.0.1"));
    // Falls back to server.adsPort, the key the embedded server reads too, so changing that one
    // setting moves both ends together.
    c.port = s.GetInt("ads.port", s.GetInt("server.adsPort", 8092));
    c.deviceId = s.GetString("ads.deviceId", "");
    if (c.deviceId.empty()) c.deviceId = DeviceId(dataDir);
    c.requestSeconds = s.GetDouble("ads.requestSeconds", 5.0);
    c.placements = {
        {"", s.GetString("ads.videoUnit", "local-b/defaultVideo")},
        {"rewardedVideoZone", s.GetString("ads.rewardedVideoUnit", "local-b/rewardedVideoZone")}};
    auto b = std::make_shared<sdk::HttpAdNetworkB>(c);
    sdk::AdNetworks::Use(std::make_shared<sdk::HttpAdNetworkA>(c), b,
                         std::make_shared<sdk::HttpRewardCheck>(c));
    // Comes after Use, so network B is already installed when its loads begin.
    b->Initialize(s.GetString("ads.gameId", "local-b-game"));
}

void UninstallAds() {
    sdk::AdNetworks::Use(nullptr, nullptr, nullptr);
}

}  // namespace tp

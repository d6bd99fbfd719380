/*
 * Builds the social network's client from the settings, the data directory and the caller's
 * browser opener.
 */
#include "app/SocialSetup.h"

#include <utility>

#include "profile/StoreLinks.h"

namespace tp {

std::shared_ptr<sdk::GraphSdk> MakeSocialSdk(const engine::Settings& settings,
                                             const std::string& dataDir,
                                             std::function<bool(const std::string&)> openBrowser) {
    sdk::GraphSdkConfig c;
    c.host = SocialNetworkHost(settings);
    c.port = SocialNetworkPort(settings);
    // Kept per data directory, so two accounts need two directories.
    c.tokenFile = dataDir + "/social-token";
    c.openBrowser = std::move(openBrowser);
    return std::make_shared<sdk::GraphSdk>(std::move(c));
}

}  // namespace tp

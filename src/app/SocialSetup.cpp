#include "app/SocialSetup.h"

#include <utility>

namespace tp {

std::shared_ptr<sdk::GraphSdk> MakeSocialSdk(const engine::Settings& settings,
                                             const std::string& dataDir,
                                             std::function<bool(const std::string&)> openBrowser) {
    sdk::GraphSdkConfig c;
    c.host = settings.GetString("social.host", settings.GetString("relay.host", "127.0.0.1"));
    c.port = settings.GetInt("social.port", settings.GetInt("server.socialPort", 8090));
    c.tokenFile = dataDir + "/social-token";
    c.openBrowser = std::move(openBrowser);
    return std::make_shared<sdk::GraphSdk>(std::move(c));
}

}  // namespace tp

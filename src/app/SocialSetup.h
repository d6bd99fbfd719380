// The social network's client of a run: its address from the settings ("social.host",
// default the relay's host; "social.port", default "server.socialPort" or 8090), the token
// in the data directory, and the platform's way to open a browser.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Settings.h"
#include "platform/sdk/GraphSdk.h"

namespace tp {

std::shared_ptr<sdk::GraphSdk> MakeSocialSdk(const engine::Settings& settings,
                                             const std::string& dataDir,
                                             std::function<bool(const std::string&)> openBrowser);

}  // namespace tp

// The push service's client of a run: its address from the settings ("push.host", default
// the relay's host; "push.port", default "server.pushPort" or 8091), the device remembered
// in the data directory, and, for a run with a window, the desktop notifications and the
// window's focus.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Settings.h"
#include "platform/sdk/SsePushSdk.h"

namespace tp {

struct PushWindow {
    std::function<bool()> inFront;  // empty: no window, always in front
    std::function<void()> raise;
    bool desktopNotifications = false;
};

std::shared_ptr<sdk::SsePushSdk> MakePushSdk(const engine::Settings& settings,
                                             const std::string& dataDir, PushWindow window);

}  // namespace tp

/*
 * Builds the push client from the settings, the data directory and the window's hooks.
 */
#include "app/PushSetup.h"

#include <utility>

namespace tp {

std::shared_ptr<sdk::SsePushSdk> MakePushSdk(const engine::Settings& settings,
                                             const std::string& dataDir, PushWindow window) {
    sdk::SsePushConfig c;
    // Without push.host this follows relay.host, so a --server override moves it too.
    c.host = settings.GetString("push.host", settings.GetString("relay.host", "127.0.0.1"));
    c.port = settings.GetInt("push.port", settings.GetInt("server.pushPort", 8091));
    c.deviceFile = dataDir + "/push-device";
    c.inFront = std::move(window.inFront);
    c.raise = std::move(window.raise);
    // A default PushWindow, as headless runs pass, gets no notifier.
    if (window.desktopNotifications) c.notifier = sdk::MakeDesktopNotifier("Teen Patti");
    return std::make_shared<sdk::SsePushSdk>(std::move(c));
}

}  // namespace tp

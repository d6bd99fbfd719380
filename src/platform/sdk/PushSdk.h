// The push service as the game sees it: start with the app's push application id, the
// handlers for a notification received while the game runs and for one the user opened
// from the desktop, whether the system shows notifications while the game is in front, and
// the tags of this device. Handlers run in the network phase of a frame, never inside a call
// and never on another thread. The real client (SsePushSdk) is installed by the app; scene
// tests install a fake of this interface.
// Thread rule: main thread (one SDK per engine thread); handlers run there too.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace tp::sdk {

struct PushNotification {
    std::string message;
    std::map<std::string, std::string> additionalData;  // "key" and "value" for an invitation
};

using PushHandler = std::function<void(const PushNotification&)>;

class IPushSdk {
public:
    virtual ~IPushSdk() = default;

    // Registers this device with the service (once; the device is remembered) and opens its
    // stream. A second start does nothing.
    virtual void StartInit(const std::string& appId, PushHandler received, PushHandler opened) = 0;
    // false: a notification that comes while the game is in front is given to the received
    // handler only, with no desktop display.
    virtual void SetInFocusDisplaying(bool system) = 0;
    // Sets one tag of this device (kept and sent again until the service has it). The tag of
    // the user's social id is taken only with his social access token as proof; other tags
    // pass an empty one. The token goes to the service beside the tags and nowhere else.
    virtual void SendTag(const std::string& key, const std::string& value,
                         const std::string& socialToken) = 0;
};

// The push application id the game starts with unless a setting names another: the one the
// local service accepts by default.
inline constexpr const char* kDefaultPushAppId = "7e1c3a52-9d4b-4f0e-8a61-2b5d0c9f4e17";

// The thread's SDK; nullptr until the app or a test installs one.
class PushSdk {
public:
    static IPushSdk* Current();
    static void Use(std::shared_ptr<IPushSdk> sdk);
};

}  // namespace tp::sdk

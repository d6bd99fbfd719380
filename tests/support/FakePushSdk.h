// The push service as a scene test scripts it: the test hands in notifications as received
// or opened, and they reach the handlers in the next frame's network phase, as the real
// client's do. Records the start, the tags with their proofs and the in-front display setting.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/engine/OffFrame.h"
#include "platform/sdk/PushSdk.h"

namespace tp::testing {

class FakePushSdk : public sdk::IPushSdk {
public:
    std::vector<std::string> startedWith;  // app ids, one per StartInit
    std::map<std::string, std::string> tags;
    std::map<std::string, std::string> tagTokens;  // the proof each tag was last sent with
    bool inFocusDisplay = true;

    void StartInit(const std::string& appId, sdk::PushHandler received,
                   sdk::PushHandler opened) override {
        startedWith.push_back(appId);
        received_ = std::move(received);
        opened_ = std::move(opened);
    }
    void SetInFocusDisplaying(bool system) override { inFocusDisplay = system; }
    void SendTag(const std::string& key, const std::string& value,
                 const std::string& socialToken) override {
        tags[key] = value;
        tagTokens[key] = socialToken;
    }

    // A notification with the additional data "key" and "value".
    static sdk::PushNotification Invitation(const std::string& key, const std::string& value,
                                            const std::string& message = "Friend Invite you.") {
        return {message, {{"key", key}, {"value", value}}};
    }
    void Receive(sdk::PushNotification n) { Later(received_, std::move(n)); }
    void Open(sdk::PushNotification n) { Later(opened_, std::move(n)); }

private:
    void Later(sdk::PushHandler& handler, sdk::PushNotification n) {
        std::erase_if(pending_, [](const engine::OffFrameTask& t) { return !t.waiting(); });
        pending_.push_back(engine::RunOffFrameRaw([] {},
                                                  [h = handler, n = std::move(n)] {
                                                      if (h) h(n);
                                                  },
                                                  true));
    }

    sdk::PushHandler received_, opened_;
    std::vector<engine::OffFrameTask> pending_;
};

}  // namespace tp::testing

// Settings of the push service. Every figure here is a setting of teenpatti-server.
#pragma once

#include <string>

#include "server/web/WebConfig.h"

namespace tp::push {

// The application id the game's push client starts with by default.
inline constexpr const char* kDefaultAppId = "7e1c3a52-9d4b-4f0e-8a61-2b5d0c9f4e17";
// The tag that holds a device's social id, the one invitations are routed by.
inline constexpr const char* kSocialIdTag = "fbid";
// The header that carries the social access token proving that id.
inline constexpr const char* kSocialTokenHeader = "X-Social-Token";

struct PushConfig {
    web::WebConfig http;           // port, limits and log switch of the service's own HTTP port
    std::string dataDir = "data";  // push.db lives here
    std::string appId = kDefaultAppId;
    // A notification for a device that is not connected waits this long, then is dropped.
    double holdSeconds = 600;
    // A delivered notification stays this long so a stream resumed with Last-Event-ID
    // gets what the dropped one may not have passed on.
    double keepDeliveredSeconds = 120;
    double keepAliveSeconds = 15;
    int streamsPerAddress = 8;  // 0: no cap
    // A stream whose reader falls this far behind is closed (it resumes from its last id).
    size_t maxStreamBacklogBytes = 256 * 1024;
    // "memory" (one node) or "redis://HOST:PORT": notifications pass to every node.
    std::string directory = "memory";
};

}  // namespace tp::push

// What teenpatti-server runs beside the relay in the same process (the game's web host, the
// social-network service, the ad service and the push service), and the options they are
// built from. A part is started after the relay and stopped before it.
#pragma once

#include <memory>
#include <string>

#include "server/ads/AdsConfig.h"
#include "server/push/PushConfig.h"
#include "server/relay/RelayConfig.h"
#include "server/social/SocialConfig.h"
#include "server/web/WebConfig.h"

namespace tp::server {

struct ServerOptions {
    std::string host = "0.0.0.0";
    int relayPort = 5055;
    int webPort = 8080;
    std::string directory = "memory";
    std::string nodeId = "node-1";
    std::string advertise;  // "host:port"; default 127.0.0.1:relayPort
    // "host:port" of the web host as clients reach it, told in the welcome; default the
    // advertised relay host with webPort.
    std::string advertiseWeb;
    std::string dataDir = "data";
    bool logConnections = true;
    int ioThreads = 1;  // relay socket threads beside its logic thread
    // The social-network service's port: -1 runs none, 0 picks a free one (tests).
    int socialPort = -1;
    // A social service that cannot start leaves one line and the rest runs without it.
    bool socialOptional = false;
    // The ad service's port and whether it may be left out, as for the social network.
    int adsPort = -1;
    bool adsOptional = false;
    // The push service's port: -1 runs none, 0 picks a free one (tests); optional like the
    // social service.
    int pushPort = -1;
    bool pushOptional = false;
    // Invitations one sender may send through the web host in a minute (0: no limit).
    int invitesPerMinute = 10;
    // Each part's own settings (its limits and the like). The fields above are set once here
    // and take the place of the same fields in these.
    RelayConfig relay;
    web::WebConfig web;
    social::SocialConfig social;
    ads::AdsConfig ads;
    push::PushConfig push;
};

// The HTTP front of a service on its own port: the web host's limits, the server's address
// and log setting.
inline web::WebConfig ServiceHttpFrom(const ServerOptions& o, int port) {
    web::WebConfig c = o.web;
    c.host = o.host;
    c.port = port;
    c.logConnections = o.logConnections;
    return c;
}

class ServicePart {
public:
    virtual ~ServicePart() = default;
    // Throws std::runtime_error when the part cannot start (port in use and the like).
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual std::string Name() const = 0;
    // An optional part that cannot start is left out with one line on stderr.
    virtual bool Optional() const { return false; }
};

}  // namespace tp::server

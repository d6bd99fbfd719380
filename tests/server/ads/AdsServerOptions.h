// teenpatti-server's options for a test of its ad service: the relay and web host on free
// loopback ports beside it, nothing else, no connection log.
#pragma once

#include <string>

#include "server/app/ServicePart.h"
#include "support/TestPorts.h"

namespace tp::test {

inline server::ServerOptions AdsServerOptions(const std::string& dataDir) {
    server::ServerOptions o;
    o.host = "127.0.0.1";
    o.relayPort = 0;
    o.webPort = FreePort();
    o.adsPort = FreePort();
    o.dataDir = dataDir;
    o.logConnections = false;
    return o;
}

}  // namespace tp::test

// Relay settings for tests: loopback, a free port, no log lines, fast lobby pushes.
#pragma once

#include "server/relay/RelayConfig.h"

namespace tp::test {

inline server::RelayConfig TestRelayConfig() {
    server::RelayConfig c;
    c.host = "127.0.0.1";
    c.port = 0;
    c.logConnections = false;
    c.lobbyPushInterval = 0.02;
    return c;
}

}  // namespace tp::test

// Relay settings for tests: loopback, a free port, no log lines, fast lobby pushes.
// TP_RELAY_IO_THREADS overrides the I/O threads (0: the sockets on the logic thread).
#pragma once

#include <cstdlib>

#include "server/relay/RelayConfig.h"

namespace tp::test {

inline server::RelayConfig TestRelayConfig() {
    server::RelayConfig c;
    c.host = "127.0.0.1";
    c.port = 0;
    c.logConnections = false;
    c.lobbyPushInterval = 0.02;
    if (const char* io = std::getenv("TP_RELAY_IO_THREADS")) c.ioThreads = std::atoi(io);
    return c;
}

}  // namespace tp::test

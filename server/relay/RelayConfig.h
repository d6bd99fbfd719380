// Settings of one relay node. Every figure here is a setting of teenpatti-server; the
// defaults are the ones a shared deployment runs with.
#pragma once

#include <cstddef>
#include <string>

namespace tp::server {

struct RelayConfig {
    std::string host = "0.0.0.0";
    int port = 5055;  // 0 picks a free port (tests)
    std::string nodeId = "node-1";
    std::string advertise;  // "host:port" other nodes redirect clients to; default 127.0.0.1:port
    std::string directory = "memory";  // or "redis://HOST:PORT"
    int directoryNodeTtl = 5;          // seconds a node's rooms outlive its last heartbeat in Redis

    int ioThreads = 1;  // socket threads beside the logic thread (0: sockets on the logic thread)
    double idleTimeout = 10.0;  // seconds without a byte from the peer before it is dropped
    double pingInterval = 2.0;  // keepalive pings from the server
    double rateLimit = 200.0;   // messages a second per connection (token bucket refill)
    double rateBurst = 400.0;   // bucket size
    int maxConnectionsPerAddress = 64;
    bool limitLoopback = false;      // loopback is exempt from the per-address limit by default
    size_t maxSendQueue = 4u << 20;  // bytes queued for a slow reader before it is dropped
    double lobbyPushInterval = 0.1;  // room list pushes are batched this often
    bool logConnections = true;      // one stderr line per connection event
};

}  // namespace tp::server

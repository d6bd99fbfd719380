// Settings of one relay node. Every figure here is a setting of teenpatti-server; the
// defaults are the ones a shared deployment runs with.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tp::server {

struct RelayConfig {
    std::string host = "0.0.0.0";
    int port = 5055;  // 0 picks a free port (tests)
    std::string nodeId = "node-1";
    std::string advertise;  // "host:port" other nodes redirect clients to; default 127.0.0.1:port
    std::string webUrl;     // the web host clients are told of in the welcome; empty for none
    std::string directory = "memory";  // or "redis://HOST:PORT"
    int directoryNodeTtl = 5;          // seconds a node's rooms outlive its last heartbeat in Redis

    int ioThreads = 1;  // socket threads beside the logic thread (0: sockets on the logic thread)
    double idleTimeout = 10.0;  // seconds without a byte from the peer before it is dropped
    // Clients keep their connections alive themselves (a keepalive after a few seconds of their
    // own silence, which costs the node a read at most). A peer that has never sent a keepalive
    // (an older build, a test client) and has been silent this long is pinged, again as often
    // while it stays silent: longer than a current client is ever silent, so they are never
    // pinged, and short enough of the idle timeout that an old peer has seconds to answer.
    double pingInterval = 7.0;
    double rateLimit = 200.0;  // messages a second per connection (token bucket refill)
    double rateBurst = 400.0;  // bucket size
    // Connections from one address, loopback included; 0 for no cap. Addresses listed in
    // unlimitedAddresses (a proxy in front, a load test) are exempt.
    int maxConnectionsPerAddress = 64;
    std::vector<std::string> unlimitedAddresses;
    // A client's send queue holds what its room sends it in sendQueueSeconds, and never less
    // than minSendQueue (two full frames) nor more than maxSendQueue; past it the client is
    // dropped. A client whose queue has not moved for sendStallTimeout seconds is dropped too.
    double sendQueueSeconds = 2.0;
    size_t minSendQueue = 160u << 10;
    size_t maxSendQueue = 1u << 20;
    double sendStallTimeout = 10.0;
    // Bytes queued for all clients together; past it the longest queues are dropped first.
    size_t sendBudget = 64u << 20;
    // The kernel's send buffer of each client socket (0: the system's, which grows to a few
    // MiB a socket for a client that does not read, outside the budget above).
    int socketSendBuffer = 256 << 10;
    double lobbyPushInterval = 0.1;  // room list pushes are batched this often
    bool logConnections = true;      // one stderr line per connection event (throttled)
    double stopGrace = 2.0;          // seconds a stop waits for sessions to close, then closes them
};

}  // namespace tp::server

// Settings of the game web host. Every figure here is a setting of teenpatti-server; the
// defaults are the ones a shared deployment runs with.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tp::web {

struct WebConfig {
    std::string host = "0.0.0.0";
    int port = 8080;  // 0 picks a free port (tests)
    // Shown on /status.
    std::string nodeId = "node-1";
    int relayPort = 5055;
    std::string directory = "memory";  // only its kind is shown: the address may hold a password
    bool logConnections = true;

    int workers = 4;     // threads that answer whole requests
    int backlog = 1024;  // connections the kernel holds before they are accepted
    // Open connections in all and from one address (loopback included); 0 for no cap.
    // Addresses in unlimitedAddresses (a proxy in front) are exempt from the per-address cap.
    int maxConnections = 512;
    int maxConnectionsPerAddress = 16;
    std::vector<std::string> unlimitedAddresses;
    // A request must be in whole (line, headers, body) this many seconds after the connection
    // opened or its previous answer went out; an idle kept-alive connection closes then too.
    double requestTimeout = 5.0;
    double writeTimeout = 5.0;       // seconds to write an answer
    size_t maxRequestBytes = 16384;  // request line, headers and body together
    int maxRequestsPerConnection = 100;
};

}  // namespace tp::web

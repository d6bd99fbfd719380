// A short look at a relay: connect, say hello, read the welcome, close. Used to tell whether
// a multiplayer service answers at an address, and which web host it names, before a client
// connects for real. Blocks the caller for at most the timeout.
#pragma once

#include <string>

namespace tp::proto {

struct ProbeAnswer {
    bool answered = false;  // a relay welcomed the hello in time
    std::string webUrl;     // the web host the relay named (may be empty)
    std::string error;      // why not, when it did not answer
};

// host is a numeric address or a name ("0.0.0.0" means this machine).
ProbeAnswer ProbeService(const std::string& host, int port, double timeoutSeconds,
                         const std::string& gameVersion = "probe");

}  // namespace tp::proto

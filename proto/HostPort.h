// A service address written HOST:PORT: the game's --server, the address a relay node
// advertises for redirects, the Redis directory's URL, a web URL's authority and the load
// generator's target all take this one form. The port is what follows the last colon, a
// whole number from 1 to 65535; the host is what precedes it and is never empty.
// Needs only the standard library, so the web client and the tools link it without protobuf.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tp::proto {

struct HostPort {
    std::string host;
    int port = 0;
};

// nullopt when text is no HOST:PORT. Text without a colon is a host alone and takes
// defaultPort; with defaultPort 0 the port is required.
std::optional<HostPort> ParseHostPort(std::string_view text, int defaultPort = 0);

}  // namespace tp::proto

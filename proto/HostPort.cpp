/*
 * Splits an address at its last colon, so "a:b:80" gives host "a:b" and port 80.
 */
#include "proto/HostPort.h"

#include <charconv>

namespace tp::proto {

std::optional<HostPort> ParseHostPort(std::string_view text, int defaultPort) {
    HostPort out;
    const size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) {
        if (defaultPort <= 0) return std::nullopt;
        out.host = std::string(text);
        out.port = defaultPort;
    } else {
        out.host = std::string(text.substr(0, colon));
        const std::string_view portText = text.substr(colon + 1);
        const char* end = portText.data() + portText.size();
        auto [p, ec] = std::from_chars(portText.data(), end, out.port);
        // from_chars reports an empty or overflowing number through ec; p != end catches trailing
        // text, as in "80x", where it stops after 80.
        if (ec != std::errc{} || p != end || out.port <= 0 || out.port > 65535) return std::nullopt;
    }
    if (out.host.empty()) return std::nullopt;
    return out;
}

}  // namespace tp::proto

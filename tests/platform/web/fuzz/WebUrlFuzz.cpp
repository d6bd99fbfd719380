// libFuzzer target: the web client's URL reader (a web host's address can come from a relay).
// A URL it accepts names a host, a port from 1 to 65535 and a target path, and writing those
// parts back gives the same URL parts again.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/web/WebClient.h"

namespace {

void Require(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const std::string& url : {text, "http://" + text}) {
        const tp::web::ParsedUrl u = tp::web::ParseHttpUrl(url);
        if (!u.ok) continue;
        Require(!u.host.empty() && u.port >= 1 && u.port <= 65535);
        Require(!u.target.empty() && u.target[0] == '/');
        Require(u.host.find_first_of("/?@") == std::string::npos);
        const tp::web::ParsedUrl again =
            tp::web::ParseHttpUrl("http://" + u.host + ":" + std::to_string(u.port) + u.target);
        Require(again.ok && again.host == u.host && again.port == u.port &&
                again.target == u.target);
    }
    return 0;
}

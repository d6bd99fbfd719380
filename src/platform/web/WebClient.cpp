#include "platform/web/WebClient.h"

#include <charconv>

#include "platform/web/HttpWebClient.h"

namespace tp::web {

namespace {
thread_local std::shared_ptr<IWebClient> tClient;
}

IWebClient& WebClient::Current() {
    if (!tClient) tClient = std::make_shared<HttpWebClient>();
    return *tClient;
}

void WebClient::Use(std::shared_ptr<IWebClient> client) {
    tClient = std::move(client);
}

ParsedUrl ParseHttpUrl(const std::string& url) {
    ParsedUrl out;
    constexpr std::string_view scheme = "http://";
    if (url.compare(0, scheme.size(), scheme) != 0) return out;
    const std::string rest = url.substr(scheme.size());
    const size_t slash = rest.find_first_of("/?");
    const std::string authority = rest.substr(0, slash);
    if (slash != std::string::npos) {
        out.target = rest.substr(slash);
        if (out.target[0] == '?') out.target = "/" + out.target;
    }
    if (authority.empty() || authority.find('@') != std::string::npos) return out;
    const size_t colon = authority.rfind(':');
    if (colon == std::string::npos) {
        out.host = authority;
    } else {
        out.host = authority.substr(0, colon);
        const std::string portText = authority.substr(colon + 1);
        int port = 0;
        auto [p, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
        if (ec != std::errc{} || p != portText.data() + portText.size() || port <= 0 ||
            port > 65535)
            return out;
        out.port = port;
    }
    if (out.host.empty()) return out;
    out.ok = true;
    return out;
}

}  // namespace tp::web

/*
 * Keeps one shared client per thread, created on first use, and splits http URLs into host, port
 * and target. Installing a null client brings the default back at the next request.
 */
#include "platform/web/WebClient.h"

#include <utility>

#include "platform/web/HttpWebClient.h"
#include "proto/HostPort.h"

namespace tp::web {

namespace {
thread_local std::shared_ptr<IWebClient> tClient;
}

IWebClient& WebClient::Current() {
    return *CurrentShared();
}

std::shared_ptr<IWebClient> WebClient::CurrentShared() {
    if (!tClient) tClient = std::make_shared<HttpWebClient>();
    return tClient;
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
    // A refused URL may already have its target filled in, so read the other fields only when ok
    // is true.
    if (authority.empty() || authority.find('@') != std::string::npos) return out;
    auto address = proto::ParseHostPort(authority, out.port);
    if (!address) return out;
    out.host = std::move(address->host);
    out.port = address->port;
    out.ok = true;
    return out;
}

}  // namespace tp::web

/*
 * Adapts the social service to the server process by deriving its settings from the shared server
 * options and giving other parts a function that turns an access token into an account id.
 */
#include "server/app/SocialPart.h"

namespace tp::server {

SocialPart::SocialPart(const ServerOptions& options)
    : service_(SocialConfigFrom(options)), optional_(options.socialOptional) {}

std::function<std::optional<std::string>(const std::string&)> TokenSocialId(
    social::SocialService& service) {
    return [&service](const std::string& token) -> std::optional<std::string> {
        const auto account = service.TokenAccount(token);
        if (!account) return std::nullopt;
        return std::to_string(*account);
    };
}

social::SocialConfig SocialConfigFrom(const ServerOptions& o) {
    social::SocialConfig c = o.social;
    c.http = ServiceHttpFrom(o, o.socialPort);
    c.dataDir = o.dataDir;
    if (c.publicUrl.empty() && o.socialPort > 0) {
        const std::string host = o.host == "0.0.0.0" || o.host.empty() ? "127.0.0.1" : o.host;
        c.publicUrl = "http://" + host + ":" + std::to_string(o.socialPort);
    }
    return c;
}

}  // namespace tp::server

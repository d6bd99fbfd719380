/*
 * Builds the addresses from settings, using the social network's URL as the base of the page
 * defaults.
 */
#include "profile/StoreLinks.h"

namespace tp {

std::string SocialNetworkHost(const engine::Settings& s) {
    // "social.host" wins over "relay.host", and the loopback address is left only when neither is
    // set.
    return s.GetString("social.host", s.GetString("relay.host", "127.0.0.1"));
}

int SocialNetworkPort(const engine::Settings& s) {
    return s.GetInt("social.port", s.GetInt("server.socialPort", 8090));
}

std::string SocialNetworkUrl(const engine::Settings& s) {
    return "http://" + SocialNetworkHost(s) + ":" + std::to_string(SocialNetworkPort(s));
}

std::string AppPageUrl(const engine::Settings& s) {
    // A configured address replaces the whole URL, so the social host and port then have no effect
    // on it.
    return s.GetString("store.appUrl", SocialNetworkUrl(s) + "/apps/teenpatti");
}

std::string DeveloperPageUrl(const engine::Settings& s) {
    return s.GetString("store.developerUrl", SocialNetworkUrl(s) + "/apps");
}

std::string SharePictureUrl(const engine::Settings& s) {
    return s.GetString("share.pictureUrl", SocialNetworkUrl(s) + "/apps/teenpatti/picture");
}

}  // namespace tp

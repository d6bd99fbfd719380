// The addresses the game opens in the browser, each a setting whose default is a page this
// system serves itself (the social network's app pages), so a local game opens real pages:
//   "store.appUrl"        the app's page, for rating and in shares  (/apps/teenpatti)
//   "store.developerUrl"  the maker's page with his other games     (/apps)
//   "share.pictureUrl"    the picture a share shows                 (/apps/teenpatti/picture)
// The social network is at "social.host" (default the relay's host) and "social.port"
// (default "server.socialPort", else 8090).
// Thread rule: main thread.
#pragma once

#include <string>

#include "platform/engine/Settings.h"

namespace tp {

std::string SocialNetworkHost(const engine::Settings& s);
int SocialNetworkPort(const engine::Settings& s);
// "http://host:port"
std::string SocialNetworkUrl(const engine::Settings& s);
std::string AppPageUrl(const engine::Settings& s);
std::string DeveloperPageUrl(const engine::Settings& s);
std::string SharePictureUrl(const engine::Settings& s);

}  // namespace tp

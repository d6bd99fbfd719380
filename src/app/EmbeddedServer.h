// The game's embedded default: before the menu goes online, the same server code as
// teenpatti-server (relay and web host) starts inside the game when nothing answers at the
// configured relay address, so one machine plays online out of the box and a second game on
// that machine finds the first one's server.
#pragma once

#include <memory>
#include <string>

#include "server/app/ServerProcess.h"

namespace tp {

namespace engine {
class Settings;
}

// "localhost" and the loopback addresses: the only hosts the game may serve itself.
bool IsLocalAddress(const std::string& host);

// Reads relay.host, relay.port (127.0.0.1:5055), server.webPort (8080), server.social (true),
// server.socialPort (8090), server.push (true), server.pushPort (8091) and server.embedded (true).
// Answers the started server, which the caller keeps as long as the game runs, or nullptr when a
// service already answers, the address is another machine's, the setting is off, or the server
// could not start: no service answers there and none could be started (then error, when given, gets
// why; else one line on stderr says it). Never throws.
std::unique_ptr<server::ServerProcess> StartEmbeddedServer(const engine::Settings& settings,
                                                           std::string* error = nullptr);

}  // namespace tp

// The game's embedded default: when no multiplayer service answers at the configured
// address, the same server code is started in-process on that address, so one machine plays
// online at once and a second game on the same machine joins the first one's server.
#pragma once

#include <memory>
#include <string>

#include "server/app/ServicePart.h"

namespace tp::server {

class ServerProcess;

// True when a relay answers a hello at host:port within timeoutSeconds.
bool ServiceAnswers(const std::string& host, int port, double timeoutSeconds = 0.5);

// Answers nullptr when a service already answers at host:port; otherwise starts the server
// parts in-process (relay on host:port, web parts on options.webPort) and answers the
// running process, which the caller keeps alive as long as the game runs. When another
// process wins the race for the port, answers nullptr once its service answers. Throws
// std::runtime_error when neither works.
std::unique_ptr<ServerProcess> EnsureLocalServer(const std::string& host, int port,
                                                 ServerOptions options = {});

}  // namespace tp::server

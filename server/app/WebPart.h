// The game web host as a part of the server process, with the relay's figures on its /status.
#pragma once

#include <memory>

#include "server/app/ServicePart.h"

namespace tp::server {

class RelayServer;

// The web host settings the server options imply.
web::WebConfig WebConfigFrom(const ServerOptions& options);
// relay, when given, must outlive the part.
std::unique_ptr<ServicePart> MakeWebPart(const ServerOptions& options, RelayServer* relay);

}  // namespace tp::server

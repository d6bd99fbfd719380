// The game web host as a part of the server process, with the relay's and the other parts'
// figures on its /status.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "server/app/ServicePart.h"
#include "server/web/WebService.h"

namespace tp::server {

class RelayServer;

// The web host settings the server options imply.
web::WebConfig WebConfigFrom(const ServerOptions& options);
// Figures of another part for /status, by section.
using PartStatus = std::vector<std::pair<std::string, web::StatusFigures>>;
// relay, when given, must outlive the part.
std::unique_ptr<ServicePart> MakeWebPart(const ServerOptions& options, RelayServer* relay,
                                         PartStatus others = {});

}  // namespace tp::server

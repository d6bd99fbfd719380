// The game web host as a part of the server process, with the relay's and the other parts'
// figures on its /status.
#pragma once

#include <memory>
#include <string>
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
// What the other parts give the web host: where invitations go (none: "/teenpatti.php"
// answers 503) and figures for /status.
struct WebWiring {
    web::InvitationSink invitations;
    PartStatus status;
};
// relay, when given, and whatever the wiring calls must outlive the part.
std::unique_ptr<ServicePart> MakeWebPart(const ServerOptions& options, RelayServer* relay,
                                         WebWiring wiring = {});

}  // namespace tp::server

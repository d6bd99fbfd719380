// The social-network service as a part of the server process.
#pragma once

#include <memory>

#include "server/app/ServicePart.h"

namespace tp::server {

// The social service settings the server options imply.
social::SocialConfig SocialConfigFrom(const ServerOptions& options);
std::unique_ptr<ServicePart> MakeSocialPart(const ServerOptions& options);

}  // namespace tp::server

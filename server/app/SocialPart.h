// The social-network service as a part of the server process.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "server/app/ServicePart.h"
#include "server/social/SocialService.h"

namespace tp::server {

class SocialPart final : public ServicePart {
public:
    explicit SocialPart(const ServerOptions& options);
    void Start() override { service_.Start(); }
    void Stop() override { service_.Stop(); }
    std::string Name() const override { return "social"; }
    bool Optional() const override { return optional_; }
    // The web host checks invitation senders against it.
    social::SocialService& service() { return service_; }

private:
    social::SocialService service_;
    bool optional_;
};

// The social id (as text) of the account an access token stands for, while the service runs;
// nothing for a token it does not know or that expired.
std::function<std::optional<std::string>(const std::string& token)> TokenSocialId(
    social::SocialService& service);

// The social service settings the server options imply.
social::SocialConfig SocialConfigFrom(const ServerOptions& options);

}  // namespace tp::server

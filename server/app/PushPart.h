// The push service as a part of the server process.
#pragma once

#include "server/app/ServicePart.h"
#include "server/push/PushService.h"

namespace tp::server {

class PushPart final : public ServicePart {
public:
    explicit PushPart(const ServerOptions& options);
    void Start() override { service_.Start(); }
    void Stop() override { service_.Stop(); }
    std::string Name() const override { return "push"; }
    bool Optional() const override { return optional_; }
    // The web host sends invitations through it.
    push::PushService& service() { return service_; }

private:
    push::PushService service_;
    bool optional_;
};

// The push service settings the server options imply.
push::PushConfig PushConfigFrom(const ServerOptions& options);

}  // namespace tp::server

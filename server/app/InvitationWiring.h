// "/teenpatti.php" joined to the parts that answer it: the social network says who sends and
// who his friends are, the push service sends. Counts what it sent and refused for /status.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>

#include "server/web/InvitationChecks.h"

namespace tp::social {
class SocialService;
}
namespace tp::push {
class PushService;
}

namespace tp::server {

class InvitationWiring {
public:
    // Either may be missing (not started): then every invitation is refused with 503.
    InvitationWiring(social::SocialService* social, push::PushService* push, int perMinute);
    web::InvitationSink Sink();
    std::map<std::string, double> Figures() const;

private:
    struct Counters {
        std::atomic<uint64_t> sent{0}, refused{0};
    };
    web::InvitationSink checked_;
    std::shared_ptr<Counters> counters_ = std::make_shared<Counters>();
};

}  // namespace tp::server

/*
 * Starts the relay and the parts built in, wires them together, and takes them down in reverse.
 * Each part that starts is kept in a list, whose order decides the order of stopping. The web host
 * comes last because its status and invitation functions point into the parts started before it. A
 * failed start undoes everything, so the object is either fully running or stopped.
 */
#include "server/app/ServerProcess.h"

#include <cstdio>
#include <stdexcept>

#include "proto/HostPort.h"
#include "server/app/InvitationWiring.h"
#include "server/relay/RelayServer.h"

#ifdef TP_HAVE_WEB
#include "server/app/WebPart.h"
#endif
#ifdef TP_HAVE_SOCIAL
#include "server/app/SocialPart.h"
#endif
#ifdef TP_HAVE_ADS
#include "server/app/AdsPart.h"
#endif
#ifdef TP_HAVE_PUSH
#include "server/app/PushPart.h"
#endif

namespace tp::server {

std::string WebUrlFrom(const ServerOptions& o) {
    if (!o.advertiseWeb.empty()) return "http://" + o.advertiseWeb + "/";
#ifdef TP_HAVE_WEB
    // A web port picked at start (0) is not known yet: no address is told.
    if (o.webPort <= 0) return {};
    // Only the host is taken from the relay's address: "example:5055" with webPort 8080 gives host
    // example on port 8080. If it does not parse, as when empty, the loopback address is used.
    const auto advertised = proto::ParseHostPort(o.advertise);
    const std::string host = advertised ? advertised->host : "127.0.0.1";
    return "http://" + host + ":" + std::to_string(o.webPort) + "/";
#else
    return {};
#endif
}

RelayConfig RelayConfigFrom(const ServerOptions& o) {
    // The relay's own settings are copied first, then the shared fields overwrite theirs.
    RelayConfig c = o.relay;
    c.host = o.host;
    c.port = o.relayPort;
    c.nodeId = o.nodeId;
    c.advertise = o.advertise;
    c.webUrl = WebUrlFrom(o);
    c.directory = o.directory;
    c.logConnections = o.logConnections;
    c.ioThreads = o.ioThreads;
    return c;
}

ServerProcess::ServerProcess(ServerOptions options) : options_(std::move(options)) {}

ServerProcess::~ServerProcess() {
    Stop();
}

void ServerProcess::Start() {
    if (started_) return;
    relay_ = std::make_unique<RelayServer>(RelayConfigFrom(options_));
    relay_->Start();
    // Stores the port the relay really bound, so with relayPort 0 the parts built below see the
    // real number.
    options_.relayPort = relay_->port();
    // Starts a part and keeps it; an optional one that cannot start is left out.
    auto start = [this](std::unique_ptr<ServicePart> part) -> ServicePart* {
        try {
            part->Start();
        } catch (const std::exception& e) {
            // Rethrowing reaches the outer catch, which stops the parts already kept. The failed
            // part is not in parts_ yet, so its Stop is not called.
            if (!part->Optional()) throw;
            std::fprintf(stderr, "teenpatti-server: %s not started: %s\n", part->Name().c_str(),
                         e.what());
            return nullptr;
        }
        // Moving the unique_ptr leaves the part where it is, so the pointer answered stays good
        // while parts_ grows, until parts_ is cleared.
        parts_.push_back(std::move(part));
        return parts_.back().get();
    };
    try {
#ifdef TP_HAVE_SOCIAL
        [[maybe_unused]] SocialPart* social = nullptr;
        if (options_.socialPort >= 0)
            social = static_cast<SocialPart*>(start(std::make_unique<SocialPart>(options_)));
#endif
#ifdef TP_HAVE_PUSH
        [[maybe_unused]] PushPart* push = nullptr;
        if (options_.pushPort >= 0) {
            auto part = std::make_unique<PushPart>(options_);
#ifdef TP_HAVE_SOCIAL
            // Without the social network here a device cannot prove its social id, and the
            // push service refuses that tag rather than take anyone's word for it.
            if (social) part->service().CheckSocialIdWith(TokenSocialId(social->service()));
#endif
            // An optional part left out comes back as nullptr, and push stays null for the test
            // further down.
            push = static_cast<PushPart*>(start(std::move(part)));
        }
#endif
#ifdef TP_HAVE_WEB
        WebWiring wiring;
#ifdef TP_HAVE_SOCIAL
        if (social) {
            auto* service = &social->service();
            wiring.status.emplace_back("social", [service] { return service->Figures(); });
        }
#endif
#ifdef TP_HAVE_ADS
        // Its figures answer zeros when the part is left out.
        if (options_.adsPort >= 0) {
            auto ads = std::make_unique<AdsPart>(options_);
            // Taken before the part is moved away, as start may destroy it when it fails.
            wiring.status.emplace_back("ads", ads->Status());
            start(std::move(ads));
        }
#endif
#if defined(TP_HAVE_SOCIAL) && defined(TP_HAVE_PUSH)
        // Without push no sink is set at all. With push but no social network the sink exists and
        // refuses each invitation with 503.
        if (push) {
            invitations_ = std::make_unique<InvitationWiring>(
                social ? &social->service() : nullptr, &push->service(), options_.invitesPerMinute);
            wiring.invitations = invitations_->Sink();
            // A plain pointer held by the web host's status list, so invitations_ may only be
            // reset after parts_ is cleared.
            auto* figures = invitations_.get();
            auto* service = &push->service();
            wiring.status.emplace_back("push", [service] { return service->Figures(); });
            wiring.status.emplace_back("invitations", [figures] { return figures->Figures(); });
        }
#endif
        start(MakeWebPart(options_, relay_.get(), std::move(wiring)));
#endif
    } catch (...) {
        // Last started, first stopped: the web host goes quiet before the services it calls.
        for (auto it = parts_.rbegin(); it != parts_.rend(); ++it) (*it)->Stop();
        parts_.clear();
        invitations_.reset();
        relay_->Stop();
        // With no relay left, relayPort answers from options_ again.
        relay_.reset();
        throw;
    }
    started_ = true;
}

void ServerProcess::Stop() {
    if (!started_) return;
    for (auto it = parts_.rbegin(); it != parts_.rend(); ++it) (*it)->Stop();
    parts_.clear();
    invitations_.reset();
    // The relay object is kept after stopping, so relay() still has something to refer to; the
    // next Start replaces it.
    relay_->Stop();
    started_ = false;
}

int ServerProcess::relayPort() const {
    return relay_ ? relay_->port() : options_.relayPort;
}

}  // namespace tp::server

#include "server/app/ServerProcess.h"

#include <cstdio>
#include <stdexcept>

#include "proto/HostPort.h"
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

namespace tp::server {

std::string WebUrlFrom(const ServerOptions& o) {
    if (!o.advertiseWeb.empty()) return "http://" + o.advertiseWeb + "/";
#ifdef TP_HAVE_WEB
    // A web port picked at start (0) is not known yet: no address is told.
    if (o.webPort <= 0) return {};
    const auto advertised = proto::ParseHostPort(o.advertise);
    const std::string host = advertised ? advertised->host : "127.0.0.1";
    return "http://" + host + ":" + std::to_string(o.webPort) + "/";
#else
    return {};
#endif
}

RelayConfig RelayConfigFrom(const ServerOptions& o) {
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
    options_.relayPort = relay_->port();
    std::unique_ptr<ServicePart> adsPart;
#if defined(TP_HAVE_WEB) && defined(TP_HAVE_ADS)
    PartStatus status;
    if (options_.adsPort >= 0) {
        auto ads = std::make_unique<AdsPart>(options_);
        status.emplace_back("ads", ads->Status());
        adsPart = std::move(ads);
    }
    parts_.push_back(MakeWebPart(options_, relay_.get(), std::move(status)));
#elif defined(TP_HAVE_WEB)
    parts_.push_back(MakeWebPart(options_, relay_.get()));
#endif
#ifdef TP_HAVE_SOCIAL
    if (options_.socialPort >= 0) parts_.push_back(MakeSocialPart(options_));
#endif
    if (adsPart) parts_.push_back(std::move(adsPart));
    try {
        for (auto it = parts_.begin(); it != parts_.end();) {
            try {
                (*it)->Start();
                ++it;
            } catch (const std::exception& e) {
                if (!(*it)->Optional()) throw;
                std::fprintf(stderr, "teenpatti-server: %s not started: %s\n",
                             (*it)->Name().c_str(), e.what());
                it = parts_.erase(it);
            }
        }
    } catch (...) {
        for (auto& p : parts_) p->Stop();
        parts_.clear();
        relay_->Stop();
        relay_.reset();
        throw;
    }
    started_ = true;
}

void ServerProcess::Stop() {
    if (!started_) return;
    for (auto it = parts_.rbegin(); it != parts_.rend(); ++it) (*it)->Stop();
    parts_.clear();
    relay_->Stop();
    started_ = false;
}

int ServerProcess::relayPort() const {
    return relay_ ? relay_->port() : options_.relayPort;
}

}  // namespace tp::server

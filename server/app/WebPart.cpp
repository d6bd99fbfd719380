/*
 * Builds the web host's settings and wraps the host as one part of the server. The constructor
 * registers the callbacks before Start can run: the invitation sink, the other parts' figures and,
 * with a relay, its sections and the alive check. The relay callbacks keep the raw pointer and
 * read the figures anew on each call.
 */
#include "server/app/WebPart.h"

#include "server/relay/RelayServer.h"

namespace tp::server {
namespace {

class WebPart final : public ServicePart {
public:
    WebPart(const ServerOptions& options, RelayServer* relay, WebWiring wiring)
        : service_(WebConfigFrom(options)) {
        if (wiring.invitations) service_.SetInvitationSink(std::move(wiring.invitations));
        for (auto& [section, figures] : wiring.status)
            service_.AddStatus(section, std::move(figures));
        // Without a relay there are no relay, logic or directory sections and no alive check is
        // set.
        if (!relay) return;
        service_.AddStatus("relay", [relay] {
            const RelayStats s = relay->stats();
            return std::map<std::string, double>{
                {"sessions", static_cast<double>(s.sessions)},
                {"sendQueuedBytes", static_cast<double>(s.sendQueuedBytes)},
                {"sendQueuedPeak", static_cast<double>(s.sendQueuedPeak)},
                {"slowReadersDropped", static_cast<double>(s.slowReadersDropped)},
                {"connectionsRefused", static_cast<double>(s.connectionsRefused)},
                {"logLinesLeftOut", static_cast<double>(s.logLinesLeftOut)},
            };
        });
        service_.AddStatus("logic", [relay] {
            const RelayHealth h = relay->Health();
            // The figures are doubles, so a yes or no is reported as 1 or 0.
            return std::map<std::string, double>{{"alive", h.logicAlive ? 1 : 0},
                                                 {"beatAgeSeconds", h.logicBeatAge}};
        });
        service_.AddStatus("directory", [relay] {
            return std::map<std::string, double>{
                {"connected", relay->Health().directory.connected ? 1 : 0}};
        });
        service_.SetAlive([relay] { return relay->Health().logicAlive; });
    }
    void Start() override { service_.Start(); }
    void Stop() override { service_.Stop(); }
    std::string Name() const override { return "web"; }

private:
    web::WebService service_;
};

}  // namespace

web::WebConfig WebConfigFrom(const ServerOptions& o) {
    // Starts from the web options so that limits and timeouts set there survive; the fields below
    // are then overwritten with the values the whole process shares.
    web::WebConfig c = o.web;
    c.host = o.host;
    c.port = o.webPort;
    c.nodeId = o.nodeId;
    c.relayPort = o.relayPort;
    c.directory = o.directory;
    c.logConnections = o.logConnections;
    return c;
}

std::unique_ptr<ServicePart> MakeWebPart(const ServerOptions& options, RelayServer* relay,
                                         WebWiring wiring) {
    return std::make_unique<WebPart>(options, relay, std::move(wiring));
}

}  // namespace tp::server

/*
 * Answers the web host's routes and ties their lifetime to a listening gate. The set-up calls
 * store the sink, the status sections and the alive check in Impl; Start then builds a GateRouter
 * holding the routes and an HttpGate that hands it connections. Handlers run on worker threads and
 * read Impl without a lock, which holds only because the set-up calls come before Start. Stop ends
 * the gate first and then frees the router its callback points to.
 */
#include "server/web/WebService.h"

#include <httplib.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "server/web/GateRouter.h"
#include "server/web/HttpGate.h"
#include "server/web/ServerDate.h"

namespace tp::web {
namespace {

using nlohmann::json;

constexpr const char* kJson = "application/json";

constexpr const char* kWelcomePage = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>Teen Patti game server</title></head>
<body><h1>Teen Patti game server</h1>
<p>This host serves the Teen Patti game. <a href="/status">Status</a></p>
</body></html>
)";

void AnswerError(httplib::Response& res, int status, const std::string& why) {
    res.status = status;
    res.set_content(json{{"error", why}}.dump(), kJson);
}

// Statuses the library answers by itself.
const char* Reason(int status) {
    switch (status) {
        case 400:
            return "bad request";
        case 404:
            return "not found";
        case 413:
            return "request too large";
        case 414:
            return "request line too long";
        default:
            return "request refused";
    }
}

}  // namespace

struct WebService::Impl {
    WebConfig config;
    Clock clock;
    InvitationSink sink;
    std::vector<std::pair<std::string, StatusFigures>> status;
    std::function<bool()> alive;
    // Declared before gate, so that destruction, which runs in reverse, also drops the gate while
    // the router still exists.
    std::unique_ptr<GateRouter> router;
    std::unique_ptr<HttpGate> gate;
    std::chrono::steady_clock::time_point startedAt;
    int port = 0;

    json GateFigures() const {
        // Needs a gate. The /status handler may call this because it runs only while one is
        // serving. One stats() call feeds every figure here.
        const GateStats g = gate->stats();
        return json{{"open", g.open},
                    {"accepted", g.accepted},
                    {"served", g.served},
                    {"refusedBusy", g.refusedBusy},
                    {"refusedPerAddress", g.refusedPerAddress},
                    {"timedOut", g.timedOut},
                    {"refusedMalformed", g.refusedMalformed}};
    }

    // The handlers capture this, so Impl has to stay at one address; WebService holds it by
    // unique_ptr. Paths are regular expressions, hence the escaped dot: "/sdate.php" matches and
    // "/sdateXphp" does not.
    void Routes(httplib::Server& s) {
        s.Get("/", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kWelcomePage, "text/html");
        });
        s.Get(R"(/sdate\.php)", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(FormatServerDate(clock()), "text/plain");
        });
        s.Get(R"(/teenpatti\.php)", [this](const httplib::Request& req, httplib::Response& res) {
            // The query is checked before the sink, so a malformed one gets 400 even when no push
            // service runs.
            InvitationParse parsed = ParseInvitationQuery(req.params);
            if (!parsed.invitation) return AnswerError(res, 400, parsed.error);
            if (!sink) return AnswerError(res, 503, "no push relay is running; nothing was sent");
            const InvitationAnswer a =
                sink({*parsed.invitation, req.get_header_value("Authorization")});
            // Only 200 counts as sent. With any other status the sink's own status and error text
            // go to the client, so a 403 from it leaves as a 403.
            if (a.status != 200) return AnswerError(res, a.status, a.error);
            res.set_content(json{{"sent", a.sent}}.dump(), kJson);
        });
        s.Get("/status", [this](const httplib::Request&, httplib::Response& res) {
            // Uptime comes from the steady clock, so setting the system time does not make it
            // jump.
            const double uptime =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - startedAt).count();
            // Only the kind of directory: its address may carry credentials.
            const bool redis = config.directory.rfind("redis://", 0) == 0;
            json j{{"service", "teenpatti-server"},
                   {"node", config.nodeId},
                   {"uptimeSeconds", uptime},
                   {"relayPort", config.relayPort},
                   {"webPort", gate->port()},
                   {"directory", redis ? "redis" : config.directory},
                   {"serverTime", FormatServerDate(clock())},
                   {"pushRelay", static_cast<bool>(sink)},
                   {"web", GateFigures()}};
            // Each callback runs afresh for every request. A section named like a field above, or
            // like an earlier section, replaces it.
            for (auto& [section, figures] : status) {
                json part = json::object();
                for (auto& [k, v] : figures()) part[k] = v;
                j[section] = part;
            }
            // With no alive check installed the node reports true. Written after the sections, so
            // none of them can override it.
            j["alive"] = !alive || alive();
            // A monitor that reads only the status code sees a stalled node too.
            if (!j["alive"].get<bool>()) res.status = 503;
            res.set_content(j.dump(), kJson);
        });
        // Answers the handlers gave keep their body; the rest (no route) get a reason.
        s.set_error_handler(httplib::Server::HandlerWithResponse(
            [](const httplib::Request&, httplib::Response& res) {
                // A 503 from /status or a 400 from the invitation route already has its JSON and
                // passes untouched; an unknown path arrives empty and becomes {"error":"not
                // found"}.
                if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
                res.set_content(json{{"error", Reason(res.status)}}.dump(), kJson);
                return httplib::Server::HandlerResponse::Handled;
            }));
        // Catches what a handler throws, for example out of the sink or a figures callback. The
        // client gets a fixed text, not the exception's own.
        s.set_exception_handler(
            [](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
                AnswerError(res, 500, "internal error");
            });
    }
};

WebService::WebService(WebConfig config, Clock clock) : impl_(std::make_unique<Impl>()) {
    impl_->config = std::move(config);
    // An empty std::function throws when called, so the default goes in here and the handlers can
    // call clock() without a test.
    impl_->clock =
        clock ? std::move(clock) : Clock([] { return std::chrono::system_clock::now(); });
}

WebService::~WebService() {
    Stop();
}

void WebService::SetInvitationSink(InvitationSink sink) {
    impl_->sink = std::move(sink);
}

void WebService::AddStatus(const std::string& section, StatusFigures figures) {
    impl_->status.emplace_back(section, std::move(figures));
}

void WebService::SetAlive(std::function<bool()> alive) {
    impl_->alive = std::move(alive);
}

// A second call while running does nothing. If the gate fails to start, both members are cleared
// before the exception goes on, so port() stays 0 and Start can be tried again.
void WebService::Start() {
    if (impl_->gate) return;
    auto router = std::make_unique<GateRouter>();
    router->set_payload_max_length(impl_->config.maxRequestBytes);
    impl_->Routes(*router);
    GateRouter* raw = router.get();
    // At least one request per connection, even when the setting is 0 or negative.
    const int maxRequests = std::max(1, impl_->config.maxRequestsPerConnection);
    auto gate = std::make_unique<HttpGate>(impl_->config, [raw, maxRequests](GateConnection& c) {
        return raw->Answer(c, maxRequests);
    });
    // What "/status" reads is in place before the gate's threads can answer it.
    impl_->startedAt = std::chrono::steady_clock::now();
    impl_->router = std::move(router);
    impl_->gate = std::move(gate);
    try {
        impl_->gate->Start();  // throws when the port is taken
    } catch (...) {
        impl_->gate.reset();
        impl_->router.reset();
        throw;
    }
    // Asked of the gate and not of the config, since a configured port of 0 becomes a real one
    // only on binding.
    impl_->port = impl_->gate->port();
    if (impl_->config.logConnections)
        std::fprintf(stderr, "teenpatti-server: web on port %d\n", impl_->port);
}

// Does nothing when not started, so the destructor can call it after an explicit Stop. The set-up
// callbacks stay, ready for another Start.
void WebService::Stop() {
    if (!impl_->gate) return;
    impl_->gate->Stop();
    impl_->gate.reset();
    impl_->router.reset();
    impl_->port = 0;
}

int WebService::port() const {
    return impl_->gate ? impl_->port : 0;
}

}  // namespace tp::web

#include "server/web/WebService.h"

#include <httplib.h>
#include <sys/socket.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <thread>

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
    server::ServerOptions options;
    Clock clock;
    InvitationSink sink;
    std::unique_ptr<httplib::Server> http;
    std::thread thread;
    std::chrono::steady_clock::time_point startedAt;
    int port = 0;

    void Routes(httplib::Server& s) {
        s.Get("/", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kWelcomePage, "text/html");
        });
        s.Get(R"(/sdate\.php)", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(FormatServerDate(clock()), "text/plain");
        });
        s.Get(R"(/teenpatti\.php)", [this](const httplib::Request& req, httplib::Response& res) {
            InvitationParse parsed = ParseInvitationQuery(req.params);
            if (!parsed.invitation) return AnswerError(res, 400, parsed.error);
            if (!sink) return AnswerError(res, 503, "no push relay is running; nothing was sent");
            const int reached = sink(*parsed.invitation);
            res.set_content(json{{"sent", reached}}.dump(), kJson);
        });
        s.Get("/status", [this](const httplib::Request&, httplib::Response& res) {
            const double uptime =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - startedAt).count();
            // Only the kind of directory: its address may carry credentials.
            const bool redis = options.directory.rfind("redis://", 0) == 0;
            json j{{"service", "teenpatti-server"},
                   {"node", options.nodeId},
                   {"uptimeSeconds", uptime},
                   {"relayPort", options.relayPort},
                   {"webPort", port},
                   {"directory", redis ? "redis" : options.directory},
                   {"serverTime", FormatServerDate(clock())},
                   {"pushRelay", static_cast<bool>(sink)}};
            res.set_content(j.dump(), kJson);
        });
        // Answers the handlers gave keep their body; the rest (no route) get a reason.
        s.set_error_handler(httplib::Server::HandlerWithResponse(
            [](const httplib::Request&, httplib::Response& res) {
                if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
                res.set_content(json{{"error", Reason(res.status)}}.dump(), kJson);
                return httplib::Server::HandlerResponse::Handled;
            }));
        s.set_exception_handler(
            [](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
                AnswerError(res, 500, "internal error");
            });
    }
};

WebService::WebService(server::ServerOptions options, Clock clock)
    : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
    impl_->clock =
        clock ? std::move(clock) : Clock([] { return std::chrono::system_clock::now(); });
}

WebService::~WebService() {
    Stop();
}

void WebService::SetInvitationSink(InvitationSink sink) {
    impl_->sink = std::move(sink);
}

void WebService::Start() {
    if (impl_->http) return;
    auto http = std::make_unique<httplib::Server>();
    // The library's default shares the port (SO_REUSEPORT), which would let a second host
    // on 8080 split the requests with the first instead of failing.
    http->set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    impl_->Routes(*http);
    const std::string& host = impl_->options.host;
    const int wanted = impl_->options.webPort;
    int bound = -1;
    if (wanted == 0)
        bound = http->bind_to_any_port(host);
    else if (http->bind_to_port(host, wanted))
        bound = wanted;
    if (bound <= 0)
        throw std::runtime_error("web: cannot listen on " + host + ":" + std::to_string(wanted));
    impl_->port = bound;
    impl_->startedAt = std::chrono::steady_clock::now();
    httplib::Server* raw = http.get();
    impl_->thread = std::thread([raw] { raw->listen_after_bind(); });
    // stop() only takes effect once the accept loop runs, so Stop must not come earlier.
    while (!raw->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    impl_->http = std::move(http);
    if (impl_->options.logConnections)
        std::fprintf(stderr, "teenpatti-server: web on port %d\n", impl_->port);
}

void WebService::Stop() {
    if (!impl_->http) return;
    impl_->http->stop();
    if (impl_->thread.joinable()) impl_->thread.join();
    impl_->http.reset();
    impl_->port = 0;
}

int WebService::port() const {
    return impl_->http ? impl_->port : 0;
}

std::unique_ptr<server::ServicePart> MakeWebService(const server::ServerOptions& options) {
    return std::make_unique<WebService>(options);
}

}  // namespace tp::web

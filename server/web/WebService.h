// The game web host of teenpatti-server: the page the game's internet check opens ("/"),
// the server date for the daily bonus ("/sdate.php"), the invitation endpoint
// ("/teenpatti.php") and a JSON status page ("/status", 503 while the process says it is not
// alive). Anything else answers 404.
// "/teenpatti.php" checks the query (400 when it is malformed) and hands it, with the
// request's Authorization header, to the invitation sink (InvitationChecks.h); without one
// (no push service runs) a well-formed query answers 503.
// Connections come in through an HttpGate, which holds the host's limits (WebConfig).
// Thread rule: the HTTP worker threads run the handlers; Start and Stop from one other thread.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "server/web/InvitationChecks.h"
#include "server/web/WebConfig.h"

namespace tp::web {

// Figures another part of the process adds to /status (called on an HTTP worker thread).
using StatusFigures = std::function<std::map<std::string, double>()>;

class WebService {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // Listens on config.host:config.port (0 picks a free port). clock gives the date the host
    // answers; the system clock when empty.
    explicit WebService(WebConfig config, Clock clock = {});
    ~WebService();
    WebService(const WebService&) = delete;
    WebService& operator=(const WebService&) = delete;

    // Where invitations go. Without one, "/teenpatti.php" checks the query and answers 503.
    // Set before Start.
    void SetInvitationSink(InvitationSink sink);
    // Adds figures under `section` to /status. Set before Start.
    void AddStatus(const std::string& section, StatusFigures figures);
    // Whether the process still serves (its relay's logic thread beats); /status answers 503
    // with "alive": false while it does not. Set before Start.
    void SetAlive(std::function<bool()> alive);

    // Throws std::runtime_error when the port cannot be bound.
    void Start();
    void Stop();

    // The bound port once started (useful with port 0), else 0.
    int port() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tp::web

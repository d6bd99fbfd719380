// The game web host of teenpatti-server: the page the game's internet check opens ("/"),
// the server date for the daily bonus ("/sdate.php"), the invitation endpoint
// ("/teenpatti.php") and a JSON status page ("/status"). Anything else answers 404.
// There is no push service yet, so teenpatti-server sets no invitation sink: "/teenpatti.php"
// checks the query (400 when it is malformed) and answers 503 for a well-formed one.
// Thread rule: the HTTP threads run the handlers; Start and Stop from one other thread.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "server/app/ServicePart.h"
#include "server/web/Invitation.h"

namespace tp::web {

// Hands a checked invitation on for delivery (tests set one; a push service will); answers
// how many phones it reached. Called on an HTTP thread.
using InvitationSink = std::function<int(const Invitation&)>;

class WebService : public server::ServicePart {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // Listens on options.host:options.webPort (0 picks a free port). clock gives the date
    // the host answers; the system clock when empty.
    explicit WebService(server::ServerOptions options, Clock clock = {});
    ~WebService() override;
    WebService(const WebService&) = delete;
    WebService& operator=(const WebService&) = delete;

    // Where invitations go. Without one, "/teenpatti.php" checks the query and answers 503.
    // Set before Start.
    void SetInvitationSink(InvitationSink sink);

    void Start() override;
    void Stop() override;
    std::string Name() const override { return "web"; }

    // The bound port once started (useful with port 0), else 0.
    int port() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

std::unique_ptr<server::ServicePart> MakeWebService(const server::ServerOptions& options);

}  // namespace tp::web

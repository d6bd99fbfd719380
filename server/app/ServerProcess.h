// Every server part of teenpatti-server in one object: the relay and, when built, the web
// parts. The social network and the push service start before the web host, which sends
// invitations through them, and stop after it. Used by the server's main() and by the game's
// embedded default.
#pragma once

#include <memory>
#include <vector>

#include "server/app/ServicePart.h"

namespace tp::server {

class InvitationWiring;
class RelayServer;
struct RelayConfig;

class ServerProcess {
public:
    explicit ServerProcess(ServerOptions options);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Starts the relay, then the other parts; throws std::runtime_error on failure (and
    // stops whatever had started).
    void Start();
    void Stop();

    int relayPort() const;
    RelayServer& relay() { return *relay_; }
    const ServerOptions& options() const { return options_; }

private:
    ServerOptions options_;
    std::unique_ptr<RelayServer> relay_;
    std::vector<std::unique_ptr<ServicePart>> parts_;
    std::unique_ptr<InvitationWiring> invitations_;
    bool started_ = false;
};

// The web host's address clients are told of ("http://HOST:PORT/"), empty when there is none.
std::string WebUrlFrom(const ServerOptions& options);
// The relay settings the server options imply.
RelayConfig RelayConfigFrom(const ServerOptions& options);

}  // namespace tp::server

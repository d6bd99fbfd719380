#include "app/EmbeddedServer.h"

#include <arpa/inet.h>

#include <cstdio>
#include <exception>

#include "platform/engine/Settings.h"
#include "server/app/LocalServer.h"

namespace tp {

bool IsLocalAddress(const std::string& host) {
    if (host == "localhost") return true;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

std::unique_ptr<server::ServerProcess> StartEmbeddedServer(const engine::Settings& settings,
                                                           std::string* error) {
    const std::string configured = settings.GetString("relay.host", "127.0.0.1");
    if (!settings.GetBool("server.embedded", true) || !IsLocalAddress(configured)) return nullptr;
    // The relay binds numeric addresses only.
    const std::string host = configured == "localhost" ? "127.0.0.1" : configured;
    const int port = settings.GetInt("relay.port", 5055);
    server::ServerOptions options;
    options.webPort = settings.GetInt("server.webPort", 8080);
    // The social network the game logs in to, so a local game needs nothing else set up.
    options.socialPort =
        settings.GetBool("server.social", true) ? settings.GetInt("server.socialPort", 8090) : -1;
    // Its port may be another program's: the game then plays online as a guest.
    options.socialOptional = true;
    // The ad networks the game loads its ads from, optional the same way.
    options.adsPort =
        settings.GetBool("server.ads", true) ? settings.GetInt("server.adsPort", 8092) : -1;
    options.adsOptional = true;
    // The push service invitations between friends go through, optional the same way.
    options.pushPort =
        settings.GetBool("server.push", true) ? settings.GetInt("server.pushPort", 8091) : -1;
    options.pushOptional = true;
    options.nodeId = "embedded";
    options.dataDir = settings.dataDir() + "/server";
    // The game's stderr is not the place for a line per connection.
    options.logConnections = false;
    try {
        auto process = server::EnsureLocalServer(host, port, options);
        if (process)
            std::fprintf(
                stderr,
                "teenpatti: game server started in-process (relay %s:%d, web port %d, social "
                "port %d, ads port %d, push port %d)\n",
                host.c_str(), process->relayPort(), options.webPort, options.socialPort,
                options.adsPort, options.pushPort);
        return process;
    } catch (const std::exception& e) {
        if (error)
            *error = e.what();
        else
            std::fprintf(stderr, "teenpatti: no local game server: %s\n", e.what());
        return nullptr;
    }
}

}  // namespace tp

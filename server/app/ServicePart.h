// What teenpatti-server runs beside the relay in the same process: today one part, the game's
// web host (server/web). A part is built from the server options, started after the relay and
// stopped before it.
//
// Contract for server/web: when target tp_web exists and provides the header
// "server/web/WebService.h" with
//     std::unique_ptr<tp::server::ServicePart> tp::web::MakeWebService(const
//     tp::server::ServerOptions&);
// the server process starts it on options.webPort.
#pragma once

#include <memory>
#include <string>

namespace tp::server {

struct ServerOptions {
    std::string host = "0.0.0.0";
    int relayPort = 5055;
    int webPort = 8080;
    std::string directory = "memory";
    std::string nodeId = "node-1";
    std::string advertise;  // "host:port"; default 127.0.0.1:relayPort
    std::string dataDir = "data";
    bool logConnections = true;
    int ioThreads = 1;  // relay socket threads beside its logic thread
};

class ServicePart {
public:
    virtual ~ServicePart() = default;
    // Throws std::runtime_error when the part cannot start (port in use and the like).
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual std::string Name() const = 0;
};

}  // namespace tp::server

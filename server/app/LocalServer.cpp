/*
 * Finds a running service at an address or starts one in this process. It probes first, then
 * starts, and probes again if the start fails, because another process may have taken the port in
 * between.
 */
#include "server/app/LocalServer.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include "proto/ServiceProbe.h"
#include "server/app/ServerProcess.h"

namespace tp::server {

bool ServiceAnswers(const std::string& host, int port, double timeoutSeconds) {
    return proto::ProbeService(host, port, timeoutSeconds).answered;
}

std::unique_ptr<ServerProcess> EnsureLocalServer(const std::string& host, int port,
                                                 ServerOptions options) {
    if (ServiceAnswers(host, port)) return nullptr;
    // The address just probed replaces whatever the options held, so later probes by other games
    // find this server.
    options.host = host;
    options.relayPort = port;
    auto process = std::make_unique<ServerProcess>(options);
    try {
        process->Start();
        return process;
    } catch (const std::exception& e) {
        // Someone else may have bound the port a moment ago; give it a moment to answer.
        for (int i = 0; i < 10; ++i) {
            // Ten rounds with 100 ms sleeps give the other process at least a second to come up.
            if (ServiceAnswers(host, port)) return nullptr;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        throw std::runtime_error(std::string("no multiplayer service and none could be started: ") +
                                 e.what());
    }
}

}  // namespace tp::server

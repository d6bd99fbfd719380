// What an end-to-end test needs beside its game clients: a real relay on a free port and a
// real web page on another, for the connection object's internet check.
#pragma once

#include <httplib.h>

#include <chrono>
#include <memory>
#include <thread>

#include "server/relay/RelayServer.h"

namespace tp::testsupport {

class LocalServices {
public:
    LocalServices() = default;
    LocalServices(const LocalServices&) = delete;
    LocalServices& operator=(const LocalServices&) = delete;
    ~LocalServices() { Stop(); }

    // The lobby list is pushed every lobbyPushInterval seconds (fast by default, for tests).
    void Start(double lobbyPushInterval = 0.02) {
        server::RelayConfig config;
        config.host = "127.0.0.1";
        config.port = 0;
        config.logConnections = false;
        config.lobbyPushInterval = lobbyPushInterval;
        relay_ = std::make_unique<server::RelayServer>(config);
        relay_->Start();
        web_.Get("/", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("ok", "text/plain");
        });
        webPort_ = web_.bind_to_any_port("127.0.0.1");
        webThread_ = std::thread([this] { web_.listen_after_bind(); });
        while (!web_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    void Stop() {
        if (relay_) relay_->Stop();
        relay_.reset();
        web_.stop();
        if (webThread_.joinable()) webThread_.join();
    }

    int relayPort() const { return relay_ ? relay_->port() : 0; }
    int webPort() const { return webPort_; }
    const server::RelayServer* relay() const { return relay_.get(); }

private:
    std::unique_ptr<server::RelayServer> relay_;
    httplib::Server web_;
    std::thread webThread_;
    int webPort_ = 0;
};

}  // namespace tp::testsupport

// One client connection: a reader coroutine (frames -> relay logic), a writer coroutine that
// sleeps on a timer until SendFrame wakes it, and a watchdog that sends keepalive pings and
// drops a peer silent for longer than the idle timeout.
// Thread rule: the relay's network thread only.
#pragma once

#include <asio.hpp>
#include <chrono>
#include <memory>
#include <string>

#include "proto/FrameCodec.h"
#include "server/relay/Peer.h"
#include "server/relay/RelayCore.h"

namespace tp::server {

class RelayServer;

class Session final : public Peer, public std::enable_shared_from_this<Session> {
public:
    Session(asio::ip::tcp::socket socket, RelayServer& server, uint64_t id, std::string address);
    ~Session() override;

    void Start();
    void SendFrame(std::string_view frame) override;
    void Close(proto::DisconnectCause cause, const std::string& reason) override;
    const std::string& Describe() const override { return describe_; }
    const std::string& address() const { return address_; }
    // Drops the socket without a goodbye or any further work (a dying node).
    void Abort();

private:
    using Clock = std::chrono::steady_clock;
    asio::awaitable<void> Reader();
    asio::awaitable<void> Writer();
    asio::awaitable<void> Watchdog();
    bool TakeToken();
    // The socket is done: closes it and lets the relay logic forget the client.
    void Finish(const char* why);

    asio::ip::tcp::socket socket_;
    RelayServer& server_;
    std::string address_;
    std::string describe_;
    asio::steady_timer wake_;
    asio::steady_timer watchdog_;
    proto::FrameReader reader_;
    RelayCore::Client* client_ = nullptr;
    std::string out_;
    std::string writing_;
    Clock::time_point lastReceived_;
    Clock::time_point lastPing_;
    Clock::time_point closeStarted_;
    Clock::time_point lastRefill_;
    double tokens_;
    bool closing_ = false;
    bool finished_ = false;
};

}  // namespace tp::server

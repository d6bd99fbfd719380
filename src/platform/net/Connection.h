// The client's socket side, on the client's network thread: connect, hello, frames in and
// out, keepalives (see Keepalive in Client.h), and silence detection. What it hears goes to an
// Inbox that the main thread drains in the frame's network phase.
#pragma once

#include <asio.hpp>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "platform/net/Client.h"
#include "proto/FrameCodec.h"
#include "relay.pb.h"

namespace tp::net {

struct Inbound {
    enum class Kind { Message, Closed };
    uint64_t generation = 0;
    Kind kind = Kind::Message;
    proto::ServerMessage message;
    DisconnectCause cause = DisconnectCause::None;
    std::string reason;
};

class Inbox {
public:
    void Push(Inbound in) {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(in));
    }
    std::deque<Inbound> Take() {
        std::lock_guard lock(mutex_);
        std::deque<Inbound> out;
        out.swap(queue_);
        return out;
    }

private:
    std::mutex mutex_;
    std::deque<Inbound> queue_;
};

class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(asio::io_context& io, std::shared_ptr<Inbox> inbox, uint64_t generation,
               const Keepalive& keepalive);

    // Network thread from here on.
    void Start(std::string host, int port, std::string helloFrame);
    void Write(std::string frame);
    // Closes without telling the main thread (it asked for it).
    void Close();

private:
    using Clock = std::chrono::steady_clock;
    asio::awaitable<void> Run(std::string host, int port);
    asio::awaitable<void> Reader();
    asio::awaitable<void> Writer();
    asio::awaitable<void> Watchdog();
    void Fail(DisconnectCause cause, std::string reason);
    // A frame of the connection's own (a pong, a ping), woken-for as the node needs.
    void AppendOwn(const proto::ClientMessage& msg);

    asio::ip::tcp::socket socket_;
    asio::steady_timer wake_;
    asio::steady_timer watchdog_;
    std::shared_ptr<Inbox> inbox_;
    uint64_t generation_;
    Clock::duration quiet_;        // own silence before a keepalive
    Clock::duration idle_;         // the server's idle timeout
    Clock::duration serverQuiet_;  // the server's silence before it is pinged
    proto::FrameReader reader_;
    std::string out_;
    std::string writing_;
    Clock::time_point lastReceived_;
    Clock::time_point lastWritten_;  // the last frame handed to the writer
    bool asked_ = false;             // pinged the quiet server, nothing heard since
    bool keepalives_ = true;         // the node reads keepalive frames (until its welcome says not)
    bool connected_ = false;
    bool done_ = false;
    bool sawGoodbye_ = false;
    DisconnectCause byeCause_ = DisconnectCause::ClosedByServer;
    std::string byeReason_;
};

}  // namespace tp::net

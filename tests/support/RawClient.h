// A protocol-level test client: blocking socket, frames in and out, pings answered.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "proto/FrameCodec.h"
#include "relay.pb.h"
#include "support/LoopbackSocket.h"

namespace tp::test {

// A relay client that says hello and joins `room` on a socket with a small receive buffer, and
// then reads only when the test does: the relay's queue for it fills fast. Answers the fd.
inline int JoinWithoutReading(int port, const std::string& room, int receiveBuffer = 4096) {
    const int fd = ConnectLoopback(port, receiveBuffer);
    std::string bytes;
    proto::ClientMessage hello;
    hello.mutable_hello()->set_game_version("0.1");
    proto::AppendFrame(hello, bytes);
    proto::ClientMessage join;
    join.mutable_join_room()->set_name(room);
    proto::AppendFrame(join, bytes);
    if (::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(bytes.size())) {
        ::close(fd);
        throw std::runtime_error("hello and join not sent");
    }
    return fd;
}

class RawClient {
public:
    using Msg = proto::ServerMessage;

    // maxBody: the largest frame this client reads, as a real client would; a larger one ends
    // the stream (overCap()), so a test sees a server that sends what it must not.
    explicit RawClient(int port, bool answerPings = true, size_t maxBody = 1 << 20)
        : answerPings_(answerPings), reader_(maxBody) {
        fd_ = ConnectLoopback(port);
        int one = 1;
        setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    ~RawClient() {
        if (fd_ >= 0) ::close(fd_);
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    void SendBytes(const std::string& bytes) {
        size_t off = 0;
        while (off < bytes.size()) {
            ssize_t n = ::send(fd_, bytes.data() + off, bytes.size() - off, MSG_NOSIGNAL);
            if (n <= 0) return;
            off += static_cast<size_t>(n);
        }
    }
    void Send(const proto::ClientMessage& m) {
        std::string f;
        proto::AppendFrame(m, f);
        SendBytes(f);
    }

    // The next message other than a ping, or nothing within the timeout (or on close).
    std::optional<Msg> Next(double timeout = 2.0) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
        for (;;) {
            std::string_view body;
            auto st = reader_.Next(body);
            if (st == proto::FrameReader::Status::Frame) {
                Msg m;
                if (!m.ParseFromArray(body.data(), static_cast<int>(body.size())))
                    throw std::runtime_error("bad frame from server");
                if (m.has_ping()) {
                    ++pingsSeen_;
                    if (answerPings_) {
                        proto::ClientMessage pong;
                        pong.mutable_pong()->set_stamp(m.ping().stamp());
                        Send(pong);
                    }
                    continue;
                }
                return m;
            }
            if (st == proto::FrameReader::Status::TooLarge) {
                overCap_ = closed_ = true;
                return std::nullopt;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || closed_) return std::nullopt;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
            char buf[65536];
            ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) {
                closed_ = true;
                continue;
            }
            reader_.Feed(buf, static_cast<size_t>(n));
        }
    }

    // Skips messages until one of the kind arrives; nothing when it does not.
    std::optional<Msg> WaitFor(Msg::BodyCase kind, double timeout = 2.0) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
        for (;;) {
            double left =
                std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
            if (left <= 0) return std::nullopt;
            auto m = Next(left);
            if (!m) return std::nullopt;
            if (m->body_case() == kind) return m;
        }
    }

    // True when the server closed the connection within the timeout.
    bool WaitClosed(double timeout = 2.0) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
        while (!closed_ && std::chrono::steady_clock::now() < deadline) Next(0.05);
        return closed_;
    }

    // Hello and welcome.
    void Hello(const std::string& version = "0.1", const std::string& nick = "") {
        proto::ClientMessage m;
        m.mutable_hello()->set_game_version(version);
        m.mutable_hello()->set_nick_name(nick);
        Send(m);
        if (!WaitFor(Msg::kWelcome)) throw std::runtime_error("no welcome");
    }

    int fd() const { return fd_; }
    // A frame over maxBody arrived.
    bool overCap() const { return overCap_; }
    // Pings the server has sent this client so far.
    int pingsSeen() const { return pingsSeen_; }

private:
    int fd_ = -1;
    bool answerPings_;
    bool closed_ = false;
    bool overCap_ = false;
    int pingsSeen_ = 0;
    proto::FrameReader reader_;
};

}  // namespace tp::test

/*
 * Opens a TCP connection to a relay, sends one hello frame and judges the first frame that comes
 * back. The socket is non-blocking and its waits go through Await, which measures against one
 * deadline taken at the start, so time spent connecting is no longer there for reading. A step
 * that fails fills in error and returns early, and the Socket object closes the descriptor on the
 * way out.
 */
#include "proto/ServiceProbe.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "proto/FrameCodec.h"
#include "relay.pb.h"

namespace tp::proto {

namespace {

using Clock = std::chrono::steady_clock;

int MsLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // poll takes a negative timeout as "wait forever", so a passed deadline has to become 0.
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Waits for the socket to be ready for events; false at the deadline.
bool Await(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, MsLeft(deadline));
        if (n > 0) return true;
        // A signal ends poll early with EINTR; the next round waits only for the time left, since
        // MsLeft is worked out anew.
        if (n == 0 || errno != EINTR) return false;
    }
}

class Socket {
public:
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

}  // namespace

ProbeAnswer ProbeService(const std::string& host, int port, double timeoutSeconds,
                         const std::string& gameVersion) {
    ProbeAnswer answer;
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(timeoutSeconds));
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string target = host == "0.0.0.0" || host.empty() ? "127.0.0.1" : host;
    if (const int rc = ::getaddrinfo(target.c_str(), std::to_string(port).c_str(), &hints, &found);
        rc != 0 || found == nullptr) {
        answer.error = "cannot resolve " + target + ": " + ::gai_strerror(rc);
        return answer;
    }
    Socket socket(::socket(found->ai_family, found->ai_socktype | SOCK_NONBLOCK, 0));
    const int connected =
        socket.fd() < 0 ? -1 : ::connect(socket.fd(), found->ai_addr, found->ai_addrlen);
    ::freeaddrinfo(found);
    if (socket.fd() < 0 || (connected != 0 && errno != EINPROGRESS)) {
        answer.error = std::strerror(errno);
        return answer;
    }
    // A non-blocking connect usually answers EINPROGRESS. The socket turns writable when the
    // attempt ends, well or badly, and SO_ERROR then tells which.
    if (connected != 0) {
        int err = 0;
        socklen_t len = sizeof err;
        if (!Await(socket.fd(), POLLOUT, deadline)) {
            answer.error = "no connection within the time allowed";
            return answer;
        }
        ::getsockopt(socket.fd(), SOL_SOCKET, SO_ERROR, &err, &len);
        if (err != 0) {
            answer.error = std::strerror(err);
            return answer;
        }
    }
    ClientMessage hello;
    hello.mutable_hello()->set_game_version(gameVersion);
    std::string out;
    AppendFrame(hello, out);
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE, which
    // by default ends the process. A short send counts as a failure too.
    if (::send(socket.fd(), out.data(), out.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(out.size())) {
        answer.error = "the hello could not be sent";
        return answer;
    }
    FrameReader reader;
    char buf[4096];
    for (;;) {
        std::string_view body;
        // The answer may arrive in pieces, so each recv is followed by another look for a whole
        // frame.
        if (reader.Next(body) == FrameReader::Status::Frame) {
            ServerMessage msg;
            if (msg.ParseFromArray(body.data(), static_cast<int>(body.size())) &&
                msg.has_welcome()) {
                answer.answered = true;
                answer.webUrl = msg.welcome().web_url();
            } else {
                answer.error = "the answer was not a relay's welcome";
            }
            return answer;
        }
        if (!Await(socket.fd(), POLLIN, deadline)) {
            answer.error = "no welcome within the time allowed";
            return answer;
        }
        const ssize_t n = ::recv(socket.fd(), buf, sizeof buf, 0);
        if (n <= 0) {
            // poll can report a socket ready that then has nothing to read, so EAGAIN goes back to
            // waiting; n == 0 is the peer's close.
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            answer.error = "closed before a welcome";
            return answer;
        }
        reader.Feed(buf, static_cast<size_t>(n));
    }
}

}  // namespace tp::proto

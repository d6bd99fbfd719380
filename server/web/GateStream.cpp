/*
 * Lets the HTTP library parse and answer a request over a non-blocking socket. Reading drains the
 * connection's buffer before it touches the socket, and the read position is kept in the
 * connection, so the gate can later tell how much was used. Every wait ends at the connection's
 * deadline, an absolute time that many small reads or writes cannot stretch.
 */
#include "server/web/GateStream.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "server/guard/AddressLimit.h"

namespace tp::web {

bool GateStream::WaitFor(short events) const {
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        c_.deadline - std::chrono::steady_clock::now())
                        .count();
        // The time left is worked out again on each turn, so a signal does not restart the wait.
        if (left <= 0) return false;
        pollfd p{c_.fd, events, 0};
        int n = ::poll(&p, 1, static_cast<int>(left));
        if (n > 0) return true;
        if (n < 0 && errno != EINTR) return false;
    }
}

bool GateStream::is_readable() const {
    return c_.consumed < c_.in.size() || WaitFor(POLLIN);
}

bool GateStream::is_writable() const {
    return WaitFor(POLLOUT);
}

ssize_t GateStream::read(char* ptr, size_t size) {
    if (c_.consumed < c_.in.size()) {
        size_t n = std::min(size, c_.in.size() - c_.consumed);
        std::memcpy(ptr, c_.in.data() + c_.consumed, n);
        c_.consumed += n;
        return static_cast<ssize_t>(n);
    }
    // Past what the gate read: only a client that announced more than it sent gets here.
    if (!WaitFor(POLLIN)) return -1;
    ssize_t n = ::recv(c_.fd, ptr, size, MSG_DONTWAIT);
    // Bytes taken straight from the socket join the buffer as already consumed, so the gate erases
    // them together with the request.
    if (n > 0) c_.in.append(ptr, static_cast<size_t>(n)), c_.consumed += static_cast<size_t>(n);
    return n;
}

ssize_t GateStream::write(const char* ptr, size_t size) {
    size_t off = 0;
    while (off < size) {
        ssize_t n = ::send(c_.fd, ptr + off, size - off, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            off += static_cast<size_t>(n);
            continue;
        }
        // A full send buffer or a signal leads to a wait and another try; other errors end the
        // write, even when part of the data is out.
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return -1;
        if (!WaitFor(POLLOUT)) return -1;
    }
    return static_cast<ssize_t>(size);
}

void GateStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    ip = c_.address;
    port = c_.remotePort;
}

void GateStream::get_local_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    ip.clear();
    port = 0;
    if (::getsockname(c_.fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) return;
    ip = guard::AddressLimit::Text(a, port);
}

}  // namespace tp::web

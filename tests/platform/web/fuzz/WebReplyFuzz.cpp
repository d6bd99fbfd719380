// libFuzzer target: any bytes a web host may answer, as the game's web client reads them over
// a real loopback connection. The first byte sets how much body the request takes. Get never
// throws, keeps within that much body, and reports success only for a 2xx or 3xx status,
// failure always with a reason.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

#include "platform/web/HttpWebClient.h"

namespace {

void Require(bool ok) {
    if (!ok) std::abort();
}

int Listen(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    Require(fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            ::listen(fd, 4) == 0);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    return fd;
}

// Takes one connection, waits for the request's head, answers the bytes and closes.
void AnswerOnce(int listenFd, std::string_view answer) {
    pollfd p{listenFd, POLLIN, 0};
    if (::poll(&p, 1, 3000) <= 0) return;  // the client gave up before connecting
    const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    std::string request;
    char buf[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
        pollfd r{fd, POLLIN, 0};
        if (::poll(&r, 1, 3000) <= 0) break;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, static_cast<size_t>(n));
    }
    size_t sent = 0;
    while (sent < answer.size()) {
        const ssize_t n = ::send(fd, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;  // the client stopped reading: it had what it asked for
        sent += static_cast<size_t>(n);
    }
    ::close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static int port = 0;
    static const int listenFd = Listen(port);
    const std::string_view answer(reinterpret_cast<const char*>(data + 1), size - 1);
    std::thread host([&] { AnswerOnce(listenFd, answer); });
    tp::web::WebRequest request;
    request.url = "http://127.0.0.1:" + std::to_string(port) + "/sdate.php";
    request.timeoutSeconds = 2.0;
    request.maxBodyBytes = data[0];
    const tp::web::WebReply reply = tp::web::HttpWebClient().Get(request);
    host.join();
    Require(reply.body.size() <= request.maxBodyBytes);
    if (reply.ok) Require(reply.status >= 200 && reply.status < 400 && reply.error.empty());
    if (!reply.ok) Require(!reply.error.empty());
    return 0;
}

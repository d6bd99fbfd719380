// libFuzzer target: any bytes a peer sends to the game web host, over a real loopback
// connection through its gate, the HTTP library and the routes. Every answer must be an HTTP
// answer with a status and a body of its stated length, every JSON body must parse, and the
// host must go on answering well-formed requests.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "server/web/WebService.h"

namespace {

void Require(bool ok) {
    if (!ok) std::abort();
}

tp::web::WebService& Host() {
    static std::unique_ptr<tp::web::WebService> host = [] {
        tp::web::WebConfig config;
        config.host = "127.0.0.1";
        config.port = 0;
        config.logConnections = false;
        config.workers = 2;
        // Every input comes from this one address; the caps have tests of their own.
        config.maxConnections = 0;
        config.maxConnectionsPerAddress = 0;
        config.requestTimeout = 0.5;
        config.writeTimeout = 0.5;
        auto h = std::make_unique<tp::web::WebService>(config);
        // With a sink, a well-formed invitation reaches the answer that reports it.
        h->SetInvitationSink([](const tp::web::InvitationRequest&) {
            return tp::web::InvitationAnswer{200, "", 1};
        });
        h->Start();
        return h;
    }();
    return *host;
}

// Waits for a connect that a signal interrupted; true once it is made.
bool ConnectFinishes(int fd) {
    pollfd p{fd, POLLOUT, 0};
    int r;
    do r = ::poll(&p, 1, 5000);
    while (r < 0 && errno == EINTR);
    int error = 0;
    socklen_t len = sizeof error;
    if (r != 1 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0) return false;
    errno = error;
    return error == 0;
}

// Sends the bytes, ends the sending side and reads until the host closes. A host that never
// closes is a hang, which libFuzzer's -timeout reports with the input.
std::string Exchange(int port, std::string_view bytes) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    Require(fd >= 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A machine busy with other loopback traffic may lack a free port for a moment.
    int tries = 0;
    while (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        // libFuzzer's timeout alarm can interrupt the connect, which then goes on by itself.
        if (errno == EINTR && ConnectFinishes(fd)) break;
        if (errno != EADDRNOTAVAIL && errno != EAGAIN && errno != ECONNREFUSED) {
            std::fprintf(stderr, "web host fuzz: connect: %s\n", std::strerror(errno));
            std::abort();
        }
        Require(++tries < 200);
        ::usleep(10000);
    }
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // the host may close on a refused request before reading it all
        sent += static_cast<size_t>(n);
    }
    ::shutdown(fd, SHUT_WR);
    std::string answer;
    char buf[8192];
    for (;;) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        answer.append(buf, static_cast<size_t>(n));
    }
    // A reset, not a close: each input would otherwise leave a closed connection waiting
    // out TIME_WAIT, and a long run would use up the loopback's ports.
    const linger reset{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    ::close(fd);
    return answer;
}

bool HeaderValue(std::string_view head, std::string_view lowerName, std::string_view& value) {
    size_t at = 0;
    while ((at = head.find("\r\n", at)) != std::string_view::npos) {
        at += 2;
        const size_t end = head.find("\r\n", at);
        std::string_view line = head.substr(at, end == std::string_view::npos ? end : end - at);
        if (line.size() > lowerName.size() && line[lowerName.size()] == ':') {
            bool same = true;
            for (size_t i = 0; i < lowerName.size(); ++i)
                same = same && std::tolower(static_cast<unsigned char>(line[i])) == lowerName[i];
            if (same) {
                value = line.substr(lowerName.size() + 1);
                while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
                return true;
            }
        }
    }
    return false;
}

// Each answer on the connection: "HTTP/1.1 NNN", a head, a body of Content-Length bytes;
// an answer to HEAD (when the input holds one) has the length of the body it leaves out.
int CheckAnswers(std::string_view answers, bool headAsked = false) {
    int count = 0;
    while (!answers.empty()) {
        Require(answers.substr(0, 9) == "HTTP/1.1 " && answers.size() >= 12);
        const int status = std::atoi(std::string(answers.substr(9, 3)).c_str());
        Require(status >= 100 && status <= 599);
        const size_t headEnd = answers.find("\r\n\r\n");
        Require(headEnd != std::string_view::npos);
        const std::string_view head = answers.substr(0, headEnd);
        std::string_view length, type;
        Require(HeaderValue(head, "content-length", length));
        size_t bodyBytes = std::strtoul(std::string(length).c_str(), nullptr, 10);
        const std::string_view rest = answers.substr(headEnd + 4);
        const bool bodiless = headAsked && (rest.empty() || rest.substr(0, 9) == "HTTP/1.1 ");
        if (bodiless) bodyBytes = 0;
        Require(rest.size() >= bodyBytes);
        const std::string_view body = answers.substr(headEnd + 4, bodyBytes);
        if (!bodiless && HeaderValue(head, "content-type", type) &&
            type.find("application/json") == 0)
            Require(!nlohmann::json::parse(body, nullptr, false).is_discarded());
        answers.remove_prefix(headEnd + 4 + bodyBytes);
        ++count;
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tp::web::WebService& host = Host();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // A request line of "HEAD" alone is taken as a HEAD too (its 400 comes without a body).
    CheckAnswers(Exchange(host.port(), input), input.find("HEAD") != std::string_view::npos);
    // Whatever came before, the host still serves.
    static unsigned inputs = 0;
    if (++inputs % 64 == 0)
        Require(CheckAnswers(Exchange(host.port(), "GET /status HTTP/1.1\r\nHost: x\r\n\r\n")) ==
                1);
    return 0;
}

/*
 * Accepts connections, gathers each request whole, passes it to a pool of workers and takes the
 * connection back for its next request or closes it. A connection has one owner at a time, moved
 * along as a unique_ptr: the gate thread's waiting list, the work queue, a worker, then the
 * answered queue. The mutex covers the two queues and the stopping flag; the waiting list, the
 * open count and the per-address counts belong to the gate thread while it runs and so need no
 * lock. An eventfd pulls that thread out of poll when a worker is done or Stop is called.
 */
#include "server/web/HttpGate.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "server/guard/AddressLimit.h"
#include "server/guard/ThrottledLog.h"

namespace tp::web {
namespace {

using Clock = std::chrono::steady_clock;

Clock::duration Seconds(double s) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
}

enum class Measured { More, Whole, TooLarge, NoLength };

// The name must be given in lower case, since only the letters of the line are folded. Asking for
// the colon right behind it keeps a longer header name with the same start from matching.
bool NameIs(std::string_view line, std::string_view name) {
    if (line.size() <= name.size() || line[name.size()] != ':') return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(line[i])) != name[i]) return false;
    return true;
}

// Finds where the request at the front of `in` ends (its head and a Content-Length body).
// Bodies sent in chunks are refused: no route of this host takes a body.
Measured Measure(const std::string& in, size_t maxBytes, size_t& end) {
    // The blank line may come with CRLF or bare LF ends. head stops before it and headEnd lies
    // just behind it, where a body starts.
    size_t head = in.find("\r\n\r\n");
    size_t headEnd = head == std::string::npos ? head : head + 4;
    if (head == std::string::npos) {
        head = in.find("\n\n");
        headEnd = head == std::string::npos ? head : head + 2;
    }
    if (head == std::string::npos)
        return in.size() > maxBytes ? Measured::TooLarge : Measured::More;
    size_t body = 0;
    std::string_view text(in.data(), head);
    size_t pos = text.find('\n');  // the request line is skipped
    while (pos != std::string_view::npos && pos + 1 < text.size()) {
        size_t next = text.find('\n', pos + 1);
        std::string_view line = text.substr(
            pos + 1, next == std::string_view::npos ? std::string_view::npos : next - pos - 1);
        if (NameIs(line, "transfer-encoding")) return Measured::NoLength;
        if (NameIs(line, "content-length")) {
            // sizeof counts the closing zero, 15 for 14 letters, and so skips the colon as well.
            std::string_view v = line.substr(sizeof("content-length"));
            while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
            while (!v.empty() && (v.back() == '\r' || v.back() == ' ')) v.remove_suffix(1);
            // With at most nine digits stoul cannot throw and the sum below cannot overflow.
            if (v.empty() || v.size() > 9 ||
                !std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; }))
                return Measured::NoLength;
            body = std::stoul(std::string(v));
        }
        pos = next;
    }
    // With "GET / HTTP/1.1" and "Content-Length: 5" as the whole head in CRLF lines, headEnd is 16
    // + 19 + 2 = 37 and end is 42: 40 bytes read give More, 42 give Whole. A body announced past
    // maxBytes is refused before it arrives.
    end = headEnd + body;
    if (end > maxBytes) return Measured::TooLarge;
    return in.size() >= end ? Measured::Whole : Measured::More;
}

// The text in why goes into the JSON as it is, so it must hold no quote or backslash.
std::string Answer(int status, const char* reason, const char* why) {
    std::string body = std::string("{\"error\":\"") + why + "\"}";
    return "HTTP/1.1 " + std::to_string(status) + " " + reason +
           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// A short answer from the gate thread: never waits on the peer.
void Refuse(int fd, int status, const char* reason, const char* why) {
    std::string a = Answer(status, reason, why);
    (void)::send(fd, a.data(), a.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    // What the peer already sent is read away, so the close does not reset the answer.
    char buf[4096];
    // At most four reads, 16 KiB, so a peer that keeps sending cannot hold the gate thread here.
    for (int i = 0; i < 4 && ::recv(fd, buf, sizeof buf, MSG_DONTWAIT) > 0; ++i) {
    }
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
}

}  // namespace

struct HttpGate::Impl {
    Impl(WebConfig c, Handler h)
        : config(std::move(c)),
          handler(std::move(h)),
          perAddress(config.maxConnectionsPerAddress, config.unlimitedAddresses),
          log("web: ") {}

    WebConfig config;
    Handler handler;
    int listenFd = -1;
    int wakeFd = -1;
    std::thread gate;
    std::vector<std::thread> workers;

    // Gate thread.
    guard::AddressLimit perAddress;
    // An entry turns null when its connection is routed, dropped or refused; GateLoop sweeps the
    // nulls out before it looks at deadlines.
    std::vector<std::unique_ptr<GateConnection>> waiting;  // reading a request
    size_t open = 0;
    Clock::time_point acceptAgain;  // out of descriptors: the door waits until then

    std::mutex mutex;
    std::condition_variable ready;
    std::deque<std::unique_ptr<GateConnection>> work;                       // whole requests
    std::deque<std::pair<std::unique_ptr<GateConnection>, bool>> answered;  // keep-alive flag
    bool stopping = false;

    guard::ThrottledLog log;
    std::atomic<uint64_t> openView{0}, accepted{0}, served{0}, refusedBusy{0}, refusedPerAddress{0},
        timedOut{0}, refusedMalformed{0};

    void Wake() {
        uint64_t one = 1;
        (void)!::write(wakeFd, &one, sizeof one);
    }

    // Gives back the address slot and the open count, also for a socket the handler kept, which
    // from then on counts against neither cap. Runs on the gate thread, or in Stop once that
    // thread is joined.
    void Drop(std::unique_ptr<GateConnection>& c) {
        if (c->fd >= 0) ::close(c->fd);  // -1: the handler kept the socket
        perAddress.Release(c->address);
        --open;
        openView = open;
        c.reset();
    }

    void RefuseOpen(std::unique_ptr<GateConnection>& c, int status, const char* reason,
                    const char* why) {
        Refuse(c->fd, status, reason, why);
        c->fd = -1;
        perAddress.Release(c->address);
        --open;
        openView = open;
        c.reset();
    }

    // A connection with bytes in: to a worker when a request is whole, refused when it cannot
    // be, else left to read more. Answers false when the connection left the gate.
    bool Route(std::unique_ptr<GateConnection>& c) {
        size_t end = 0;
        switch (Measure(c->in, config.maxRequestBytes, end)) {
            case Measured::More:
                return true;
            case Measured::TooLarge:
                ++refusedMalformed;
                RefuseOpen(c, 431, "Request Header Fields Too Large", "request too large");
                return false;
            case Measured::NoLength:
                ++refusedMalformed;
                RefuseOpen(c, 411, "Length Required", "a body needs a plain Content-Length");
                return false;
            case Measured::Whole:
                break;
        }
        c->requestEnd = end;
        c->consumed = 0;
        // From here the deadline spans the time in the queue, the handler and its writes. The move
        // below leaves c null, which tells the caller's list that the connection is gone.
        c->deadline = Clock::now() + Seconds(config.writeTimeout);
        {
            std::lock_guard lock(mutex);
            work.push_back(std::move(c));
        }
        ready.notify_one();
        return false;
    }

    void ReadFrom(std::unique_ptr<GateConnection>& c) {
        char buf[4096];
        bool ended = false;
        for (;;) {
            ssize_t n = ::recv(c->fd, buf, sizeof buf, MSG_DONTWAIT);
            if (n > 0) {
                c->in.append(buf, static_cast<size_t>(n));
                // Reading stops at most one buffer past the limit. Beyond the limit Measure no
                // longer answers More, so the connection goes to a worker or is refused.
                if (c->in.size() > config.maxRequestBytes) break;
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) break;
            // A peer may close its sending side right behind a whole request: answer it.
            if (n == 0 && !c->in.empty()) {
                ended = true;
                break;
            }
            return Drop(c);  // closed by the peer, or broken
        }
        size_t end = 0;
        if (ended && Measure(c->in, config.maxRequestBytes, end) == Measured::More)
            return Drop(c);  // the rest can never come
        Route(c);
    }

    void AcceptAll() {
        // The bound on one pass keeps a rush of new connections from holding up the reading of
        // requests and the check of deadlines.
        for (int i = 0; i < 256; ++i) {
            sockaddr_storage a{};
            socklen_t len = sizeof a;
            int fd = ::accept4(listenFd, reinterpret_cast<sockaddr*>(&a), &len,
                               SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EINTR || errno == ECONNABORTED) continue;
                // Out of descriptors the backlog stays readable: wait a little, not spin.
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                    acceptAgain = Clock::now() + std::chrono::milliseconds(100);
                return;
            }
            int port = 0;
            std::string address = guard::AddressLimit::Text(a, port);
            // The total cap comes before TryAcquire, because a slot taken there would have to be
            // released again. A cap of 0 or less means none.
            if (config.maxConnections > 0 && open >= static_cast<size_t>(config.maxConnections)) {
                ++refusedBusy;
                Refuse(fd, 503, "Service Unavailable", "the server is busy");
                if (config.logConnections) log.Line("refused " + address + " (busy)");
                continue;
            }
            if (!perAddress.TryAcquire(address)) {
                ++refusedPerAddress;
                Refuse(fd, 503, "Service Unavailable", "too many connections from your address");
                if (config.logConnections)
                    log.Line("refused " + address + " (too many connections)");
                continue;
            }
            ++accepted;
            ++open;
            openView = open;
            auto c = std::make_unique<GateConnection>();
            c->fd = fd;
            c->address = address;
            c->remotePort = port;
            c->deadline = Clock::now() + Seconds(config.requestTimeout);
            waiting.push_back(std::move(c));
        }
    }

    void TakeAnswered() {
        std::deque<std::pair<std::unique_ptr<GateConnection>, bool>> done;
        {
            std::lock_guard lock(mutex);
            // The lock is held just for the swap: Route locks the same mutex, which a thread
            // cannot take twice.
            done.swap(answered);
        }
        for (auto& [c, keep] : done) {
            if (!keep) {
                Drop(c);
                continue;
            }
            // The handler may have read less than the whole request. With 300 bytes in the buffer,
            // requestEnd 200 and consumed 120, 200 bytes go and the 100 left start the next
            // request.
            c->in.erase(0, std::max(c->consumed, c->requestEnd));
            ++c->served;
            // This covers both the idle wait for the next request and the reading of it.
            c->deadline = Clock::now() + Seconds(config.requestTimeout);
            // A request sent right behind the last one may be whole already.
            if (!c->in.empty() && !Route(c)) continue;
            waiting.push_back(std::move(c));
        }
    }

    // Each pass polls, reads, takes back answered connections, accepts, then times out. Slot 0 of
    // fds is the eventfd, slot 1 the listening socket, and slot i + 2 belongs to waiting[i].
    void GateLoop() {
        std::vector<pollfd> fds;
        for (;;) {
            {
                std::lock_guard lock(mutex);
                if (stopping) break;
            }
            fds.clear();
            fds.push_back({wakeFd, POLLIN, 0});
            auto now = Clock::now();
            const bool door = now >= acceptAgain;
            // poll skips a negative descriptor, so the slot keeps its place while the door is
            // shut.
            fds.push_back({door ? listenFd : -1, POLLIN, 0});
            auto next = door ? now + std::chrono::seconds(1) : acceptAgain;
            for (auto& c : waiting) {
                fds.push_back({c->fd, POLLIN, 0});
                next = std::min(next, c->deadline);
            }
            // Rounded up: with 0.4 ms left, rounding down would give a wait of 0 and make the loop
            // spin until the deadline.
            auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - now).count();
            int n = ::poll(fds.data(), fds.size(), static_cast<int>(std::max<int64_t>(0, wait)));
            if (n < 0 && errno != EINTR) break;
            // Reads first: the indices of fds match waiting only until it changes.
            for (size_t i = 2; i < fds.size(); ++i)
                if (fds[i].revents) ReadFrom(waiting[i - 2]);
            // The counter is emptied before the answered queue is taken, so an answer that comes
            // in later brings its own wake-up. In the other order its signal could be read away
            // and the answer left lying until poll next returns.
            if (fds[0].revents) {
                uint64_t count;
                (void)!::read(wakeFd, &count, sizeof count);
            }
            std::erase_if(waiting, [](auto& c) { return !c; });
            TakeAnswered();
            if (fds[1].revents) AcceptAll();
            now = Clock::now();
            for (auto& c : waiting)
                if (c->deadline <= now) {
                    ++timedOut;
                    RefuseOpen(c, 408, "Request Timeout", "the request took too long");
                }
            std::erase_if(waiting, [](auto& c) { return !c; });
        }
        for (auto& c : waiting) Drop(c);
        waiting.clear();
    }

    void WorkerLoop() {
        for (;;) {
            std::unique_ptr<GateConnection> c;
            {
                std::unique_lock lock(mutex);
                ready.wait(lock, [&] { return stopping || !work.empty(); });
                // Requests still queued are not started once stopping is set; Stop drops them.
                if (stopping) return;
                c = std::move(work.front());
                work.pop_front();
            }
            bool keep = false;
            try {
                // No lock is held, and the gate neither polls nor times out a connection that a
                // worker has, so a slow handler holds up just its own worker.
                keep = handler(*c);
            } catch (...) {
                // An exception that left the thread function would end the process; here it costs
                // the peer its connection.
                keep = false;
            }
            ++served;
            {
                std::lock_guard lock(mutex);
                answered.emplace_back(std::move(c), keep);
            }
            Wake();
        }
    }
};

HttpGate::HttpGate(WebConfig config, Handler handler)
    : impl_(std::make_unique<Impl>(std::move(config), std::move(handler))) {}

// The threads must be joined before impl_ goes, since destroying a joinable std::thread ends the
// process.
HttpGate::~HttpGate() {
    Stop();
}

void HttpGate::Start() {
    if (impl_->listenFd >= 0) return;
    auto& cfg = impl_->config;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    std::string service = std::to_string(cfg.port);
    const std::string where = cfg.host + ":" + service;
    if (::getaddrinfo(cfg.host.c_str(), service.c_str(), &hints, &found) != 0 || !found)
        throw std::runtime_error("web: cannot listen on " + where + ": unknown address");
    int fd = ::socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    int yes = 1;
    // Not SO_REUSEPORT: a second host on the same port must fail, not share the requests.
    bool ok = fd >= 0 && ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) == 0 &&
              ::bind(fd, found->ai_addr, found->ai_addrlen) == 0 &&
              ::listen(fd, std::max(1, cfg.backlog)) == 0;
    // The chain above stops at the first failure, and errno is copied at once because the calls
    // below may change it.
    std::string why = ok ? "" : std::strerror(errno);
    ::freeaddrinfo(found);
    if (!ok) {
        if (fd >= 0) ::close(fd);
        throw std::runtime_error("web: cannot listen on " + where + ": " + why);
    }
    sockaddr_storage bound{};
    socklen_t len = sizeof bound;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len);
    // With port 0 the system picks a free port, and port() has to tell which one it was.
    guard::AddressLimit::Text(bound, port_);
    impl_->listenFd = fd;
    // Made before the threads start, since they use it without a lock.
    impl_->wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    impl_->stopping = false;
    for (int i = 0; i < std::max(1, cfg.workers); ++i)
        impl_->workers.emplace_back([this] { impl_->WorkerLoop(); });
    impl_->gate = std::thread([this] { impl_->GateLoop(); });
}

void HttpGate::Stop() {
    if (impl_->listenFd < 0) return;
    {
        std::lock_guard lock(impl_->mutex);
        // Set under the lock, so a worker that has just found the queue empty cannot fall asleep
        // after the notify and miss it.
        impl_->stopping = true;
    }
    impl_->ready.notify_all();
    impl_->Wake();
    // A handler under way runs to its end here. Its worker still fills the answered queue and
    // calls Wake, so that queue is emptied and the eventfd closed after the joins.
    for (auto& t : impl_->workers) t.join();
    impl_->workers.clear();
    impl_->gate.join();
    // What the workers left behind, now that no thread serves them.
    for (auto& c : impl_->work) impl_->Drop(c);
    impl_->work.clear();
    for (auto& [c, keep] : impl_->answered) impl_->Drop(c);
    impl_->answered.clear();
    ::close(impl_->listenFd);
    ::close(impl_->wakeFd);
    // Back to the state before Start, which may then be called again.
    impl_->listenFd = impl_->wakeFd = -1;
    port_ = 0;
}

// The counters are read one by one while the threads go on, so they need not fit together exactly.
GateStats HttpGate::stats() const {
    GateStats s;
    s.open = impl_->openView;
    s.accepted = impl_->accepted;
    s.served = impl_->served;
    s.refusedBusy = impl_->refusedBusy;
    s.refusedPerAddress = impl_->refusedPerAddress;
    s.timedOut = impl_->timedOut;
    s.refusedMalformed = impl_->refusedMalformed;
    return s;
}

}  // namespace tp::web

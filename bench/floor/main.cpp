// teenpatti-floor: the least a relay of this protocol can do, as a floor for the relay's
// benchmark. One thread, one epoll set (edge triggered), no timers, no limits, no logic beyond
// what teenpatti-loadgen needs: a welcome for a hello, a room by name for a create or a join,
// and each remote call encoded once and sent to the others of its room, one send() each.
// Whatever a real relay does beyond this (keepalive, caps, budgets, directory, rules) shows
// as the distance between its figure and this one.
// Keepalive as the relay's current clients do it: they send a keepalive frame when they have
// sent nothing for a few seconds, which is read here and answered not, and ping a server they have
// not heard for long, which is answered; the relay's ping for peers that send no keepalives never
// falls due for them, so the floor has none. What an idle connection then costs is a read.
// Keepalives are 4 bytes and the clients send no other frame shorter than 9, so with SO_RCVLOWAT
// at 9 up to two keepalives wake no thread: each connection is read once every --look S seconds
// (10, the relay's idle timeout) instead, as the relay looks at a quiet peer once by its timeout.
// With --ping-quiet S it models the older scheme instead, where the server keeps idle peers
// alive: it pings each connection that has been quiet for S seconds, all of those due in one
// batch every S/10 seconds, and reads the answers.
//   teenpatti-floor --port P [--host 127.0.0.1] [--look S] [--ping-quiet S]
// Prints "floor: listening on HOST:PORT" on stderr; runs until killed.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "proto/FrameCodec.h"
#include "relay.pb.h"

namespace {

namespace proto = tp::proto;

struct Conn {
    int fd = -1;
    int actor = 0;
    std::string room;
    proto::FrameReader reader;
    std::string out;      // what the socket did not take yet
    double lastWord = 0;  // seconds: the last byte from the peer or ping to it
    double lastLook = 0;  // seconds: the last read of it in a look
    int lowat = 1;        // the socket's SO_RCVLOWAT
    uint64_t id = 0;
};

struct Room {
    std::vector<Conn*> members;
    int nextActor = 1;
};

constexpr int kKeepaliveLowat = static_cast<int>(proto::kKeepaliveWakeMark);
std::map<int, std::unique_ptr<Conn>> conns;
std::deque<std::pair<int, uint64_t>> lookQueue;  // fd and id, by their last look
uint64_t nextId = 1;
std::map<std::string, Room> rooms;
int epfd = -1;

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Pings every connection quiet for `quiet` seconds.
void PingQuiet(double quiet, const std::string& ping);

void Want(Conn& c, bool writable) {
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLET | (writable ? EPOLLOUT : 0u);
    ev.data.fd = c.fd;
    epoll_ctl(epfd, EPOLL_CTL_MOD, c.fd, &ev);
}

void Send(Conn& c, std::string_view frame) {
    if (c.out.empty()) {
        ssize_t n = ::send(c.fd, frame.data(), frame.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n == static_cast<ssize_t>(frame.size())) return;
        if (n < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK) return;  // the reader sees it
            n = 0;
        }
        frame.remove_prefix(static_cast<size_t>(n));
        Want(c, true);
    }
    c.out.append(frame);
}

void Flush(Conn& c) {
    while (!c.out.empty()) {
        ssize_t n = ::send(c.fd, c.out.data(), c.out.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n <= 0) return;
        c.out.erase(0, static_cast<size_t>(n));
    }
    Want(c, false);
}

std::string Frame(const proto::ServerMessage& m) {
    std::string f;
    proto::AppendFrame(m, f);
    return f;
}

void Leave(Conn& c) {
    auto it = rooms.find(c.room);
    if (it == rooms.end()) return;
    std::erase(it->second.members, &c);
    if (it->second.members.empty()) rooms.erase(it);
}

void Enter(Conn& c, const std::string& name, bool created) {
    Room& r = rooms[name];
    c.room = name;
    c.actor = r.nextActor++;
    r.members.push_back(&c);
    proto::ServerMessage m;
    auto* j = m.mutable_joined_room();
    j->set_name(name);
    j->set_created(created);
    j->set_actor_id(c.actor);
    Send(c, Frame(m));
}

void OnFrame(Conn& c, std::string_view body, proto::ClientMessage& msg, std::string& scratch) {
    if (!msg.ParseFromArray(body.data(), static_cast<int>(body.size()))) return;
    using M = proto::ClientMessage;
    switch (msg.body_case()) {
        case M::kHello: {
            proto::ServerMessage m;
            m.mutable_welcome()->set_node_id("floor");
            m.mutable_welcome()->set_game_version(msg.hello().game_version());
            Send(c, Frame(m));
            break;
        }
        case M::kCreateRoom:
            Enter(c, msg.create_room().name(), true);
            break;
        case M::kJoinRoom:
            Enter(c, msg.join_room().name(), false);
            break;
        case M::kPing: {
            proto::ServerMessage m;
            m.mutable_pong()->set_stamp(msg.ping().stamp());
            Send(c, Frame(m));
            break;
        }
        case M::kRemoteCall: {
            auto it = rooms.find(c.room);
            if (it == rooms.end()) break;
            proto::ServerMessage m;
            auto* e = m.mutable_remote_call();
            e->set_view_id(msg.remote_call().view_id());
            e->set_operation(msg.remote_call().operation());
            e->set_sender(c.actor);
            *e->mutable_args() = msg.remote_call().args();
            scratch.clear();
            proto::AppendFrame(m, scratch);
            for (Conn* other : it->second.members)
                if (other != &c) Send(*other, scratch);
            break;
        }
        default:
            break;
    }
}

void PingQuiet(double quiet, const std::string& ping) {
    const double now = Now();
    for (auto& [fd, c] : conns) {
        if (now - c->lastWord < quiet) continue;
        c->lastWord = now;
        Send(*c, ping);
    }
}

// Reads what the socket holds; false when the peer has gone.
bool ReadAll(Conn& c, std::vector<char>& buf, proto::ClientMessage& msg, std::string& scratch,
             bool stamp) {
    for (;;) {
        ssize_t r = ::recv(c.fd, buf.data(), buf.size(), MSG_DONTWAIT);
        if (r == 0 || (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) return false;
        if (r < 0) break;
        if (stamp) c.lastWord = Now();
        c.reader.Feed(buf.data(), static_cast<size_t>(r));
        std::string_view body;
        while (c.reader.Next(body) == proto::FrameReader::Status::Frame)
            OnFrame(c, body, msg, scratch);
        c.reader.Compact();
        if (static_cast<size_t>(r) < buf.size()) break;  // drained
    }
    // Between frames keepalives alone (up to two) do not wake this thread; every other frame
    // does. Inside a frame any byte does.
    const int want = c.reader.buffered() == 0 ? kKeepaliveLowat : 1;
    if (want != c.lowat) {
        setsockopt(c.fd, SOL_SOCKET, SO_RCVLOWAT, &want, sizeof want);
        c.lowat = want;
    }
    return true;
}

void Close(Conn& c) {
    Leave(c);
    ::close(c.fd);
    conns.erase(c.fd);
}

// Reads each connection not read for `look` seconds: the keepalives below the wake-up mark.
// The connections wait in the order they were last read, so a look touches only those due.
void LookQuiet(double look, double now, std::vector<char>& buf, proto::ClientMessage& msg,
               std::string& scratch) {
    while (!lookQueue.empty()) {
        const auto [fd, id] = lookQueue.front();
        auto it = conns.find(fd);
        if (it == conns.end() || it->second->id != id) {  // closed since
            lookQueue.pop_front();
            continue;
        }
        Conn& c = *it->second;
        if (now - c.lastLook < look) break;
        lookQueue.pop_front();
        c.lastLook = now;
        if (!ReadAll(c, buf, msg, scratch, false)) {
            Close(c);
            continue;
        }
        lookQueue.emplace_back(fd, id);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string host = "127.0.0.1";
    int port = 0;
    double pingQuiet = 0;
    double look = 10;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--port") == 0) port = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--host") == 0) host = argv[i + 1];
        if (std::strcmp(argv[i], "--ping-quiet") == 0) pingQuiet = std::atof(argv[i + 1]);
        if (std::strcmp(argv[i], "--look") == 0) look = std::atof(argv[i + 1]);
    }
    if (pingQuiet > 0) look = 0;
    std::string ping;
    if (pingQuiet > 0) {
        proto::ServerMessage m;
        m.mutable_ping()->set_stamp(1);
        ping = Frame(m);
    }
    // Both spread over tenths of their period, so no turn does all connections at once.
    const double pingStep = pingQuiet / 10;
    double nextPings = Now() + pingStep;
    const double lookStep = look / 10;
    double nextLook = Now() + lookStep;
    rlimit lim{};
    if (getrlimit(RLIMIT_NOFILE, &lim) == 0) {
        lim.rlim_cur = lim.rlim_max;
        setrlimit(RLIMIT_NOFILE, &lim);
    }
    int lfd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    int one = 1;
    setsockopt(lfd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, host.c_str(), &addr.sin_addr);
    if (::bind(lfd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(lfd, 4096) != 0) {
        std::fprintf(stderr, "floor: cannot listen on %s:%d: %s\n", host.c_str(), port,
                     std::strerror(errno));
        return 1;
    }
    std::fprintf(stderr, "floor: listening on %s:%d\n", host.c_str(), port);
    epfd = epoll_create1(0);
    epoll_event lev{};
    lev.events = EPOLLIN;
    lev.data.fd = lfd;
    epoll_ctl(epfd, EPOLL_CTL_ADD, lfd, &lev);

    std::vector<epoll_event> events(1024);
    std::vector<char> buf(64 * 1024);
    proto::ClientMessage msg;
    std::string scratch;
    for (;;) {
        int wait = -1;
        if (pingQuiet > 0) {
            const double now = Now();
            if (now >= nextPings) {
                PingQuiet(pingQuiet, ping);
                nextPings = now + pingStep;
            }
            wait = static_cast<int>((nextPings - now) * 1000) + 1;
        }
        if (look > 0) {
            const double now = Now();
            if (now >= nextLook) {
                LookQuiet(look, now, buf, msg, scratch);
                nextLook = now + lookStep;
            }
            wait = static_cast<int>((nextLook - now) * 1000) + 1;
        }
        int n = epoll_wait(epfd, events.data(), static_cast<int>(events.size()), wait);
        for (int i = 0; i < n; ++i) {
            const int fd = events[static_cast<size_t>(i)].data.fd;
            if (fd == lfd) {
                for (;;) {
                    int cfd = ::accept4(lfd, nullptr, nullptr, SOCK_NONBLOCK);
                    if (cfd < 0) break;
                    setsockopt(cfd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                    if (look > 0)
                        setsockopt(cfd, SOL_SOCKET, SO_RCVLOWAT, &kKeepaliveLowat,
                                   sizeof kKeepaliveLowat);
                    auto c = std::make_unique<Conn>();
                    c->fd = cfd;
                    c->lastWord = c->lastLook = Now();
                    c->lowat = look > 0 ? kKeepaliveLowat : 1;
                    c->id = nextId++;
                    if (look > 0) lookQueue.emplace_back(cfd, c->id);
                    epoll_event ev{};
                    ev.events = EPOLLIN | EPOLLET;
                    ev.data.fd = cfd;
                    epoll_ctl(epfd, EPOLL_CTL_ADD, cfd, &ev);
                    conns[cfd] = std::move(c);
                }
                continue;
            }
            auto it = conns.find(fd);
            if (it == conns.end()) continue;
            Conn& c = *it->second;
            if (events[static_cast<size_t>(i)].events & EPOLLOUT) Flush(c);
            const bool closed = !ReadAll(c, buf, msg, scratch, pingQuiet > 0);
            if (closed) Close(c);
        }
    }
}

// teenpatti-loadgen: rooms of K raw protocol clients, each sending M remote calls a second to
// the others, measuring what arrives and how late (rate 0: idle clients). Each client keeps its
// connection alive as the game's does: a keepalive once it has sent nothing for a while, a ping
// only to a server it has not heard for long, and the server's pings answered.
//   teenpatti-loadgen --server HOST:PORT --rooms R --clients-per-room K --rate M --seconds S
//                     [--keepalive S] [--ask-quiet S] [--poll]
// Prints one line: sent= delivered= lost= p50_ms= p99_ms= server_rss_mb= (rss only when the
// server is a local process) and exits 0; exits 1 when the rooms cannot be set up.
#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <asio.hpp>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "proto/FrameCodec.h"
#include "proto/HostPort.h"
#include "relay.pb.h"

namespace {

namespace proto = tp::proto;
using Clock = std::chrono::steady_clock;

// Nanoseconds on the steady clock. Senders and receivers live in this one process, so a stamp
// taken by one client can be subtracted from another's time directly.
int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

// Latency histogram in 10 microsecond buckets up to 5 s.
struct Histogram {
    static constexpr int64_t kBucketNs = 10'000;
    // 500,000 buckets of 10 microseconds cover 5 s; the extra last one takes everything slower.
    std::vector<uint64_t> buckets = std::vector<uint64_t>(500'001, 0);
    // A negative latency goes into bucket 0 and an overlong one into the last. For example
    // 1,234,567 ns falls into bucket 123.
    void Add(int64_t ns) {
        int64_t b = std::max<int64_t>(0, ns / kBucketNs);
        buckets[static_cast<size_t>(
            std::min<int64_t>(b, static_cast<int64_t>(buckets.size() - 1)))]++;
    }
    // Every histogram has the same number of buckets, so they add up index by index.
    void Merge(const Histogram& o) {
        for (size_t i = 0; i < buckets.size(); ++i) buckets[i] += o.buckets[i];
    }
    // Finds the sample of the wanted rank by adding up buckets from the fastest, and returns the
    // upper edge of its bucket in milliseconds. With 100 samples and q 0.99 the rank is 99; if
    // that sample is in bucket 123 the result is 1.24. Without samples it returns 0.
    double Quantile(double q) const {
        uint64_t total = 0;
        for (auto b : buckets) total += b;
        if (total == 0) return 0;
        uint64_t want = static_cast<uint64_t>(q * static_cast<double>(total - 1)) + 1, seen = 0;
        for (size_t i = 0; i < buckets.size(); ++i) {
            seen += buckets[i];
            if (seen >= want) return static_cast<double>(i + 1) * kBucketNs / 1e6;
        }
        return 0;
    }
};

// Settings and run state shared by all threads. The plain fields are filled in by main before the
// threads start and only read afterwards; what changes during the run is atomic.
struct Shared {
    std::string host;
    int port = 0;
    int clientsPerRoom = 5;
    int openSeats = 0;       // seats left for others beside the K load clients
    std::string roomPrefix;  // room names: prefix-N
    double rate = 2;
    Clock::duration keepalive{};  // zero: no keepalives of its own (answers pings only)
    Clock::duration askQuiet{};   // zero: never pings the server
    // Clients that have been told they are in their room; main starts the sending once this
    // reaches the total.
    std::atomic<int> inRoom{0};
    // Becomes true when the sending time ends, not when it begins. Together with sending it lets a
    // Sender tell "not started yet" (both false) from "over".
    std::atomic<bool> measuring{false};
    std::atomic<bool> sending{false};
    // Ends the setup early; main does not look at it once the sending has begun.
    std::atomic<bool> failed{false};
    std::string runTag;
};

struct Worker;

// One connection, driven by up to four coroutines: Run reads, Writer writes, Sender makes the
// timed calls and Keeper watches for silence. All of them run on the worker's single thread, so
// the fields need no locks, and each coroutine holds a shared_ptr to the client so that it
// outlives them.
struct LoadClient : std::enable_shared_from_this<LoadClient> {
    LoadClient(asio::io_context& io, Worker& w, int room, int slot)
        : socket(io), wake(io), timer(io), keep(io), worker(w), room(room), slot(slot) {}
    asio::ip::tcp::socket socket;
    // Used as a signal, not as a clock: it is set never to expire, and cancelling it tells Writer
    // that there are bytes in out.
    asio::steady_timer wake;
    asio::steady_timer timer;
    asio::steady_timer keep;
    Worker& worker;
    int room;
    int slot;
    // Frames queued but not yet handed to the socket.
    std::string out;
    // The bytes of the write in progress. They must stay untouched until it completes, which is
    // why new frames go to out.
    std::string writing;
    proto::FrameReader reader{1 << 20};
    bool joined = false;
    // When a frame was last queued, not when it left the socket.
    Clock::time_point lastSent;
    Clock::time_point lastHeard;
    bool asked = false;       // pinged the quiet server, no byte from it since
    bool keepsAlive = false;  // sends keepalives (its frames are then padded to wake the server)

    // Only queues the frame and wakes Writer, so it never blocks and may be called from any
    // coroutine of this client. If Writer is busy the cancel has no effect, and Writer finds the
    // bytes when it next checks out.
    void Send(const proto::ClientMessage& m) {
        if (keepsAlive)
            proto::AppendWakingFrame(m, out);
        else
            proto::AppendFrame(m, out);
        wake.cancel_one();
        lastSent = Clock::now();
    }
    asio::awaitable<void> Run();
    asio::awaitable<void> Writer();
    asio::awaitable<void> Sender();
    asio::awaitable<void> Keeper();
    void Join();
};

// One io_context run by one thread, with the clients of whole rooms. Nothing below io is locked:
// other threads must post to io to touch it, as main does to create clients and to collect the
// counts.
struct Worker {
    asio::io_context io;
    Shared* shared = nullptr;
    std::vector<std::shared_ptr<LoadClient>> clients;
    // Per room: the joiners waiting for the creator.
    std::map<int, std::vector<std::shared_ptr<LoadClient>>> waiting;
    // Rooms whose creator has been confirmed; a missing entry reads as false.
    std::map<int, bool> created;
    // Calls queued by this worker's clients, and below it the receipts counted by them; main adds
    // them up at the end.
    uint64_t sent = 0;
    uint64_t delivered = 0;
    Histogram latency;
    std::string RoomName(int room) const { return shared->roomPrefix + "-" + std::to_string(room); }
};

// Called by the client itself when its room already exists, otherwise by the creator's Run once
// the room is confirmed.
void LoadClient::Join() {
    proto::ClientMessage m;
    m.mutable_join_room()->set_name(worker.RoomName(room));
    Send(m);
}

// The life of a client: connect, start the helper coroutines, say hello, enter the room, then read
// until the connection fails or is closed. The messages it reads drive the rest, from releasing
// the waiting joiners to starting Sender.
asio::awaitable<void> LoadClient::Run() {
    auto self = shared_from_this();
    auto& sh = *worker.shared;
    // Set before the first Send, which chooses the form of the frame by it.
    keepsAlive = sh.keepalive.count() > 0;
    asio::error_code ec;
    asio::ip::tcp::endpoint ep(asio::ip::make_address(sh.host, ec),
                               static_cast<unsigned short>(sh.port));
    // The host is not a numeric address, so it is looked up as a name and the first result is
    // used.
    if (ec) {
        asio::ip::tcp::resolver r(socket.get_executor());
        auto res = co_await r.async_resolve(sh.host, std::to_string(sh.port),
                                            asio::redirect_error(asio::use_awaitable, ec));
        if (ec || res.empty()) {
            sh.failed = true;
            co_return;
        }
        ep = *res.begin();
    }
    co_await socket.async_connect(ep, asio::redirect_error(asio::use_awaitable, ec));
    if (ec) {
        std::fprintf(stderr, "loadgen: connect: %s\n", ec.message().c_str());
        sh.failed = true;
        co_return;
    }
    // Without this, small frames could be held back to be merged with later ones, and that delay
    // would show up in the measured latency.
    socket.set_option(asio::ip::tcp::no_delay(true), ec);
    wake.expires_at(Clock::time_point::max());
    // Keeper counts from these times, so they must be set before it starts; left at the clock's
    // zero, both intervals would already seem to be over.
    lastHeard = lastSent = Clock::now();
    asio::co_spawn(
        socket.get_executor(), [self] { return self->Writer(); }, asio::detached);
    // With both intervals at zero there is nothing to watch for, and the client only answers
    // pings.
    if (sh.keepalive.count() > 0 || sh.askQuiet.count() > 0)
        asio::co_spawn(
            socket.get_executor(), [self] { return self->Keeper(); }, asio::detached);
    proto::ClientMessage hello;
    hello.mutable_hello()->set_game_version("load");
    if (sh.keepalive.count() > 0)
        hello.mutable_hello()->set_protocol(tp::proto::kKeepaliveProtocol);
    Send(hello);
    // Slot 0 creates the room and the other slots join it. They may connect first, so a joiner
    // whose room is not yet confirmed waits in the worker's list.
    if (slot == 0) {
        proto::ClientMessage c;
        c.mutable_create_room()->set_name(worker.RoomName(room));
        auto* o = c.mutable_create_room()->mutable_options();
        // Room for all load clients and the seats kept open: 5 clients and 2 open seats give 7.
        o->set_max_players(static_cast<uint32_t>(sh.clientsPerRoom + sh.openSeats));
        o->set_is_open(true);
        o->set_is_visible(false);
        Send(c);
    } else if (worker.created[room]) {
        Join();
    } else {
        worker.waiting[room].push_back(self);
    }
    char buf[16 * 1024];
    for (;;) {
        size_t n = co_await socket.async_read_some(asio::buffer(buf),
                                                   asio::redirect_error(asio::use_awaitable, ec));
        // A lost connection is reported only during the sending time, so the closing by main at
        // the end stays silent. A client lost before it joined is missing from inRoom, and the
        // setup then fails.
        if (ec) {
            if (sh.sending)
                std::fprintf(stderr, "loadgen: connection lost: %s\n", ec.message().c_str());
            co_return;
        }
        // Any bytes count as a sign of life, not only a pong, and they allow Keeper to ask again.
        lastHeard = Clock::now();
        asked = false;
        reader.Feed(buf, n);
        std::string_view body;
        // One read may complete several frames or none; the reader keeps a partial frame for the
        // next Feed.
        while (reader.Next(body) == proto::FrameReader::Status::Frame) {
            proto::ServerMessage m;
            if (!m.ParseFromArray(body.data(), static_cast<int>(body.size()))) continue;
            switch (m.body_case()) {
                case proto::ServerMessage::kRemoteCall: {
                    auto& args = m.remote_call().args();
                    // Only calls in the form Sender builds, a time stamp followed by 1, are
                    // counted; other calls in the room are passed over.
                    if (args.size() >= 2 && args[1].i() == 1) {
                        int64_t at = std::stoll(args[0].s());
                        ++worker.delivered;
                        // The whole way is measured, from just before queueing at the sender to
                        // parsing here, including any wait in the sender's out.
                        worker.latency.Add(NowNs() - at);
                    }
                    break;
                }
                case proto::ServerMessage::kPing: {
                    proto::ClientMessage pong;
                    // The server's own stamp is sent back unchanged. The answer also counts as
                    // something sent, so it puts off the next keepalive.
                    pong.mutable_pong()->set_stamp(m.ping().stamp());
                    Send(pong);
                    break;
                }
                case proto::ServerMessage::kJoinedRoom:
                    joined = true;
                    ++sh.inRoom;
                    // The creator is in, so the room exists: the joiners held back now send their
                    // requests. Later ones see created and join at once.
                    if (slot == 0) {
                        worker.created[room] = true;
                        for (auto& w : worker.waiting[room]) w->Join();
                        worker.waiting.erase(room);
                    }
                    // Sender starts as soon as its client is in the room, but it only ticks idly
                    // until main sets sending. At rate 0 it never starts, which also avoids
                    // dividing by zero there.
                    if (sh.rate > 0)
                        asio::co_spawn(
                            socket.get_executor(), [self] { return self->Sender(); },
                            asio::detached);
                    break;
                case proto::ServerMessage::kError:
                    std::fprintf(stderr, "loadgen: server error: %s\n",
                                 m.error().message().c_str());
                    // During the setup this makes main give up; later the message is only printed.
                    sh.failed = true;
                    break;
                case proto::ServerMessage::kDisconnect:
                    std::fprintf(stderr, "loadgen: disconnected: %s\n",
                                 m.disconnect().reason().c_str());
                    break;
                default:
                    break;
            }
        }
    }
}

// The one place that writes to the socket, so two writes never overlap and frames leave in the
// order they were queued.
asio::awaitable<void> LoadClient::Writer() {
    auto self = shared_from_this();
    for (;;) {
        if (out.empty()) {
            asio::error_code ec;
            // An expiry that never comes, so only a cancel ends the wait. There is no suspension
            // between the check of out and this wait, so on the single thread no Send can slip in
            // between and be missed.
            wake.expires_at(Clock::time_point::max());
            co_await wake.async_wait(asio::redirect_error(asio::use_awaitable, ec));
            // Main closes the socket and then cancels wake, which brings the coroutine here to
            // end.
            if (!socket.is_open()) co_return;
            continue;
        }
        // Takes everything queued so far as one write, and leaves out free for frames that are
        // queued while it runs.
        writing.swap(out);
        out.clear();
        asio::error_code ec;
        co_await asio::async_write(socket, asio::buffer(writing),
                                   asio::redirect_error(asio::use_awaitable, ec));
        writing.clear();
        if (ec) co_return;
    }
}

// The game client's keepalive: an empty frame, which the server answers not, once this client
// has sent nothing for `keepalive`, and a ping, which the server answers, only once the server
// has been quiet for `askQuiet`.
asio::awaitable<void> LoadClient::Keeper() {
    auto self = shared_from_this();
    auto& sh = *worker.shared;
    for (;;) {
        // The earlier of the two deadlines. With keepalive 4 and askQuiet 60, a client that last
        // sent at second 10 and last heard at second 0 wakes at 14.
        auto due = Clock::time_point::max();
        if (sh.keepalive.count() > 0) due = lastSent + sh.keepalive;
        if (sh.askQuiet.count() > 0 && !asked) due = std::min(due, lastHeard + sh.askQuiet);
        keep.expires_at(due);
        asio::error_code ec;
        // A Send does not move this timer. It fires at the old deadline, neither condition below
        // holds, and the loop works out a new one from the current lastSent.
        co_await keep.async_wait(asio::redirect_error(asio::use_awaitable, ec));
        if (!socket.is_open()) co_return;
        const auto now = Clock::now();
        // The ping is tried first, as it also counts as sent and makes a keepalive needless.
        // Setting asked keeps the passed deadline from causing another ping until the server has
        // been heard.
        if (sh.askQuiet.count() > 0 && !asked && now - lastHeard >= sh.askQuiet) {
            asked = true;
            proto::ClientMessage p;
            p.mutable_ping()->set_stamp(1);
            Send(p);
        } else if (sh.keepalive.count() > 0 && now - lastSent >= sh.keepalive) {
            // This frame is ready-made bytes, so it goes into out directly; waking Writer and
            // noting the time, which Send otherwise does, are done here.
            out.append(tp::proto::kKeepaliveFrame);
            wake.cancel_one();
            lastSent = now;
        }
    }
}

asio::awaitable<void> LoadClient::Sender() {
    auto self = shared_from_this();
    auto& sh = *worker.shared;
    // A rate of 2 gives 500 ms between calls.
    auto interval =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / sh.rate));
    // A random phase, so the clients do not all send in the same instant.
    auto next = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                   interval * (static_cast<double>(std::rand() % 1000) / 1000.0));
    for (;;) {
        timer.expires_at(next);
        asio::error_code ec;
        co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, ec));
        if (ec || !socket.is_open()) co_return;
        // Counted from the planned time, not from now, so late ticks do not add up and lower the
        // rate.
        next += interval;
        // Before the start the client just waits for its next tick; after the end it stops, while
        // its reading goes on for the late receipts.
        if (!sh.sending) {
            if (sh.measuring) co_return;  // the run is over
            continue;
        }
        proto::ClientMessage m;
        auto* r = m.mutable_remote_call();
        r->set_view_id(4);
        r->set_operation("load");
        // Everyone in the room but the sender gets the call, which is what main's expected count
        // rests on.
        r->set_target(proto::OTHERS);
        // The send time travels as text in the first argument, and the 1 after it marks the call
        // as one to be measured.
        r->add_args()->set_s(std::to_string(NowNs()));
        r->add_args()->set_i(1);
        Send(m);
        ++worker.sent;
    }
}

// The resident memory of the local process listening on the port, or -1.
double LocalServerRssMb(int port) {
    // Works in three steps: the inodes of the sockets listening on the port, then the process with
    // a descriptor to one of them, then that process's VmRSS.
    std::vector<std::string> inodes;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream in(table);
        std::string line;
        // The first line of the table holds the column titles.
        std::getline(in, line);
        while (std::getline(in, line)) {
            std::istringstream s(line);
            std::string sl, local, remote, st, q, tr, retr, uid, timeout, inode;
            s >> sl >> local >> remote >> st >> q >> tr >> retr >> uid >> timeout >> inode;
            auto colon = local.rfind(':');
            // State 0A is LISTEN; connected sockets, this program's own among them, are left out.
            if (colon == std::string::npos || st != "0A") continue;
            // The port is in hexadecimal after the last colon: 5055 is listed as 13BF.
            if (std::stoi(local.substr(colon + 1), nullptr, 16) == port)
                inodes.push_back("socket:[" + inode + "]");
        }
    }
    if (inodes.empty()) return -1;
    DIR* proc = opendir("/proc");
    if (!proc) return -1;
    double rss = -1;
    while (auto* e = readdir(proc)) {
        // Only the entries with numeric names are processes.
        if (!std::isdigit(static_cast<unsigned char>(e->d_name[0]))) continue;
        std::string fdDir = std::string("/proc/") + e->d_name + "/fd";
        DIR* fds = opendir(fdDir.c_str());
        // The descriptors of another user's process may not be readable; such a process is
        // skipped, and the result can then be -1.
        if (!fds) continue;
        bool found = false;
        while (auto* f = readdir(fds)) {
            char target[256];
            // readlink adds no terminating zero, so one byte is kept free for it. Entries that are
            // not links, such as "." and "..", fail and are skipped.
            ssize_t n = readlink((fdDir + "/" + f->d_name).c_str(), target, sizeof target - 1);
            if (n <= 0) continue;
            target[n] = 0;
            for (auto& i : inodes)
                if (i == target) found = true;
            if (found) break;
        }
        closedir(fds);
        if (found) {
            std::ifstream st(std::string("/proc/") + e->d_name + "/status");
            std::string key;
            while (st >> key)
                if (key == "VmRSS:") {
                    double kb = 0;
                    st >> kb;
                    // The kernel gives the value in kB.
                    rss = kb / 1024.0;
                    break;
                }
            break;
        }
    }
    closedir(proc);
    return rss;
}

}  // namespace

int main(int argc, char** argv) {
    std::string server = "127.0.0.1:5055";
    int rooms = 10, perRoom = 5, threads = 2;
    double rate = 2, seconds = 10, drain = 3;
    int openSeats = 0;
    double keepalive = 4, askQuiet = 60;
    bool poll = false;
    std::string roomPrefix;
    CLI::App app{"Load generator for the Teen Patti relay"};
    app.add_option("--server", server, "HOST:PORT of the relay")->capture_default_str();
    app.add_option("--rooms", rooms, "rooms")->capture_default_str();
    app.add_option("--clients-per-room", perRoom, "clients in each room")
        ->capture_default_str()
        ->check(CLI::Range(2, 1000));
    app.add_option("--rate", rate,
                   "remote calls a second per client, to the others (0: idle clients in their "
                   "rooms, keeping their connections alive)")
        ->capture_default_str()
        ->check(CLI::NonNegativeNumber);
    app.add_option("--seconds", seconds, "measured seconds")->capture_default_str();
    app.add_option("--threads", threads, "network threads")
        ->capture_default_str()
        ->check(CLI::Range(1, 64));
    app.add_option("--drain", drain, "seconds to wait for the last receipts")
        ->capture_default_str();
    app.add_option("--keepalive", keepalive,
                   "seconds a client sends nothing before it sends a keepalive, as the game's "
                   "client does (0: none; the client then lives on answering the server's pings)")
        ->capture_default_str()
        ->check(CLI::NonNegativeNumber);
    app.add_option("--ask-quiet", askQuiet,
                   "seconds the server says nothing to a client before the client pings it "
                   "(0: never)")
        ->capture_default_str()
        ->check(CLI::NonNegativeNumber);
    app.add_flag("--poll", poll,
                 "threads poll their sockets without sleeping, so a server's send never pays "
                 "for waking a receiver (on loopback it does; over a network it would not). "
                 "Give it no more threads than CPUs");
    app.add_option("--open-seats", openSeats, "seats in each room beside its load clients")
        ->capture_default_str();
    app.add_option("--room-prefix", roomPrefix,
                   "rooms are named PREFIX-0, PREFIX-1, ... "
                   "(default lg-PID-STAMP)");
    CLI11_PARSE(app, argc, argv);

    // Each client takes a descriptor, so the soft limit is raised to the hard one; if that fails
    // the run goes on with the old limit.
    rlimit lim{};
    if (getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur < lim.rlim_max) {
        lim.rlim_cur = lim.rlim_max;
        setrlimit(RLIMIT_NOFILE, &lim);
    }

    Shared sh;
    const auto target = tp::proto::ParseHostPort(server);
    if (!target) {
        std::fprintf(stderr, "loadgen: --server must be HOST:PORT\n");
        return 2;
    }
    sh.host = target->host;
    sh.port = target->port;
    sh.clientsPerRoom = perRoom;
    sh.rate = rate;
    // The process id and a time stamp keep the default room names of separate runs apart.
    sh.runTag = std::to_string(getpid()) + "-" + std::to_string(NowNs() % 1000000);
    sh.openSeats = openSeats;
    // Keeps fractions of a second, so 0.5 becomes half a second.
    const auto span = [](double s) {
        return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
    };
    sh.keepalive = span(keepalive);
    sh.askQuiet = span(askQuiet);
    sh.roomPrefix = roomPrefix.empty() ? "lg-" + sh.runTag : roomPrefix;

    // Held by pointer because an io_context cannot be moved, and clients and threads keep
    // references to their worker.
    std::vector<std::unique_ptr<Worker>> workers;
    for (int t = 0; t < threads; ++t) {
        workers.push_back(std::make_unique<Worker>());
        workers.back()->shared = &sh;
    }
    std::vector<std::thread> pool;
    // Without a guard run() would return at once, as a worker has no work until the first client
    // is posted to it.
    std::vector<std::unique_ptr<asio::executor_work_guard<asio::io_context::executor_type>>> guards;
    for (auto& w : workers)
        guards.push_back(
            std::make_unique<asio::executor_work_guard<asio::io_context::executor_type>>(
                w->io.get_executor()));
    for (auto& w : workers)
        pool.emplace_back([&w, poll] {
            if (!poll) return static_cast<void>(w->io.run());
            while (!w->io.stopped()) w->io.poll();
        });

    // Connect in batches, so the listen backlog is not overrun.
    int total = rooms * perRoom;
    auto setupStart = Clock::now();
    for (int r = 0; r < rooms; ++r) {
        // A whole room goes to one worker, so creator and joiners share its maps without locks.
        // With 2 threads the even rooms go to the first and the odd ones to the second.
        auto& w = *workers[static_cast<size_t>(r % threads)];
        // Clients are made on the worker's own thread, which is already running and is the only
        // one to touch its lists.
        asio::post(w.io, [&w, r, perRoom] {
            for (int s = 0; s < perRoom; ++s) {
                auto c = std::make_shared<LoadClient>(w.io, w, r, s);
                w.clients.push_back(c);
                asio::co_spawn(
                    w.io, [c] { return c->Run(); }, asio::detached);
            }
        });
        if (r % 100 == 99) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Ends when all are in, at the first failure, or after 120 s.
    while (sh.inRoom < total && !sh.failed && Clock::now() - setupStart < std::chrono::seconds(120))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (sh.inRoom < total || sh.failed) {
        std::fprintf(stderr, "loadgen: only %d of %d clients reached their rooms\n",
                     sh.inRoom.load(), total);
        // The threads must be stopped and joined before the workers and sh, which they use, are
        // destroyed.
        for (auto& w : workers) w->io.stop();
        for (auto& t : pool) t.join();
        return 1;
    }
    std::fprintf(stderr, "loadgen: %d clients in %d rooms after %.1f s; sending for %.0f s\n",
                 total, rooms, std::chrono::duration<double>(Clock::now() - setupStart).count(),
                 seconds);
    sh.sending = true;
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    // Set before sending is cleared, so that a Sender which finds sending false after the run also
    // finds this true and ends.
    sh.measuring = true;  // the senders stop at their next tick
    sh.sending = false;
    // Read while all the clients are still connected, so it shows the server's memory under load.
    // For a host given any other way it stays -1 and prints as na.
    double rss = sh.host == "127.0.0.1" || sh.host == "localhost" ? LocalServerRssMb(sh.port) : -1;
    // The clients still read during this time, so calls on their way are counted as delivered and
    // not as lost.
    std::this_thread::sleep_for(std::chrono::duration<double>(drain));

    uint64_t sent = 0, delivered = 0;
    Histogram all;
    for (auto& w : workers) {
        // The counts and sockets belong to the worker's thread, so they are collected and closed
        // there. Waiting for each worker before the next also means that the sums are never
        // written by two threads at once.
        std::promise<void> p;
        asio::post(w->io, [&] {
            sent += w->sent;
            delivered += w->delivered;
            all.Merge(w->latency);
            for (auto& c : w->clients) {
                asio::error_code ec;
                c->socket.close(ec);
                // Closing the socket ends the pending read, and cancelling the timers wakes the
                // other coroutines.
                c->wake.cancel();
                c->timer.cancel();
                c->keep.cancel();
            }
            p.set_value();
        });
        p.get_future().wait();
    }
    for (auto& g : guards) g.reset();
    for (auto& w : workers) w->io.stop();
    for (auto& t : pool) t.join();

    // Each call should reach everyone else in the room: 100 calls with 5 clients per room make 400
    // receipts.
    uint64_t expected = sent * static_cast<uint64_t>(perRoom - 1);
    // The numbers are unsigned, so a surplus of receipts is shown as 0 lost and does not wrap
    // round.
    uint64_t lost = expected > delivered ? expected - delivered : 0;
    char rssText[32];
    if (rss >= 0)
        std::snprintf(rssText, sizeof rssText, "%.1f", rss);
    else
        std::snprintf(rssText, sizeof rssText, "na");
    std::printf("sent=%llu delivered=%llu lost=%llu p50_ms=%.2f p99_ms=%.2f server_rss_mb=%s\n",
                static_cast<unsigned long long>(sent), static_cast<unsigned long long>(delivered),
                static_cast<unsigned long long>(lost), all.Quantile(0.50), all.Quantile(0.99),
                rssText);
    return 0;
}

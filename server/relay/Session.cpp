#include "server/relay/Session.h"

#include <algorithm>

#include "server/relay/KeepAlive.h"
#include "server/relay/RelayServer.h"

#ifndef _WIN32
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <cerrno>
#endif

namespace tp::server {

namespace {
constexpr auto kFlushGrace =
    std::chrono::seconds(2);            // a closing peer gets this long to read its goodbye
constexpr size_t kKeepBuffer = 1024;    // write buffer capacity kept between writes
constexpr int kDirectSendBacklog = 32;  // frame batches waiting for the logic
// A closing peer whose goodbye is out is closed this long after the goodbye was queued.
constexpr auto kFlushedLinger = std::chrono::milliseconds(200);
// How often a queue that does not move is looked at, at most (a fraction of the stall timeout).
constexpr double kStallLooksPerTimeout = 4;

Session::Clock::duration Seconds(double s) {
    return std::chrono::duration_cast<Session::Clock::duration>(std::chrono::duration<double>(s));
}
double SecondsOf(Session::Clock::time_point t) {
    return std::chrono::duration<double>(t.time_since_epoch()).count();
}

// The receive low-water mark between frames of a client that sends keepalives.
constexpr int kKeepaliveWakeMark = static_cast<int>(proto::kKeepaliveWakeMark);

// A frame that is one lone Pong: the answer to a keepalive, which only shows the peer is there
// (its bytes already did). Dropped where it is read instead of going to the relay logic.
bool IsPong(std::string_view body) {
    constexpr char kPongTag = (3 << 3) | 2;  // ClientMessage.pong, length-delimited
    if (body.size() < 2 || body[0] != kPongTag) return false;
    const auto len = static_cast<unsigned char>(body[1]);
    if (len >= 0x80 || len + 2u != body.size()) return false;
    proto::Pong pong;
    return pong.ParseFromArray(body.data() + 2, static_cast<int>(len));
}

// A hello that says the client sends keepalive frames.
bool SaysKeepalives(std::string_view body) {
    constexpr char kHelloTag = (1 << 3) | 2;  // ClientMessage.hello, length-delimited
    if (body.empty() || body[0] != kHelloTag) return false;
    proto::ClientMessage m;
    return m.ParseFromArray(body.data(), static_cast<int>(body.size())) && m.has_hello() &&
           m.hello().protocol() >= proto::kKeepaliveProtocol;
}

const char* CauseName(proto::DisconnectCause c) {
    switch (c) {
        case proto::SERVER_SHUTDOWN:
            return "server shutdown";
        case proto::TIMEOUT:
            return "timeout";
        case proto::FRAME_TOO_LARGE:
            return "frame too large";
        case proto::MALFORMED:
            return "malformed";
        case proto::RATE_LIMIT:
            return "rate limit";
        case proto::TOO_MANY_CONNECTIONS:
            return "too many connections";
        case proto::SEND_OVERFLOW:
            return "send overflow";
        case proto::PROTOCOL:
            return "protocol";
        default:
            return "closed";
    }
}
}  // namespace

Session::Session(asio::ip::tcp::socket socket, RelayServer& server, uint64_t id,
                 std::string address)
    : socket_(std::move(socket)),
      server_(server),
      address_(std::move(address)),
      tokens_(server.config().rateBurst) {
    describe_ = address_;
    asio::error_code ec;
    auto ep = socket_.remote_endpoint(ec);
    if (!ec) describe_ += ":" + std::to_string(ep.port());
    describe_ += " #" + std::to_string(id);
    socket_.set_option(asio::ip::tcp::no_delay(true), ec);
    if (server.config().socketSendBuffer > 0)
        socket_.set_option(asio::socket_base::send_buffer_size(server.config().socketSendBuffer),
                           ec);
    auto now = Clock::now();
    lastReceived_ = now.time_since_epoch().count();
    lastRefill_ = now;
    lastProgress_ = lastReceived_.load();
    windowStart_ = now;
    lastPing_ = now;
}

Session::~Session() {
    server_.ReleaseSend(queued_);
}

void Session::Start() {
    client_ = server_.core().Attach(*this);
    server_.WakeBy(*this, Clock::now() + Seconds(server_.config().pingInterval));
    auto self = shared_from_this();
    asio::co_spawn(
        socket_.get_executor(), [self] { return self->Reader(); }, asio::detached);
}

Session::Queued Session::QueueFrame(std::string_view frame) {
    std::lock_guard lock(mutex_);
    if (socketClosed_) return Queued::Written;
#ifndef _WIN32
    if (server_.inlineLogic() && !writing_active_ && !writeQueued_) {
        // One thread serves everything: the frame waits for the end of the turn, when all of
        // the client's frames of the turn go out in one send (SendGathered).
        if (queued_ + frame.size() > QueueCap()) return Queued::TooLong;
        if (!server_.ReserveSend(frame.size())) return Queued::OverBudget;
        if (queued_ == 0) lastProgress_ = server_.now().time_since_epoch().count();
        out_.append(frame);
        queued_ += frame.size();
        queuedView_.store(queued_, std::memory_order_relaxed);
        if (!gathered_) {
            gathered_ = true;
            server_.Gather(shared_from_this());
        }
        return Queued::Queued;
    }
    if (!writing_active_ && !writeQueued_ && out_.empty() &&
        server_.logicBacklog() < kDirectSendBacklog) {
        // Nothing queued and the logic keeping up: write from this thread at once. This spares
        // the hop to the socket's thread and spreads the send cost, the relay's main one, over
        // both threads. A logic thread that falls behind leaves the writes to the socket's
        // thread, where frames queued meanwhile go out together.
        ssize_t n = ::send(socket_.native_handle(), frame.data(), frame.size(),
                           MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n == static_cast<ssize_t>(frame.size())) return Queued::Written;
        if (n < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                return Queued::Written;  // the reader sees the broken socket
            n = 0;
        }
        frame.remove_prefix(static_cast<size_t>(n));
    }
#endif
    if (queued_ + frame.size() > QueueCap()) return Queued::TooLong;
    if (!server_.ReserveSend(frame.size())) return Queued::OverBudget;
    if (queued_ == 0) {
        const auto now = Clock::now();
        lastProgress_ = now.time_since_epoch().count();
        // A queue that starts to fill is looked at within the stall timeout.
        server_.WakeBy(*this, now + Seconds(server_.config().sendStallTimeout));
    }
    out_.append(frame);
    queued_ += frame.size();
    queuedView_.store(queued_, std::memory_order_relaxed);
    if (writeQueued_) return Queued::Queued;
    writeQueued_ = true;
    auto self = shared_from_this();
    asio::post(socket_.get_executor(), [self] { self->Flush(); });
    return Queued::Queued;
}

void Session::SendGathered() {
    gathered_ = false;
#ifndef _WIN32
    std::lock_guard lock(mutex_);
    // A close queued its goodbye behind these frames, or a write is under way: they go out
    // with it, in order.
    if (socketClosed_ || writing_active_ || writeQueued_ || out_.empty()) return;
    ssize_t n =
        ::send(socket_.native_handle(), out_.data(), out_.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n < 0) {
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            // The reader sees the broken socket.
            ReleaseLocked(out_.size());
            out_.clear();
            return;
        }
        n = 0;
    }
    const auto sent = static_cast<size_t>(n);
    ReleaseLocked(sent);
    if (sent == out_.size()) {
        out_.clear();
        if (out_.capacity() > kKeepBuffer) std::string().swap(out_);
        return;
    }
    out_.erase(0, sent);
    const auto now = Clock::now();
    if (sent > 0) lastProgress_ = now.time_since_epoch().count();
    // The queue has to move within the stall timeout from here on.
    server_.WakeBy(*this, now + Seconds(server_.config().sendStallTimeout));
    writeQueued_ = true;
    auto self = shared_from_this();
    asio::post(socket_.get_executor(), [self] { self->Flush(); });
#endif
}

size_t Session::QueueCap() const {
    const auto& cfg = server_.config();
    // What the room sent this client over about a second, times the seconds it may lag.
    double recent = static_cast<double>(std::max(windowBytes_, lastWindowBytes_));
    auto cap = static_cast<size_t>(recent * cfg.sendQueueSeconds);
    return std::clamp(cap, cfg.minSendQueue, std::max(cfg.minSendQueue, cfg.maxSendQueue));
}

void Session::SendFrame(std::string_view frame) {
    if (finished_ || closing_ || peerGone_) return;
    RollWindow(server_.now());
    windowBytes_ += frame.size();
    Queued q = QueueFrame(frame);
    if (q == Queued::OverBudget) {
        // The longest queues go first, which may be this one.
        server_.MakeSendRoom(frame.size());
        if (closing_) return;
        q = QueueFrame(frame);
    }
    if (q == Queued::TooLong)
        return Close(proto::SEND_OVERFLOW, "the client does not read its messages");
    if (q == Queued::OverBudget)
        return Close(proto::SEND_OVERFLOW, "the server's send budget is spent");
}

void Session::ReleaseLocked(size_t bytes) {
    bytes = std::min(bytes, queued_);
    queued_ -= bytes;
    queuedView_.store(queued_, std::memory_order_relaxed);
    server_.ReleaseSend(bytes);
}

void Session::Flush() {
    std::lock_guard lock(mutex_);
    writeQueued_ = false;
    if (writing_active_ || out_.empty() || finished_) return;
    writing_.swap(out_);
    out_.clear();
    written_ = 0;
    writing_active_ = true;
    WriteSomeLocked();
}

void Session::WriteSomeLocked() {
    auto self = shared_from_this();
    // Piece by piece, so a client that reads slowly shows progress and is not taken for one
    // that has stopped reading.
    socket_.async_write_some(asio::buffer(writing_.data() + written_, writing_.size() - written_),
                             [self](asio::error_code ec, size_t n) { self->WriteDone(ec, n); });
}

void Session::WriteDone(asio::error_code ec, size_t n) {
    bool more = false;
    {
        std::lock_guard lock(mutex_);
        written_ += n;
        ReleaseLocked(n);
        if (n > 0) lastProgress_ = Clock::now().time_since_epoch().count();
        if (!ec && written_ < writing_.size()) return WriteSomeLocked();
        ReleaseLocked(writing_.size() - std::min(written_, writing_.size()));
        writing_.clear();
        written_ = 0;
        // A burst must not leave its buffer behind on every connection.
        if (writing_.capacity() > kKeepBuffer) std::string().swap(writing_);
        writing_active_ = false;
        more = !out_.empty();
    }
    if (ec) return;  // the reader sees the broken socket and finishes
    if (more) return Flush();
    if (closing_ && !finished_) {
        asio::error_code ignored;
        // The peer closes its side, or the sweep closes it after a short grace.
        socket_.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    }
}

void Session::Close(proto::DisconnectCause cause, const std::string& reason) {
    if (finished_ || closing_.exchange(true)) return;
    proto::ServerMessage bye;
    bye.mutable_disconnect()->set_cause(cause);
    bye.mutable_disconnect()->set_reason(reason);
    std::string frame;
    proto::AppendFrame(bye, frame);
    const bool stuck = cause == proto::SEND_OVERFLOW;
    {
        std::lock_guard lock(mutex_);
        if (stuck) {
            // A client that does not read gets no grace: its queue is freed now, the goodbye
            // goes out only if its socket has room, and the socket is closed at once. What is
            // being written leaves the budget now too: it is freed as soon as the I/O thread
            // aborts the write, and must not cost an honest client its place meanwhile.
            ReleaseLocked(queued_);
            std::string().swap(out_);
#ifndef _WIN32
            if (!socketClosed_ && !writing_active_)
                (void)::send(socket_.native_handle(), frame.data(), frame.size(),
                             MSG_DONTWAIT | MSG_NOSIGNAL);
#endif
        } else {
            out_ += frame;
            queued_ += frame.size();
            queuedView_.store(queued_, std::memory_order_relaxed);
            server_.ForceReserveSend(frame.size());
            writeQueued_ = true;
        }
    }
    closeStarted_ = Clock::now();
    server_.WakeBy(*this, closeStarted_ + kFlushedLinger);
    server_.Log("close " + describe_ + " (" + CauseName(cause) + ": " + reason + ")");
    if (stuck) server_.CountSlowReader();
    auto self = shared_from_this();
    // The logic leaves the client's room at once, but not from inside its own dispatch.
    asio::post(server_.io(), [self] { self->DetachOnLogic(); });
    if (stuck)
        asio::post(socket_.get_executor(), [self] { self->Finish(nullptr); });
    else
        asio::post(socket_.get_executor(), [self] { self->Flush(); });
}

void Session::CloseFromIo(proto::DisconnectCause cause, std::string reason) {
    auto self = shared_from_this();
    asio::post(server_.io(),
               [self, cause, reason = std::move(reason)] { self->Close(cause, reason); });
}

void Session::DetachOnLogic() {
    if (detached_) return;
    detached_ = true;
    if (client_) server_.core().Detach(client_);
    client_ = nullptr;
}

bool Session::TakeToken() {
    auto now = Clock::now();
    double dt = std::chrono::duration<double>(now - lastRefill_).count();
    lastRefill_ = now;
    const auto& cfg = server_.config();
    tokens_ = std::min(cfg.rateBurst, tokens_ + dt * cfg.rateLimit);
    if (tokens_ < 1.0) return false;
    tokens_ -= 1.0;
    return true;
}

asio::awaitable<void> Session::Reader() {
    auto self = shared_from_this();
    // A read that fills the small inbox goes on here, one buffer per I/O thread.
    thread_local std::vector<char> big(64 * 1024);
    constexpr int kReadsPerTurn = 16;  // then yield, so one flooding peer cannot starve the rest
    asio::error_code ec;
    socket_.non_blocking(true, ec);
    bool done = static_cast<bool>(ec);
    std::vector<std::string> posted;
    while (!done) {
        // A read, not a wait for readability: Asio keeps the descriptor registered (edge
        // triggered) and re-arms nothing, and a read that drained the socket waits for the next
        // edge without a read that ends in EAGAIN.
        size_t n = co_await socket_.async_read_some(asio::buffer(inbox_),
                                                    asio::redirect_error(asio::use_awaitable, ec));
        if (ec || finished_) break;
        TakeFrames(inbox_, n, posted);
        bool more = n == sizeof inbox_;
        for (int turn = 0; more && turn < kReadsPerTurn; ++turn) {
            n = socket_.read_some(asio::buffer(big), ec);
            if (ec == asio::error::would_block || ec == asio::error::try_again) {
                more = false;
                break;
            }
            if (ec) {
                done = true;
                break;
            }
            TakeFrames(big.data(), n, posted);
            more = n == big.size();
        }
        if (!posted.empty()) {
            server_.logicBacklogAdd(1);
            asio::post(server_.io(), [self, frames = std::move(posted)] {
                self->server_.logicBacklogAdd(-1);
                if (self->closing_ || !self->client_) return;
                for (auto& f : frames) {
                    self->server_.core().OnFrame(self->client_, f);
                    if (self->closing_) break;
                }
            });
            posted = {};
        }
        if (more && !done) co_await asio::post(socket_.get_executor(), asio::use_awaitable);
    }
    peerGone_ = true;
    // The socket is closed by its thread's reaper, a batch a turn: a mass disconnect then shares
    // the thread with the rooms that go on.
    server_.Reap(self);
}

void Session::Reaped() {
    Finish(closing_ ? nullptr : "closed by client");
}

void Session::AbortIfGone() {
    // The peer has closed: nothing more can reach it, so the socket goes with a reset instead
    // of an orderly close, which on loopback also runs the peer's side of the closing handshake
    // and its TIME_WAIT on this thread (several times the cost, per socket of a mass drop).
    if (!peerGone_ || closing_) return;
    asio::error_code ec;
    socket_.set_option(asio::socket_base::linger(true, 0), ec);
}

void Session::TakeFrames(const char* data, size_t n, std::vector<std::string>& posted) {
    lastReceived_ = Clock::now().time_since_epoch().count();
    if (closing_ || refused_) return;  // draining while the goodbye is flushed
    // With no I/O threads the socket is served on the logic thread: frames go to the logic
    // at once, with no copy and no post.
    const bool inlineLogic = server_.inlineLogic();
    reader_.Feed(data, n);
    std::string_view body;
    while (!refused_) {
        auto st = reader_.Next(body);
        if (st == proto::FrameReader::Status::NeedMore) break;
        if (st == proto::FrameReader::Status::TooLarge) {
            refused_ = true;
            CloseFromIo(proto::FRAME_TOO_LARGE,
                        "frame over " + std::to_string(proto::kMaxFrameBody) + " bytes");
            break;
        }
        if (!TakeToken()) {
            refused_ = true;
            CloseFromIo(proto::RATE_LIMIT,
                        "more than " +
                            std::to_string(static_cast<int>(server_.config().rateLimit)) +
                            " messages a second");
            break;
        }
        if (!keepaliveFrames_ && SaysKeepalives(body)) keepaliveFrames_ = true;
        if (body.empty() && keepaliveFrames_) {  // the bytes already showed the peer is there
            keepsItself_.store(true, std::memory_order_relaxed);
            continue;
        }
        if (IsPong(body)) continue;
        if (!inlineLogic) {
            posted.emplace_back(body);
        } else if (!closing_ && client_) {
            server_.core().OnFrame(client_, body);
        }
    }
    reader_.Compact();
    SetWakeMark();
}

void Session::SetWakeMark() {
#ifndef _WIN32
    const int want = keepaliveFrames_ && reader_.buffered() == 0 ? kKeepaliveWakeMark : 1;
    if (want == wakeMark_) return;
    asio::error_code ec;
    socket_.set_option(asio::socket_base::receive_low_watermark(want), ec);
    if (!ec) wakeMark_ = want;
#endif
}

Session::Clock::time_point Session::LastArrival(Clock::time_point now) {
#if defined(TCP_INFO) && !defined(_WIN32)
    tcp_info info{};
    socklen_t len = sizeof info;
    {
        std::lock_guard lock(mutex_);
        if (socketClosed_ ||
            ::getsockopt(socket_.native_handle(), IPPROTO_TCP, TCP_INFO, &info, &len) != 0)
            return {};
    }
    return now - std::chrono::milliseconds(info.tcpi_last_data_recv);
#else
    (void)now;
    return {};
#endif
}

double Session::StalledSince(Clock::time_point now) {
#ifdef SIOCOUTQ
    // The kernel wakes a writer only once much of a large send buffer has drained, so write
    // completions come seldom for a slow reader: bytes leaving the kernel's queue count too.
    int unsent = -1;
    {
        std::lock_guard lock(mutex_);
        if (!socketClosed_ && ::ioctl(socket_.native_handle(), SIOCOUTQ, &unsent) != 0) unsent = -1;
    }
    if (unsent >= 0 && unsent != lastUnsent_) {
        lastUnsent_ = unsent;
        lastProgress_ = now.time_since_epoch().count();
    }
#endif
    return std::chrono::duration<double>(now -
                                         Clock::time_point{Clock::duration(lastProgress_.load())})
        .count();
}

void Session::RollWindow(Clock::time_point now) {
    const auto age = now - windowStart_;
    if (age < std::chrono::seconds(1)) return;
    lastWindowBytes_ = age < std::chrono::seconds(2) ? windowBytes_ : 0;
    windowBytes_ = 0;
    windowStart_ = now;
}

Session::Clock::time_point Session::Check(Clock::time_point now) {
    constexpr auto kLater = std::chrono::hours(1);
    if (finished_) return now + kLater;  // the server forgets it shortly
    const auto& cfg = server_.config();
    if (closing_) {
        bool flushed;
        {
            std::lock_guard lock(mutex_);
            flushed = out_.empty() && !writing_active_;
        }
        if (now - closeStarted_ > kFlushGrace ||
            (flushed && now - closeStarted_ > kFlushedLinger)) {
            auto self = shared_from_this();
            asio::post(socket_.get_executor(), [self] { self->Finish(nullptr); });
            return now + kFlushGrace;
        }
        return std::min(closeStarted_ + kFlushGrace, now + kFlushedLinger / 2);
    }
    RollWindow(now);
    Clock::time_point next = now + kLater;
    if (queuedBytes() > 0) {
        const double stalled = StalledSince(now);
        if (stalled > cfg.sendStallTimeout) {
            Close(proto::SEND_OVERFLOW, "the client has read nothing for " +
                                            std::to_string(static_cast<int>(cfg.sendStallTimeout)) +
                                            " s");
            return now + kFlushedLinger;
        }
        next = now + Seconds(std::min(cfg.sendStallTimeout - stalled,
                                      cfg.sendStallTimeout / kStallLooksPerTimeout));
    }
    // Each session at its own time (the wheel's slots spread them): pings sent in batches on
    // a grid held the rooms that play up for the length of a batch of sends.
    const KeepAlive keepAlive{cfg.pingInterval, cfg.idleTimeout};
    const bool keepsItself = keepsItself_.load(std::memory_order_relaxed);
    Clock::time_point heard{Clock::duration(lastReceived_.load())};
    auto d = keepAlive.Decide(SecondsOf(now), SecondsOf(heard), SecondsOf(lastPing_), keepsItself);
    if (d.step != KeepAlive::Step::Wait) {
        // A keepalive below the wake-up mark is still unread: the kernel knows it came.
        const auto arrived = LastArrival(now);
        if (arrived > heard) {
            heard = arrived;
            // The socket's thread may have read something newer meanwhile.
            auto seen = lastReceived_.load();
            const auto at = arrived.time_since_epoch().count();
            while (seen < at && !lastReceived_.compare_exchange_weak(seen, at)) {
            }
            d = keepAlive.Decide(SecondsOf(now), SecondsOf(heard), SecondsOf(lastPing_),
                                 keepsItself);
        }
    }
    if (d.step == KeepAlive::Step::Drop) {
        Close(proto::TIMEOUT,
              "no data for " + std::to_string(static_cast<int>(cfg.idleTimeout)) + " s");
        return now + kFlushedLinger;
    }
    if (d.step == KeepAlive::Step::Ping) {
        lastPing_ = now;
        proto::ServerMessage p;
        p.mutable_ping()->set_stamp(static_cast<uint64_t>(now.time_since_epoch().count()));
        std::string frame;
        proto::AppendFrame(p, frame);
        SendFrame(frame);
    }
    return std::min(next, Clock::time_point{} + Seconds(d.next));
}

void Session::Finish(const char* why) {
    if (finished_.exchange(true)) return;
    if (why) server_.Log("close " + describe_ + " (" + why + ")");
    {
        // Under the lock: the logic thread writes to the descriptor directly, and must never
        // write to a closed one, whose number may already belong to another connection.
        std::lock_guard lock(mutex_);
        socketClosed_ = true;
        AbortIfGone();
        asio::error_code ec;
        socket_.close(ec);
        // What is being written is released when the aborted write completes.
        ReleaseLocked(out_.size());
        std::string().swap(out_);
    }
    server_.Leave(shared_from_this());
}

void Session::Left() {
    DetachOnLogic();
    server_.Forget(this);
}

}  // namespace tp::server

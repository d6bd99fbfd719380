#include "server/relay/Session.h"

#include "server/relay/RelayServer.h"

namespace tp::server {

namespace {
constexpr auto kFlushGrace = std::chrono::seconds(2);  // a closing peer gets this long to read its goodbye

const char* CauseName(proto::DisconnectCause c) {
    switch (c) {
        case proto::SERVER_SHUTDOWN: return "server shutdown";
        case proto::TIMEOUT: return "timeout";
        case proto::FRAME_TOO_LARGE: return "frame too large";
        case proto::MALFORMED: return "malformed";
        case proto::RATE_LIMIT: return "rate limit";
        case proto::TOO_MANY_CONNECTIONS: return "too many connections";
        case proto::SEND_OVERFLOW: return "send overflow";
        case proto::PROTOCOL: return "protocol";
        default: return "closed";
    }
}
}  // namespace

Session::Session(asio::ip::tcp::socket socket, RelayServer& server, uint64_t id, std::string address)
    : socket_(std::move(socket)),
      server_(server),
      address_(std::move(address)),
      wake_(socket_.get_executor()),
      watchdog_(socket_.get_executor()),
      tokens_(server.config().rateBurst) {
    describe_ = address_;
    asio::error_code ec;
    auto ep = socket_.remote_endpoint(ec);
    if (!ec) describe_ += ":" + std::to_string(ep.port());
    describe_ += " #" + std::to_string(id);
    socket_.set_option(asio::ip::tcp::no_delay(true), ec);
    lastReceived_ = lastPing_ = lastRefill_ = Clock::now();
}

Session::~Session() = default;

void Session::Start() {
    client_ = server_.core().Attach(*this);
    wake_.expires_at(Clock::time_point::max());
    auto self = shared_from_this();
    asio::co_spawn(socket_.get_executor(), [self] { return self->Reader(); }, asio::detached);
    asio::co_spawn(socket_.get_executor(), [self] { return self->Writer(); }, asio::detached);
    asio::co_spawn(socket_.get_executor(), [self] { return self->Watchdog(); }, asio::detached);
}

void Session::SendFrame(std::string_view frame) {
    if (finished_ || closing_) return;
    if (out_.size() + writing_.size() + frame.size() > server_.config().maxSendQueue) {
        Close(proto::SEND_OVERFLOW, "the client does not read its messages");
        return;
    }
    out_.append(frame);
    wake_.cancel_one();
}

void Session::Close(proto::DisconnectCause cause, const std::string& reason) {
    if (finished_ || closing_) return;
    proto::ServerMessage bye;
    bye.mutable_disconnect()->set_cause(cause);
    bye.mutable_disconnect()->set_reason(reason);
    proto::AppendFrame(bye, out_);
    closing_ = true;
    closeStarted_ = Clock::now();
    server_.Log("close " + describe_ + " (" + CauseName(cause) + ": " + reason + ")");
    // The logic leaves the client's room at once, but not from inside its own dispatch.
    auto self = shared_from_this();
    asio::post(socket_.get_executor(), [self] {
        if (self->client_) self->server_.core().Detach(self->client_);
        self->client_ = nullptr;
    });
    wake_.cancel_one();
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
    char buf[16 * 1024];
    for (;;) {
        asio::error_code ec;
        size_t n = co_await socket_.async_read_some(asio::buffer(buf), asio::redirect_error(asio::use_awaitable, ec));
        if (ec || finished_) break;
        lastReceived_ = Clock::now();
        if (closing_) continue;  // draining while the goodbye is flushed
        reader_.Feed(buf, n);
        std::string_view body;
        while (!closing_) {
            auto st = reader_.Next(body);
            if (st == proto::FrameReader::Status::NeedMore) break;
            if (st == proto::FrameReader::Status::TooLarge) {
                Close(proto::FRAME_TOO_LARGE, "frame over " + std::to_string(proto::kMaxFrameBody) + " bytes");
                break;
            }
            if (!TakeToken()) {
                Close(proto::RATE_LIMIT, "more than " + std::to_string(static_cast<int>(server_.config().rateLimit)) +
                                             " messages a second");
                break;
            }
            if (client_) server_.core().OnFrame(client_, body);
        }
    }
    Finish(closing_ ? nullptr : "closed by client");
}

asio::awaitable<void> Session::Writer() {
    for (;;) {
        if (out_.empty()) {
            if (closing_ || finished_) break;
            asio::error_code ec;
            wake_.expires_at(Clock::time_point::max());
            co_await wake_.async_wait(asio::redirect_error(asio::use_awaitable, ec));
            continue;
        }
        writing_.swap(out_);
        out_.clear();
        asio::error_code ec;
        co_await asio::async_write(socket_, asio::buffer(writing_), asio::redirect_error(asio::use_awaitable, ec));
        writing_.clear();
        if (ec) break;
    }
    if (closing_ && !finished_) {
        asio::error_code ec;
        socket_.shutdown(asio::ip::tcp::socket::shutdown_send, ec);
        // Wait briefly for the peer to close its side, so the goodbye is not lost to a reset.
        watchdog_.cancel();
    } else {
        Finish(nullptr);
    }
}

asio::awaitable<void> Session::Watchdog() {
    const auto& cfg = server_.config();
    auto idle = std::chrono::duration<double>(cfg.idleTimeout);
    auto ping = std::chrono::duration<double>(cfg.pingInterval);
    auto step = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(std::min({cfg.pingInterval, cfg.idleTimeout / 4, 1.0})));
    while (!finished_) {
        asio::error_code ec;
        watchdog_.expires_after(closing_ ? std::chrono::milliseconds(100) : step);
        co_await watchdog_.async_wait(asio::redirect_error(asio::use_awaitable, ec));
        if (finished_) break;
        auto now = Clock::now();
        if (closing_) {
            if (now - closeStarted_ > kFlushGrace || (out_.empty() && writing_.empty() && now - closeStarted_ > std::chrono::milliseconds(200)))
                Finish(nullptr);
            continue;
        }
        if (now - lastReceived_ > idle) {
            Close(proto::TIMEOUT, "no data for " + std::to_string(static_cast<int>(cfg.idleTimeout)) + " s");
            continue;
        }
        if (now - lastPing_ >= ping) {
            lastPing_ = now;
            proto::ServerMessage p;
            p.mutable_ping()->set_stamp(static_cast<uint64_t>(now.time_since_epoch().count()));
            std::string frame;
            proto::AppendFrame(p, frame);
            SendFrame(frame);
        }
    }
}

void Session::Abort() {
    finished_ = true;
    client_ = nullptr;
    asio::error_code ec;
    socket_.close(ec);
    wake_.cancel();
    watchdog_.cancel();
}

void Session::Finish(const char* why) {
    if (finished_) return;
    finished_ = true;
    if (why) server_.Log("close " + describe_ + " (" + why + ")");
    asio::error_code ec;
    socket_.close(ec);
    wake_.cancel();
    watchdog_.cancel();
    if (client_) server_.core().Detach(client_);
    client_ = nullptr;
    server_.Forget(this);
}

}  // namespace tp::server

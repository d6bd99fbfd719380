/*
 * Runs one TCP connection as coroutines on the network thread. Run resolves the host and connects,
 * then starts Writer and Watchdog and goes on as Reader. Reader turns bytes into messages for the
 * Inbox, Writer sends what gathers in out_, and Watchdog sends keepalives and pings and gives up
 * on a silent server. They share out_, the timestamps and done_ without a lock, so outside calls
 * must also come through the network thread. Once done_ is set, each coroutine ends when it next
 * resumes and checks it.
 */
#include "platform/net/Connection.h"

#include <algorithm>

#if defined(__linux__)
#include <netinet/in.h>
#include <netinet/tcp.h>
#endif

namespace tp::net {

namespace {
std::chrono::steady_clock::duration Seconds(double s) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(s));
}
}  // namespace

// Opens nothing yet. A shared_ptr must own the object before Start, which calls shared_from_this.
Connection::Connection(asio::io_context& io, std::shared_ptr<Inbox> inbox, uint64_t generation,
                       const Keepalive& keepalive)
    : socket_(io),
      wake_(io),
      watchdog_(io),
      inbox_(std::move(inbox)),
      generation_(generation),
      quiet_(Seconds(keepalive.quiet)),
      idle_(Seconds(keepalive.timeout)),
      serverQuiet_(Seconds(keepalive.serverQuiet)) {}

void Connection::Start(std::string host, int port, std::string helloFrame) {
    // The hello is buffered before Writer exists, so frames passed to Write during the connect
    // line up behind it.
    out_ = std::move(helloFrame);
    auto self = shared_from_this();
    // The lambda's self keeps the connection alive while the coroutine runs, even if the main
    // thread drops its pointer.
    asio::co_spawn(
        socket_.get_executor(), [self, host, port] { return self->Run(host, port); },
        asio::detached);
}

void Connection::Write(std::string frame) {
    if (done_) return;
    out_.append(frame);
    lastWritten_ = Clock::now();
    // Ends Writer's wait if it is asleep. If it is in the middle of a send, it finds the new bytes
    // when it comes round.
    wake_.cancel_one();
}

void Connection::Close() {
    done_ = true;
    asio::error_code ec;
    socket_.close(ec);
    wake_.cancel();
    watchdog_.cancel();
}

void Connection::Fail(DisconnectCause cause, std::string reason) {
    // The end is reported once: the first cause wins, and after Close nothing is reported. Reader
    // and Watchdog can therefore both call this.
    if (done_) return;
    Close();
    Inbound in;
    in.generation = generation_;
    in.kind = Inbound::Kind::Closed;
    in.cause = cause;
    in.reason = std::move(reason);
    inbox_->Push(std::move(in));
}

asio::awaitable<void> Connection::Run(std::string host, int port) {
    asio::error_code ec;
    asio::ip::tcp::resolver resolver(socket_.get_executor());
    auto results = co_await resolver.async_resolve(host, std::to_string(port),
                                                   asio::redirect_error(asio::use_awaitable, ec));
    // Closing the socket does not stop a running resolve, so a Close during it is noticed here.
    if (done_) co_return;
    if (ec) {
        Fail(DisconnectCause::FailedToConnect, "cannot resolve " + host + ": " + ec.message());
        co_return;
    }
    // The connect attempt is bounded by the idle timeout, so an unreachable host fails in time.
    watchdog_.expires_after(idle_);
    auto self = shared_from_this();
    watchdog_.async_wait([self](asio::error_code e) {
        // The timer may already have expired, with this handler queued, when the cancel below
        // comes; e is then clear. connected_ catches that case, as nothing suspends between the
        // cancel and setting it.
        if (!e && !self->connected_)
            self->Fail(DisconnectCause::FailedToConnect, "connect timed out");
    });
    co_await asio::async_connect(socket_, results, asio::redirect_error(asio::use_awaitable, ec));
    // After a timeout Fail has already closed the socket and told the main thread, so the aborted
    // connect ends in silence.
    if (done_) co_return;
    watchdog_.cancel();
    if (ec) {
        Fail(DisconnectCause::FailedToConnect,
             "cannot connect to " + host + ":" + std::to_string(port) + ": " + ec.message());
        co_return;
    }
    connected_ = true;
    socket_.set_option(asio::ip::tcp::no_delay(true), ec);
#if defined(__linux__) && defined(TCP_USER_TIMEOUT)
    {
        // Bytes the server's side has not acknowledged for this long: the network or the host
        // has gone. With a keepalive every `quiet` seconds, that is about when the server drops
        // this client for silence.
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(idle_ - quiet_);
        // Zero would mean the system default, and a negative difference would become a huge
        // unsigned number, hence the floor of 100 ms. With a timeout of 20 s and quiet of 5 s the
        // limit is 15000 ms.
        const unsigned int limit = static_cast<unsigned int>(std::max<int64_t>(ms.count(), 100));
        ::setsockopt(socket_.native_handle(), IPPROTO_TCP, TCP_USER_TIMEOUT, &limit, sizeof limit);
    }
#endif
    // Both start now, or Watchdog would measure the silence from the clock's epoch.
    lastReceived_ = lastWritten_ = Clock::now();
    asio::co_spawn(
        socket_.get_executor(), [self] { return self->Writer(); }, asio::detached);
    asio::co_spawn(
        socket_.get_executor(), [self] { return self->Watchdog(); }, asio::detached);
    co_await Reader();
}

asio::awaitable<void> Connection::Reader() {
    char buf[16 * 1024];
    for (;;) {
        asio::error_code ec;
        size_t n = co_await socket_.async_read_some(asio::buffer(buf),
                                                    asio::redirect_error(asio::use_awaitable, ec));
        if (done_) co_return;
        if (ec) {
            // A disconnect message received earlier gives the server's own cause; without one
            // there is just the socket error to tell.
            if (sawGoodbye_)
                Fail(byeCause_, byeReason_);
            else
                Fail(DisconnectCause::ClosedByServer,
                     "connection closed by the server (" + ec.message() + ")");
            co_return;
        }
        lastReceived_ = Clock::now();
        // Any bytes count as a sign of life, not just the pong.
        asked_ = false;
        reader_.Feed(buf, n);
        std::string_view body;
        for (;;) {
            auto st = reader_.Next(body);
            if (st == proto::FrameReader::Status::NeedMore) break;
            if (st == proto::FrameReader::Status::TooLarge) {
                Fail(DisconnectCause::ClosedByServer, "frame from the server over the size cap");
                co_return;
            }
            Inbound in;
            in.generation = generation_;
            if (!in.message.ParseFromArray(body.data(), static_cast<int>(body.size()))) {
                Fail(DisconnectCause::ClosedByServer, "malformed message from the server");
                co_return;
            }
            // Answered on this thread, so a main thread busy with a long frame does not delay the
            // pong.
            if (in.message.has_ping()) {
                proto::ClientMessage pong;
                pong.mutable_pong()->set_stamp(in.message.ping().stamp());
                AppendOwn(pong);
                lastWritten_ = lastReceived_;
                wake_.cancel_one();
                continue;
            }
            if (in.message.has_pong()) continue;
            if (in.message.has_welcome())
                // An older node answers an empty frame with an error: it keeps this client
                // alive by its own pings instead.
                keepalives_ = in.message.welcome().protocol() >= proto::kKeepaliveProtocol;
            // Just remembered here: the main thread hears of it when the socket closes, after the
            // messages queued before it.
            if (in.message.has_disconnect()) {
                sawGoodbye_ = true;
                byeCause_ = in.message.disconnect().cause() == proto::TIMEOUT
                                ? DisconnectCause::Timeout
                                : DisconnectCause::ClosedByServer;
                byeReason_ = in.message.disconnect().reason();
                continue;
            }
            inbox_->Push(std::move(in));
        }
    }
}

asio::awaitable<void> Connection::Writer() {
    auto self = shared_from_this();
    while (!done_) {
        if (out_.empty()) {
            asio::error_code ec;
            // No deadline: a cancel ends this wait, and the loop then looks again at done_ and
            // out_.
            wake_.expires_at(Clock::time_point::max());
            co_await wake_.async_wait(asio::redirect_error(asio::use_awaitable, ec));
            continue;
        }
        // async_write needs its buffer left alone until it ends, so it gets writing_ while new
        // frames gather in out_ and leave together in the next send.
        writing_.swap(out_);
        out_.clear();
        asio::error_code ec;
        co_await asio::async_write(socket_, asio::buffer(writing_),
                                   asio::redirect_error(asio::use_awaitable, ec));
        writing_.clear();
        if (ec) {
            // The reader reports the close with the server's reason when there is one.
            co_return;
        }
    }
}

void Connection::AppendOwn(const proto::ClientMessage& msg) {
    if (keepalives_)
        proto::AppendWakingFrame(msg, out_);
    else
        proto::AppendFrame(msg, out_);
}

asio::awaitable<void> Connection::Watchdog() {
    while (!done_) {
        const auto now = Clock::now();
        // With serverQuiet_ at 30 s and idle_ at 10 s, the server is pinged after 30 s of silence
        // and given up after 40 s.
        const auto gone = lastReceived_ + serverQuiet_ + idle_;
        if (now > gone) {
            Fail(DisconnectCause::Timeout,
                 "no data from the server for " +
                     std::to_string(
                         std::chrono::duration_cast<std::chrono::seconds>(serverQuiet_ + idle_)
                             .count()) +
                     " s");
            co_return;
        }
        if (!asked_ && now - lastReceived_ >= serverQuiet_) {
            // The server has been quiet for long: is it still there? Its answer says so.
            asked_ = true;
            proto::ClientMessage ping;
            ping.mutable_ping()->set_stamp(static_cast<uint64_t>(now.time_since_epoch().count()));
            AppendOwn(ping);
            lastWritten_ = now;
            wake_.cancel_one();
        } else if (keepalives_ && now - lastWritten_ >= quiet_) {
            // Only a client that has said nothing for a while: what it sends shows it is there.
            out_.append(proto::kKeepaliveFrame);
            lastWritten_ = now;
            wake_.cancel_one();
        }
        // Once asked, the next thing due is the verdict, 1 ms past gone because the test above is
        // strict. New data does not wake this loop; it works out a later time when it next wakes.
        const auto answerDue =
            asked_ ? gone + std::chrono::milliseconds(1) : lastReceived_ + serverQuiet_;
        auto next = keepalives_ ? std::min(lastWritten_ + quiet_, answerDue) : answerDue;
        asio::error_code ec;
        // Kept at least 1 ms ahead, so a due time already past cannot make the loop spin.
        watchdog_.expires_at(std::max(next, now + std::chrono::milliseconds(1)));
        co_await watchdog_.async_wait(asio::redirect_error(asio::use_awaitable, ec));
    }
}

}  // namespace tp::net

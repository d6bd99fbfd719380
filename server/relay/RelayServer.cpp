/*
 * Runs the relay's network side around RelayCore: it listens, hands accepted sockets to sessions,
 * and drives the core from one logic thread that runs io_. With I/O workers configured, sockets
 * are spread over their contexts, while accepting, ticks, deadlines and session bookkeeping stay
 * on io_. Other threads reach the logic by posting to io_ or through atomics and the locked
 * leaving list. Start opens the port, builds the directory and core, then starts the threads; Stop
 * says goodbye to the sessions within a grace period, joins the logic thread first and the workers
 * after it.
 */
#include "server/relay/RelayServer.h"

#include <sys/socket.h>

#include <algorithm>
#include <cstdio>
#include <future>
#include <stdexcept>

#include "server/relay/ProtobufLog.h"
#include "server/relay/Session.h"

namespace tp::server {

namespace {
// The timer wheel's granule and span (12.8 s: an idle timeout's deadline fits in one turn).
constexpr auto kTimerGranule = std::chrono::milliseconds(25);
constexpr size_t kTimerSlots = 512;
// Gone peers whose sockets are closed, and closed sessions forgotten, in one turn of the logic
// thread (each close costs the kernel a few microseconds).
constexpr size_t kReapPerTurn = 64;
// Handlers one turn runs at most, and the time it takes at most, before its gathered writes go
// out: a node that never runs dry still sends, and a turn of costly work (a mass drop's
// closes) holds no frame back for long.
constexpr int kHandlersPerTurn = 256;
constexpr auto kTurnTime = std::chrono::microseconds(500);
}  // namespace

// The wheel counts in raw steady_clock ticks, the same unit WakeBy and TimerLoop pass to it, so
// the granule is converted from milliseconds here.
RelayServer::RelayServer(RelayConfig config)
    : config_(std::move(config)),
      log_("relay[" + config_.nodeId + "]: "),
      acceptor_(io_),
      wheel_(std::chrono::duration_cast<std::chrono::steady_clock::duration>(kTimerGranule).count(),
             kTimerSlots, std::chrono::steady_clock::now().time_since_epoch().count()),
      now_(std::chrono::steady_clock::now()),
      perAddress_(config_.maxConnectionsPerAddress, config_.unlimitedAddresses) {}

RelayServer::~RelayServer() {
    // Destroying a std::thread that is still joinable ends the process, so the threads are joined
    // here if the owner did not call Stop.
    Stop();
}

void RelayServer::Log(const std::string& line) const {
    // Errors told through here, such as the core's internal ones and failed list pushes, are
    // silent too when logConnections is off.
    if (config_.logConnections) log_.Line(line);
}

// Adds first and takes back on failure, so two threads can never both fit into the same last
// bytes. With a budget of 100 and 90 queued, asking for 20 gives 110, goes back to 90 and returns
// false. Each success must be matched by a ReleaseSend of the same size.
bool RelayServer::ReserveSend(size_t bytes) {
    auto n = static_cast<int64_t>(bytes);
    int64_t now = sendQueued_.fetch_add(n, std::memory_order_relaxed) + n;
    if (now > static_cast<int64_t>(config_.sendBudget)) {
        sendQueued_.fetch_sub(n, std::memory_order_relaxed);
        return false;
    }
    int64_t peak = sendPeak_.load(std::memory_order_relaxed);
    // A failed exchange reloads peak, so the loop ends once this value is stored or another thread
    // has stored one at least as high.
    while (now > peak && !sendPeak_.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
    return true;
}

// Counts bytes that must be queued whatever the budget says; the total may pass the budget, and
// the recorded peak is not raised.
void RelayServer::ForceReserveSend(size_t bytes) {
    sendQueued_.fetch_add(static_cast<int64_t>(bytes), std::memory_order_relaxed);
}

void RelayServer::ReleaseSend(size_t bytes) {
    sendQueued_.fetch_sub(static_cast<int64_t>(bytes), std::memory_order_relaxed);
}

// Closes the sessions with the longest queues, one after another, until the bytes would fit. It
// promises nothing: it gives up when no queue is left to free, so the caller still has to reserve.
// It walks sessions_ without a lock and so belongs on the logic thread.
void RelayServer::MakeSendRoom(size_t bytes) {
    auto budget = static_cast<int64_t>(config_.sendBudget);
    // Rare (the budget is spent only when many clients stop reading), so a scan will do.
    while (sendQueued_.load(std::memory_order_relaxed) + static_cast<int64_t>(bytes) > budget) {
        Session* longest = nullptr;
        for (auto& s : sessions_)
            if (!longest || s->queuedBytes() > longest->queuedBytes()) longest = s.get();
        if (!longest || longest->queuedBytes() == 0) return;
        longest->Close(proto::SEND_OVERFLOW, "the server's send budget is spent");
        if (longest->queuedBytes() > 0) return;  // closing already, with its goodbye queued
    }
}

// Reads atomics rather than sessions_, which belongs to the logic thread. The values are loaded
// one by one and need not describe the same instant.
RelayStats RelayServer::stats() const {
    RelayStats s;
    s.sessions = sessionCount_.load(std::memory_order_relaxed);
    // The counter is signed; a negative value cast to unsigned would show as an enormous queue, so
    // it is held at zero.
    s.sendQueuedBytes =
        static_cast<uint64_t>(std::max<int64_t>(0, sendQueued_.load(std::memory_order_relaxed)));
    s.sendQueuedPeak = static_cast<uint64_t>(sendPeak_.load(std::memory_order_relaxed));
    s.slowReadersDropped = slowReaders_.load(std::memory_order_relaxed);
    s.connectionsRefused = refused_.load(std::memory_order_relaxed);
    s.logLinesLeftOut = log_.leftOut();
    return s;
}

void RelayServer::Start() {
    // Stop leaves workers_ filled, so a server that had I/O workers does not start a second time;
    // one without them can.
    if (running_ || !workers_.empty()) return;
    RouteProtobufLog();
    asio::ip::tcp::endpoint ep(asio::ip::make_address(config_.host),
                               static_cast<unsigned short>(config_.port));
    asio::error_code ec;
    acceptor_.open(ep.protocol(), ec);
    // Each step runs only if the one before succeeded, so ec keeps the first error for the message
    // below.
    if (!ec) acceptor_.set_option(asio::ip::tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor_.bind(ep, ec);
    if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        asio::error_code ignored;
        acceptor_.close(ignored);
        throw std::runtime_error("relay: cannot listen on " + config_.host + ":" +
                                 std::to_string(config_.port) + ": " + ec.message());
    }
    // With port 0 the system picks one, so the real port is read back. This comes before the core
    // is built, since the core is given config_ with the advertised address filled in.
    port_ = acceptor_.local_endpoint().port();
    if (config_.advertise.empty()) config_.advertise = "127.0.0.1:" + std::to_string(port_);

    std::unique_ptr<Directory> dir;
    if (config_.directory.rfind("redis://", 0) == 0) {
        RedisDirectorySetup setup;
        setup.url = config_.directory;
        setup.nodeId = config_.nodeId;
        // Lets the directory hand its work to the logic thread, the only one allowed to call into
        // the core.
        setup.post = [this](std::function<void()> task) { asio::post(io_, std::move(task)); };
        // Outages are an operator's business even when connections are not logged.
        setup.log = [id = config_.nodeId](const std::string& line) {
            std::fprintf(stderr, "relay[%s]: %s\n", id.c_str(), line.c_str());
        };
        setup.nodeTtlSeconds = config_.directoryNodeTtl;
        setup.pollSeconds = std::max(0.02, config_.lobbyPushInterval);
        // Nothing but the acceptor is open yet, so closing it is enough to let a later Start try
        // again after a failure.
        try {
            dir = MakeRedisDirectory(std::move(setup));
        } catch (...) {
            asio::error_code ignored;
            acceptor_.close(ignored);
            throw;
        }
    } else {
        dir = MakeMemoryDirectory();
    }
    core_ = std::make_unique<RelayCore>(config_, std::move(dir));
    core_->SetLog([this](const std::string& line) { Log(line); });

    for (int i = 0; i < config_.ioThreads; ++i) {
        auto w = std::make_unique<IoWorker>();
        // Without the guard run() would return at once, as the context has no sockets yet.
        w->work = std::make_unique<asio::executor_work_guard<asio::io_context::executor_type>>(
            w->io.get_executor());
        auto* raw = w.get();
        w->thread = std::thread([raw] { raw->io.run(); });
        workers_.push_back(std::move(w));
    }
    running_ = true;
    stopping_ = false;
    // After an earlier Stop the context is still marked stopped, and run() would return
    // immediately without this.
    io_.restart();
    work_ = std::make_unique<asio::executor_work_guard<asio::io_context::executor_type>>(
        io_.get_executor());
    asio::co_spawn(io_, AcceptLoop(), asio::detached);
    asio::co_spawn(io_, TickLoop(), asio::detached);
    asio::co_spawn(io_, TimerLoop(), asio::detached);
    // Gives Health a fresh beat to measure from until the first tick comes.
    Beat();
    thread_ = std::thread([this] { RunLogic(); });
    Log("listening on " + config_.host + ":" + std::to_string(port_) + " (directory " +
        config_.directory + ")");
}

// Runs on the logic thread, so the send must not block: a full socket buffer costs the client its
// goodbye, not the server its time. MSG_NOSIGNAL keeps a peer that has already gone from raising
// SIGPIPE.
void RelayServer::RefuseAtDoor(int fd, const std::string& address) {
    // No session, no room in the logic: a goodbye if the socket takes it, and closed.
    proto::ServerMessage bye;
    bye.mutable_disconnect()->set_cause(proto::TOO_MANY_CONNECTIONS);
    bye.mutable_disconnect()->set_reason("more than " +
                                         std::to_string(config_.maxConnectionsPerAddress) +
                                         " connections from " + address);
    std::string frame;
    proto::AppendFrame(bye, frame);
    refused_.fetch_add(1, std::memory_order_relaxed);
    (void)::send(fd, frame.data(), frame.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    ::shutdown(fd, SHUT_WR);
    Log("refused " + address + " (too many connections)");
}

void RelayServer::RunLogic() {
    // A handler that throws loses its own work only: the loop goes on until Stop.
    for (;;) {
        try {
            if (inlineLogic())
                RunTurns();
            else
                io_.run();
            // A normal return means io_ was stopped. After an exception asio allows run to be
            // called again without a restart, and handlers still queued are kept.
            return;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "relay[%s]: a handler failed: %s\n", config_.nodeId.c_str(),
                         e.what());
        } catch (...) {
            std::fprintf(stderr, "relay[%s]: a handler failed\n", config_.nodeId.c_str());
        }
    }
}

void RelayServer::RunTurns() {
    for (;;) {
        // What a handler left gathered goes out even when the next one throws.
        SendGathered();
        // A turn: what is ready now (the first handler waits for something to be).
        if (io_.run_one() == 0) return;  // stopped
        // The clock starts after the first handler, so neither the idle wait nor that handler's
        // own work counts against the turn.
        const auto end = std::chrono::steady_clock::now() + kTurnTime;
        // Starts at 1 because run_one has already served one handler. The time is checked between
        // handlers, so one long handler can still overrun the turn.
        for (int n = 1; n < kHandlersPerTurn && io_.poll_one() > 0; ++n)
            if (std::chrono::steady_clock::now() > end) break;
    }
}

void RelayServer::SendGathered() {
    // By index: a send never gathers more, but the list must not be walked while it grows.
    for (size_t i = 0; i < gathered_.size(); ++i) gathered_[i]->SendGathered();
    gathered_.clear();
}

void RelayServer::Beat() {
    lastBeat_.store(std::chrono::steady_clock::now().time_since_epoch().count(),
                    std::memory_order_relaxed);
}

// May be asked from another thread: a stalled logic thread cannot answer for itself, so its age is
// judged by the last beat it stored. Beats come with the ticks, so even a healthy age grows up to
// about one lobbyPushInterval.
RelayHealth RelayServer::Health() const {
    RelayHealth h;
    if (!running_) return h;
    const std::chrono::steady_clock::time_point beat{
        std::chrono::steady_clock::duration(lastBeat_.load(std::memory_order_relaxed))};
    h.logicBeatAge = std::chrono::duration<double>(std::chrono::steady_clock::now() - beat).count();
    h.logicAlive = h.logicBeatAge < kLogicStalledAfter;
    if (core_) h.directory = core_->directory().Health();
    return h;
}

asio::awaitable<void> RelayServer::AcceptLoop() {
    while (!stopping_) {
        asio::error_code ec;
        // Takes the workers in turn. The socket is bound to the chosen worker's context, while
        // this coroutine goes on running on io_.
        asio::io_context& home =
            workers_.empty() ? io_ : workers_[nextWorker_++ % workers_.size()]->io;
        auto socket =
            co_await acceptor_.async_accept(home, asio::redirect_error(asio::use_awaitable, ec));
        if (ec) {
            if (stopping_ || ec == asio::error::operation_aborted) break;
            // Out of descriptors and the like: back off briefly rather than spin.
            asio::steady_timer t(io_, std::chrono::milliseconds(50));
            co_await t.async_wait(asio::redirect_error(asio::use_awaitable, ec));
            continue;
        }
        auto remote = socket.remote_endpoint(ec);
        // The peer can be gone before its address is read; no slot has been taken yet, so there is
        // nothing to give back.
        if (ec) continue;
        std::string address = guard::AddressLimit::Canonical(remote.address().to_string());
        // A slot taken here is given back by Forget, once the session leaves sessions_.
        if (!perAddress_.TryAcquire(address)) {
            RefuseAtDoor(socket.native_handle(), address);
            socket.close(ec);
            continue;
        }
        auto session = std::make_shared<Session>(std::move(socket), *this, nextId_++, address);
        // Inserted before Start, because WakeBy ignores a session that is not in the set and its
        // first deadline would be lost.
        sessions_.Insert(session);
        sessionCount_.store(sessions_.size(), std::memory_order_relaxed);
        Log("connect " + session->Describe());
        session->Start();
    }
}

asio::awaitable<void> RelayServer::TickLoop() {
    asio::steady_timer timer(io_);
    auto start = std::chrono::steady_clock::now();
    auto step = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(std::max(0.01, config_.lobbyPushInterval)));
    while (!stopping_) {
        // Set anew after each tick, so the time a tick takes adds to the period and late ticks do
        // not pile up.
        timer.expires_after(step);
        asio::error_code ec;
        co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, ec));
        if (stopping_) break;
        auto now = std::chrono::steady_clock::now();
        Beat();
        // An exception leaving the coroutine would end it, and with it the list pushes and the
        // beats.
        try {
            core_->Tick(std::chrono::duration<double>(now - start).count());
        } catch (const std::exception& e) {
            Log(std::string("room list push failed: ") + e.what());
        }
    }
}

asio::awaitable<void> RelayServer::TimerLoop() {
    asio::steady_timer timer(io_);
    // Tests running_, not stopping_, so deadlines are still checked while Stop waits for the
    // goodbyes to flush.
    while (running_) {
        timer.expires_after(kTimerGranule);
        asio::error_code ec;
        co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, ec));
        const auto now = std::chrono::steady_clock::now();
        now_ = now;
        // Only the sessions that fell due; a check never frees its session (that is posted).
        wheel_.Advance(now.time_since_epoch().count(), [&](TimerWheel::Node& n) {
            auto& s = static_cast<Session&>(n);
            // Check gives the session's next deadline, which puts it back on the wheel unless it
            // was forgotten meanwhile.
            WakeBy(s, s.Check(now));
        });
    }
}

// Queues the session for release on the context its socket belongs to. The queue and the posted
// flag have no lock, so this must be called on the thread that runs that context.
void RelayServer::Reap(std::shared_ptr<Session> s) {
    Reaper* r = &reaper_;
    auto& home = s->context();
    for (auto& w : workers_)
        if (&w->io == &home) r = &w->reaper;
    r->io = &static_cast<asio::io_context&>(home);
    r->queue.push_back(std::move(s));
    if (r->posted) return;
    r->posted = true;
    asio::post(*r->io, [this, r] { RunReaper(*r); });
}

void RelayServer::RunReaper(Reaper& r) {
    // Cleared first, so a Reap made from within Reaped posts a run of its own; the check at the
    // end then avoids posting a second one. With 150 sessions queued, the runs take 64, 64 and 22.
    r.posted = false;
    // Then back to the end of the queue, behind the sockets that became ready meanwhile.
    for (size_t n = 0; n < kReapPerTurn && !r.queue.empty(); ++n) {
        auto s = std::move(r.queue.front());
        r.queue.pop_front();
        s->Reaped();
    }
    if (!r.queue.empty() && !r.posted) {
        r.posted = true;
        asio::post(*r.io, [this, &r] { RunReaper(r); });
    }
}

// Callable from any thread. One posted task serves many sessions, so a mass drop does not flood
// io_ with a handler for each.
void RelayServer::Leave(std::shared_ptr<Session> s) {
    {
        std::lock_guard lock(leavingMutex_);
        leaving_.push_back(std::move(s));
        if (leavesPosted_) return;
        leavesPosted_ = true;
    }
    asio::post(io_, [this] { RunLeaves(); });
}

void RelayServer::RunLeaves() {
    std::vector<std::shared_ptr<Session>> batch;
    batch.reserve(kReapPerTurn);
    {
        std::lock_guard lock(leavingMutex_);
        while (batch.size() < kReapPerTurn && !leaving_.empty()) {
            batch.push_back(std::move(leaving_.front()));
            leaving_.pop_front();
        }
    }
    for (auto& s : batch) s->Left();
    batch.clear();  // the sessions go here, not under the lock
    {
        // Emptiness is checked and the flag cleared under the same lock. A session added just
        // before is seen here, and one added just after finds the flag down and posts; none is
        // left behind.
        std::lock_guard lock(leavingMutex_);
        if (leaving_.empty()) {
            leavesPosted_ = false;
            return;
        }
    }
    // The rest after what became ready meanwhile.
    asio::post(io_, [this] { RunLeaves(); });
}

void RelayServer::WakeBy(Session& s, std::chrono::steady_clock::time_point at) {
    if (!sessions_.Contains(&s)) return;  // forgotten: never scheduled again
    const int64_t due = at.time_since_epoch().count();
    // Only an earlier time moves the entry. If the session is due at 10 s and asks for 12 s, the
    // wheel stays as it is, and the check at 10 s supplies the next time. Pushing a deadline back
    // thus costs nothing.
    if (!s.scheduled() || due < s.due) wheel_.Schedule(s, due);
}

// The caller must hold its own reference, as the session is still used after it leaves the set. A
// repeated call stops at Erase, so the address slot is released only once.
void RelayServer::Forget(Session* s) {
    if (!sessions_.Erase(s)) return;
    wheel_.Cancel(*s);
    perAddress_.Release(s->address());
    sessionCount_.store(sessions_.size(), std::memory_order_relaxed);
}

// Must not be called on the logic thread, which would wait for itself. The wait is also what lets
// the task capture fn and done by reference.
void RelayServer::RunSync(const std::function<void(RelayCore&)>& fn) {
    if (!running_) return;
    std::promise<void> done;
    asio::post(io_, [&] {
        fn(*core_);
        done.set_value();
    });
    done.get_future().wait();
}

// Returns whether the task finished in time. After false it may still run, so whatever fn uses
// must outlive this call. Like RunSync, it must not be called on the logic thread.
bool RelayServer::OnLogic(std::function<void()> fn, double seconds) {
    // Shared: when the wait gives up, the task may still run later.
    auto done = std::make_shared<std::promise<void>>();
    auto finished = done->get_future();
    asio::post(io_, [fn = std::move(fn), done] {
        fn();
        done->set_value();
    });
    return finished.wait_for(std::chrono::duration<double>(seconds)) == std::future_status::ready;
}

// Must come from a thread other than the logic thread and the workers, since it joins them.
void RelayServer::Stop() {
    if (!running_) return;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(config_.stopGrace));
    const auto left = [&] {
        return std::chrono::duration<double>(deadline - Clock::now()).count();
    };
    const bool answered = OnLogic(
        [this] {
            stopping_ = true;
            asio::error_code ec;
            acceptor_.close(ec);
            // A copy, since closing a session may change sessions_ during the walk.
            auto copy = sessions_.Copy();
            for (auto& s : copy) s->Close(proto::SERVER_SHUTDOWN, "server shutting down");
            try {
                core_->Shutdown();
            } catch (const std::exception& e) {
                Log(std::string("directory error on shutdown: ") + e.what());
            }
        },
        std::max(left(), 0.5));
    // Give the goodbyes until the deadline to flush, then stop whatever is left.
    bool empty = false;
    while (answered && !empty && left() > 0) {
        // Shared, because the task may run after a timed-out wait has left this loop.
        auto flag = std::make_shared<bool>(false);
        if (!OnLogic([this, flag] { *flag = sessions_.empty(); }, left())) break;
        empty = *flag;
        if (!empty) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!answered)
        Log("the logic thread did not answer the stop; stopping it");
    else if (!empty)
        Log("sessions still open at the stop deadline; closing them");
    work_.reset();
    // Handlers still queued are not run; run() returns once the current one ends. Joining before
    // StopWorkers leaves no logic thread to touch the lists cleared there.
    io_.stop();
    if (thread_.joinable()) thread_.join();
    StopWorkers();
    running_ = false;
    Log("stopped");
}

void RelayServer::StopWorkers() {
    for (auto& w : workers_) {
        w->work.reset();
        w->io.stop();
        if (w->thread.joinable()) w->thread.join();
        w->reaper.queue.clear();
    }
    // The wheel's nodes are the sessions themselves, so it lets go of them before sessions_ drops
    // its references.
    wheel_.Clear();
    reaper_.queue.clear();
    gathered_.clear();
    {
        std::lock_guard lock(leavingMutex_);
        leaving_.clear();
        // A run that was posted but never served would leave this set, and later leaves would wait
        // for it.
        leavesPosted_ = false;
    }
    sessions_.Clear();
}

}  // namespace tp::server

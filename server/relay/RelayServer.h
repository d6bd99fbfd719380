// A relay node: the acceptor, the relay logic and its directory on the relay's logic thread,
// each session's socket on one of the relay's I/O threads. Start() binds and returns; Stop()
// closes every session with the cause "server shutdown", withdraws this node's rooms from the
// directory and joins the threads.
// Stop waits a bounded time (RelayConfig::stopGrace) for the sessions to say goodbye, then
// closes whatever is left.
#pragma once

#include <asio.hpp>
#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/guard/AddressLimit.h"
#include "server/guard/ThrottledLog.h"
#include "server/relay/RelayConfig.h"
#include "server/relay/RelayCore.h"
#include "server/relay/SlotTable.h"
#include "server/relay/TimerWheel.h"

namespace tp::server {

class Session;

// What the node's limits have done, for the status page, benchmarks and tests.
struct RelayStats {
    uint64_t sessions = 0;            // open connections
    uint64_t sendQueuedBytes = 0;     // bytes queued for all clients now
    uint64_t sendQueuedPeak = 0;      // the most ever queued at once
    uint64_t slowReadersDropped = 0;  // clients dropped for not reading
    uint64_t connectionsRefused = 0;  // refused at the door (per-address cap)
    uint64_t logLinesLeftOut = 0;     // connection log lines throttled away
};

// Whether the node still serves: the logic thread beats each tick (a few times a second).
struct RelayHealth {
    bool logicAlive = false;
    double logicBeatAge = 0;  // seconds since the logic thread last beat
    DirectoryHealth directory;
};
// A logic thread silent this long is reported stalled.
inline constexpr double kLogicStalledAfter = 2.0;

class RelayServer {
public:
    explicit RelayServer(RelayConfig config);
    ~RelayServer();
    RelayServer(const RelayServer&) = delete;
    RelayServer& operator=(const RelayServer&) = delete;

    // Binds host:port and starts the logic and I/O threads (once; a stopped server is not
    // restarted). Throws std::runtime_error when the address cannot be bound or the directory
    // cannot be reached.
    void Start();
    void Stop();
    // Any thread.
    RelayHealth Health() const;

    // The bound port (useful with port 0).
    int port() const { return port_; }
    const RelayConfig& config() const { return config_; }

    // Runs fn on the logic thread and waits for it; for status pages and tests.
    void RunSync(const std::function<void(RelayCore&)>& fn);

    // Session hooks (logic thread).
    RelayCore& core() { return *core_; }
    asio::io_context& io() { return io_; }
    void Forget(Session* s);
    // Closes the session's socket and forgets it, a batch a turn of the socket's thread, so
    // that thousands gone at once do not hold up the rest (the session's socket thread).
    void Reap(std::shared_ptr<Session> s);
    // With no I/O threads: the session has frames waiting for the end of this turn.
    void Gather(std::shared_ptr<Session> s) { gathered_.push_back(std::move(s)); }
    // A closed session for the logic to forget, a batch a turn behind the frames that came
    // meanwhile, so that thousands closed at once hold no room up (any thread).
    void Leave(std::shared_ptr<Session> s);
    // Makes the session due at `at` at the latest (logic thread).
    void WakeBy(Session& s, std::chrono::steady_clock::time_point at);
    // The logic thread's time at the last turn of the timer wheel: a coarse clock.
    std::chrono::steady_clock::time_point now() const { return now_; }
    // Whether the sockets are served on the logic thread (no I/O threads).
    bool inlineLogic() const { return workers_.empty(); }
    void Log(const std::string& line) const;
    // The send budget shared by every session's queue (any thread).
    bool ReserveSend(size_t bytes);
    void ForceReserveSend(size_t bytes);  // a goodbye, which is never refused
    void ReleaseSend(size_t bytes);
    // Logic thread: closes the clients with the longest queues until bytes fit the budget.
    void MakeSendRoom(size_t bytes);
    void CountSlowReader() { slowReaders_.fetch_add(1, std::memory_order_relaxed); }
    RelayStats stats() const;
    // Frame batches posted to the logic thread and not yet run: how far the logic lags.
    int logicBacklog() const { return logicBacklog_.load(std::memory_order_relaxed); }
    void logicBacklogAdd(int n) { logicBacklog_.fetch_add(n, std::memory_order_relaxed); }

private:
    asio::awaitable<void> AcceptLoop();
    asio::awaitable<void> TickLoop();
    asio::awaitable<void> TimerLoop();
    void RefuseAtDoor(int fd, const std::string& address);
    void StopWorkers();
    // Gone peers of one thread, closed a batch a turn of it (that thread only).
    struct Reaper {
        asio::io_context* io = nullptr;
        std::deque<std::shared_ptr<Session>> queue;
        bool posted = false;
    };
    void RunReaper(Reaper& r);
    void RunLeaves();
    void RunLogic();
    // No I/O threads: the loop by turns, each ending with the gathered writes.
    void RunTurns();
    void SendGathered();
    void Beat();
    // Runs fn on the logic thread; false when it did not finish within seconds.
    bool OnLogic(std::function<void()> fn, double seconds);

    RelayConfig config_;
    // Counters before the contexts: sessions freed with the contexts still release bytes.
    std::atomic<int64_t> sendQueued_{0};
    std::atomic<int64_t> sendPeak_{0};
    std::atomic<uint64_t> slowReaders_{0};
    std::atomic<uint64_t> refused_{0};
    std::atomic<uint64_t> sessionCount_{0};
    mutable guard::ThrottledLog log_;
    // Socket threads: each session's reads and writes run on one of them. Declared before
    // the logic context so they outlive the handlers it still holds when it is destroyed.
    struct IoWorker {
        asio::io_context io;
        std::unique_ptr<asio::executor_work_guard<asio::io_context::executor_type>> work;
        std::thread thread;
        Reaper reaper;
    };
    std::vector<std::unique_ptr<IoWorker>> workers_;
    asio::io_context io_;
    // Keeps run() going between events until Stop, so posts from other threads always run.
    std::unique_ptr<asio::executor_work_guard<asio::io_context::executor_type>> work_;
    asio::ip::tcp::acceptor acceptor_;
    std::unique_ptr<RelayCore> core_;
    std::thread thread_;
    size_t nextWorker_ = 0;
    SlotTable<Session> sessions_;
    Reaper reaper_;                                   // with no I/O threads
    std::vector<std::shared_ptr<Session>> gathered_;  // frames due out at the turn's end
    std::mutex leavingMutex_;  // leaving_ and leavesPosted_, from the I/O threads too
    std::deque<std::shared_ptr<Session>> leaving_;
    bool leavesPosted_ = false;
    // Each session's next check (keepalive, idle, stall, goodbye), at a granule's precision.
    TimerWheel wheel_;
    std::chrono::steady_clock::time_point now_;
    guard::AddressLimit perAddress_;  // logic thread
    uint64_t nextId_ = 1;
    int port_ = 0;
    std::atomic<int> logicBacklog_{0};
    std::atomic<int64_t> lastBeat_{0};  // steady clock ticks of the logic thread's last beat
    bool running_ = false;
    bool stopping_ = false;
};

}  // namespace tp::server

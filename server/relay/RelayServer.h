// A relay node: the acceptor, the sessions, the relay logic and its directory, all on one
// network thread of its own. Start() binds and returns; Stop() closes every session with the
// cause "server shutdown", withdraws this node's rooms from the directory and joins the thread.
#pragma once

#include <asio.hpp>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "server/relay/RelayConfig.h"
#include "server/relay/RelayCore.h"

namespace tp::server {

class Session;

class RelayServer {
public:
    explicit RelayServer(RelayConfig config);
    ~RelayServer();
    RelayServer(const RelayServer&) = delete;
    RelayServer& operator=(const RelayServer&) = delete;

    // Binds host:port and starts the network thread (once; a stopped server is not restarted).
    // Throws std::runtime_error when the address cannot be bound or the directory cannot be
    // reached.
    void Start();
    void Stop();

    // The bound port (useful with port 0).
    int port() const { return port_; }
    const RelayConfig& config() const { return config_; }

    // Runs fn on the network thread and waits for it; for status pages and tests.
    void RunSync(const std::function<void(RelayCore&)>& fn);

    // Session hooks (network thread).
    RelayCore& core() { return *core_; }
    asio::io_context& io() { return io_; }
    void Forget(Session* s);
    void Log(const std::string& line) const;
    // Frame batches posted to the network thread and not yet run: how far the logic lags.
    int logicBacklog() const { return logicBacklog_.load(std::memory_order_relaxed); }
    void logicBacklogAdd(int n) { logicBacklog_.fetch_add(n, std::memory_order_relaxed); }

private:
    asio::awaitable<void> AcceptLoop();
    asio::awaitable<void> TickLoop();
    asio::awaitable<void> SweepLoop();
    bool Admit(const asio::ip::address& address);
    void StopWorkers();

    RelayConfig config_;
    // Socket threads: each session's reads and writes run on one of them. Declared before
    // the logic context so they outlive the handlers it still holds when it is destroyed.
    struct IoWorker {
        asio::io_context io;
        std::unique_ptr<asio::executor_work_guard<asio::io_context::executor_type>> work;
        std::thread thread;
    };
    std::vector<std::unique_ptr<IoWorker>> workers_;
    asio::io_context io_;
    // Keeps run() going between events until Stop, so posts from other threads always run.
    std::unique_ptr<asio::executor_work_guard<asio::io_context::executor_type>> work_;
    asio::ip::tcp::acceptor acceptor_;
    std::unique_ptr<RelayCore> core_;
    std::thread thread_;
    size_t nextWorker_ = 0;
    std::set<std::shared_ptr<Session>> sessions_;
    std::map<std::string, int> perAddress_;
    uint64_t nextId_ = 1;
    int port_ = 0;
    std::atomic<int> logicBacklog_{0};
    bool running_ = false;
    bool stopping_ = false;
};

}  // namespace tp::server

// The web host's front door: its own listening socket with a real backlog, caps on open
// connections in all and per address, and one gate thread that reads each request whole
// (within the request deadline) before a worker sees it. Workers only answer complete
// requests, so a peer that sends slowly holds a descriptor and a few KiB, never a worker; a
// refused connection gets a short answer from the gate thread and holds nothing.
// Thread rule: Start, Stop and stats from the owner; the handler runs on the worker threads.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "server/web/WebConfig.h"

namespace tp::web {

// One connection with at least one whole request at the front of `in`.
struct GateConnection {
    int fd = -1;
    std::string address;
    int remotePort = 0;
    std::string in;         // bytes read from the peer, the request first
    size_t requestEnd = 0;  // bytes of `in` that make the first request
    size_t consumed = 0;    // bytes of `in` the handler read
    int served = 0;         // requests answered on this connection before this one
    std::chrono::steady_clock::time_point deadline;  // for reading the rest and for writing
};

struct GateStats {
    uint64_t open = 0;  // connections open now
    uint64_t accepted = 0;
    uint64_t served = 0;             // requests answered by a worker
    uint64_t refusedBusy = 0;        // over the cap on open connections
    uint64_t refusedPerAddress = 0;  // over the per-address cap
    uint64_t timedOut = 0;           // request not in whole within the deadline
    uint64_t refusedMalformed = 0;   // too large, or a body without a length
};

class HttpGate {
public:
    // Answers the request at the front of the connection; true keeps the connection open
    // for the next one. A handler that keeps the socket for itself (a long-lived stream) sets
    // fd to -1 and answers false. Runs on a worker thread.
    using Handler = std::function<bool(GateConnection&)>;

    HttpGate(WebConfig config, Handler handler);
    ~HttpGate();
    HttpGate(const HttpGate&) = delete;
    HttpGate& operator=(const HttpGate&) = delete;

    // Binds host:port and starts the threads; throws std::runtime_error when it cannot bind.
    void Start();
    // Closes the door and every connection; waits for the workers' answers under way.
    void Stop();
    int port() const { return port_; }
    GateStats stats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
};

}  // namespace tp::web

// Log lines that outside peers can cause (refused connections, undecodable strings), kept to
// a few a second: a burst is written, then one line a second at most; the lines left out are
// counted and the next line written says how many. Thread rule: any thread.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>

namespace tp::guard {

class ThrottledLog {
public:
    using Sink = std::function<void(const std::string&)>;

    // prefix starts every line ("relay[node-1]: "); the sink defaults to stderr.
    explicit ThrottledLog(std::string prefix, int burst = 20, double perSecond = 1.0,
                          Sink sink = {});

    void Line(const std::string& text);

    uint64_t written() const { return written_.load(std::memory_order_relaxed); }
    uint64_t leftOut() const { return leftOut_.load(std::memory_order_relaxed); }

private:
    using Clock = std::chrono::steady_clock;
    std::string prefix_;
    double burst_;
    double perSecond_;
    Sink sink_;
    std::mutex mutex_;
    double tokens_;
    Clock::time_point refilled_;
    uint64_t pending_ = 0;  // left out since the last line written
    std::atomic<uint64_t> written_{0};
    std::atomic<uint64_t> leftOut_{0};
};

}  // namespace tp::guard

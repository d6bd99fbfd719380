/*
 * Limits log output with a token bucket: each written line costs one token, and elapsed time
 * refills the bucket up to the burst size.
 */
#include "server/guard/ThrottledLog.h"

#include <algorithm>
#include <cstdio>

namespace tp::guard {

ThrottledLog::ThrottledLog(std::string prefix, int burst, double perSecond, Sink sink)
    : prefix_(std::move(prefix)),
      burst_(std::max(1, burst)),
      perSecond_(perSecond),
      sink_(sink ? std::move(sink)
                 : Sink([](const std::string& l) { std::fprintf(stderr, "%s\n", l.c_str()); })),
      tokens_(burst_),
      refilled_(Clock::now()) {}

void ThrottledLog::Line(const std::string& text) {
    std::string line;
    {
        std::lock_guard lock(mutex_);
        auto now = Clock::now();
        // With burst 20 and 1 per second, 20 lines empty the bucket; 2.5 seconds later it holds
        // 2.5, enough for two more lines.
        tokens_ = std::min(
            burst_, tokens_ + std::chrono::duration<double>(now - refilled_).count() * perSecond_);
        refilled_ = now;
        if (tokens_ < 1.0) {
            ++pending_;
            leftOut_.fetch_add(1, std::memory_order_relaxed);
            return;
        }
        tokens_ -= 1.0;
        line = prefix_ + text;
        if (pending_ > 0)
            line += " (" + std::to_string(pending_) + " similar lines left out before this one)";
        pending_ = 0;
        // The sink must not call Line on this object, as the mutex is already held.
        written_.fetch_add(1, std::memory_order_relaxed);
        // The sink runs under the lock, so lines keep their order.
        sink_(line);
    }
}

}  // namespace tp::guard

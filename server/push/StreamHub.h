// The open event streams of the push service: one thread that owns their sockets, writes the
// kept notifications when a stream opens and live ones as they come, keep-alive comments,
// and drops notifications whose hold ended. A device has one stream at a time (a new one
// closes the old). Thread rule: Start and Stop from the owner; the rest from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/push/PushConfig.h"
#include "server/push/PushStore.h"

namespace tp::push {

// One notification as a stream event ("id", "event", "data" lines and the blank line).
std::string EventText(int64_t id, const Notification& n);

class StreamHub {
public:
    StreamHub(PushStore& store, const PushConfig& config);
    ~StreamHub();
    StreamHub(const StreamHub&) = delete;
    StreamHub& operator=(const StreamHub&) = delete;

    void Start();
    void Stop();  // closes every stream

    // Counts a stream of the device from the address against the address's cap (a device
    // that has a stream from there already takes no second place); false when at the cap.
    bool Reserve(const std::string& address, const std::string& device);
    // Takes the socket of a request answered with a stream (after a Reserve that answered
    // true): writes the answer's head, then the device's kept notifications above
    // lastEventId (without one: those not delivered yet), then live ones.
    void Adopt(int fd, const std::string& device, const std::string& address,
               std::optional<int64_t> lastEventId);
    // Notifications just stored (device, id): written to the devices' streams, if open here.
    void Deliver(std::vector<std::pair<std::string, int64_t>> ids, const Notification& n);

    uint64_t open() const { return open_; }
    uint64_t delivered() const { return delivered_; }
    uint64_t dropped() const { return dropped_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::atomic<uint64_t> open_{0}, delivered_{0}, dropped_{0};
};

}  // namespace tp::push

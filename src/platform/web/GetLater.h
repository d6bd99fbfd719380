// A web GET that never blocks a frame: the request runs on a worker thread and its reply is
// handed to the callback in the network phase of a later frame of the calling thread's
// engine, like the multiplayer callbacks. A client that answers at once (a test fake) is
// asked on the calling thread, and its reply still waits for the next network phase.
// Dropping the handle drops the reply: a component keeps the handle as a member, so a reply
// never reaches a destroyed one.
// Thread rule: main thread (an engine must be current); the callback runs there too.
#pragma once

#include <functional>
#include <memory>

#include "platform/web/WebClient.h"

namespace tp::web {

class PendingGet {
public:
    PendingGet() = default;
    explicit PendingGet(std::shared_ptr<bool> live) : live_(std::move(live)) {}
    ~PendingGet() { Drop(); }
    PendingGet(PendingGet&&) noexcept = default;
    PendingGet& operator=(PendingGet&& other) noexcept {
        if (this != &other) {
            Drop();
            live_ = std::move(other.live_);
        }
        return *this;
    }
    // Whether a reply is still to come to the callback.
    bool waiting() const { return live_ && *live_; }
    void Drop() {
        if (live_) *live_ = false;
        live_.reset();
    }

private:
    std::shared_ptr<bool> live_;  // main thread only
};

// Asks the thread's WebClient. Without a current engine the reply never arrives.
PendingGet GetLater(const WebRequest& request, std::function<void(const WebReply&)> done);

}  // namespace tp::web

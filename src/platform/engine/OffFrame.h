// Work that must not hold a frame (a web request, a login's wait for the browser): it runs
// on a worker thread, and its result reaches the callback in the network phase of a later
// frame of the calling thread's engine, like the multiplayer callbacks. With atOnce the work
// runs on the calling thread at once (a test fake that answers without waiting); its result
// still waits for the next network phase.
// Dropping the handle drops the result: a component keeps the handle as a member, so a
// result never reaches a destroyed one. The work itself is not stopped; it should carry its
// own time bound, since the engine waits for it when it is destroyed.
// Thread rule: main thread (an engine must be current); callbacks run there too. The work
// owns what it captures; the callback is kept and destroyed on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace tp::engine {

class OffFrameTask {
public:
    OffFrameTask() = default;
    explicit OffFrameTask(std::shared_ptr<bool> live) : live_(std::move(live)) {}
    ~OffFrameTask() { Drop(); }
    OffFrameTask(OffFrameTask&&) noexcept = default;
    OffFrameTask& operator=(OffFrameTask&& other) noexcept {
        if (this != &other) {
            Drop();
            live_ = std::move(other.live_);
        }
        return *this;
    }
    // Whether the callback is still to run.
    bool waiting() const { return live_ && *live_; }
    void Drop() {
        if (live_) *live_ = false;
        live_.reset();
    }

private:
    std::shared_ptr<bool> live_;  // main thread only
};

// The untyped form: work runs off the frame, then deliver in the network phase. Without a
// current engine nothing runs and the handle is not waiting.
OffFrameTask RunOffFrameRaw(std::function<void()> work, std::function<void()> deliver, bool atOnce);

template <class T>
OffFrameTask RunOffFrame(std::function<T()> work, std::function<void(T&)> done,
                         bool atOnce = false) {
    auto slot = std::make_shared<std::optional<T>>();
    return RunOffFrameRaw([slot, work = std::move(work)] { slot->emplace(work()); },
                          [slot, done = std::move(done)] { done(**slot); }, atOnce);
}

}  // namespace tp::engine

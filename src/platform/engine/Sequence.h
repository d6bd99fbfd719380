// Timed sequences as C++20 coroutines.
//
//   Sequence GameController::WaitSetUp() {
//       co_await Wait(1.0f);
//       gameObject().SendMessage("RoomInoShow");
//       co_await Wait(2.0f);
//       FirstCallFun();
//   }
//   SequenceHandle h = StartSequence(WaitSetUp());   // runs up to the first wait at once
//   StopSequence(h);                                 // cancels it; a no-op once it ended
//
// A sequence belongs to the component that started it: destroying the object, or making it
// inactive in the hierarchy, cancels the sequences of its components (as a coroutine of a
// deactivated object stops). Waits resume in the frame's sequence step, on the first frame
// whose clock has reached the wake time, and never in the frame the wait began (Wait(0) is
// the next frame). `co_await child` runs another Sequence to its end, its first step at once.
// An exception escaping a sequence is reported on stderr and ends that sequence only.
// Thread rule: main thread of the owning engine only.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace tp::engine {

class Sequence {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    // What the scheduler needs to know about a suspended sequence.
    enum class WaitKind { None, GameTime, RealTime, NextFrame, Until, Child };

    struct promise_type {
        WaitKind waitKind = WaitKind::None;
        double wakeAt = 0.0;          // GameTime / RealTime: clock value to resume at
        std::function<bool()> until;  // Until: resume when it answers true
        Handle child{};               // Child: the sequence being awaited
        Handle parent{};              // set on a child: resumed when the child ends
        long suspendFrame = 0;        // frame of the suspension: never resumed in it
        bool done = false;
        std::exception_ptr error;

        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            done = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Sequence() = default;
    explicit Sequence(Handle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() {
        if (h_) h_.destroy();
    }

    bool valid() const { return static_cast<bool>(h_); }
    // Gives up ownership (the scheduler takes it).
    Handle Release() { return std::exchange(h_, {}); }

    // Awaiting a Sequence inside another runs it as a child.
    bool await_ready() const noexcept { return !h_; }
    void await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

private:
    Handle h_{};
};

// Identifies a started sequence; value 0 is "none". Stopping an ended one does nothing.
struct SequenceHandle {
    uint64_t id = 0;
    bool valid() const { return id != 0; }
    friend bool operator==(const SequenceHandle&, const SequenceHandle&) = default;
};

// co_await Wait(seconds): game clock.
struct Wait {
    explicit Wait(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// co_await WaitRealtime(seconds): the unscaled clock (equal to the game clock in tests).
struct WaitRealtime {
    explicit WaitRealtime(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// co_await NextFrame(): resume in the next frame's sequence step.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// co_await WaitUntil(pred): checked once per frame in the sequence step.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
    std::function<bool()> pred;
    bool await_ready() const { return pred(); }
    void await_suspend(Sequence::Handle h) noexcept;
    void await_resume() const noexcept {}
};

}  // namespace tp::engine

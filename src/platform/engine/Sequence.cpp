/*
 * Runs coroutines across frames: a wait records in the promise what it waits for, and the
 * scheduler reads that to decide when to resume. Start drives a new sequence to its first wait;
 * later Step, given the clocks and the frame number, drives those that are ready. An entry owns
 * the root frame, and a child awaited as a temporary is owned by its parent's frame, so destroying
 * the root frees both.
 */
#include "platform/engine/Sequence.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/engine/EngineImpl.h"

namespace tp::engine {

namespace {
// Clock sums of many small steps fall a hair short of the wake time (20 x 0.05 < 1.0).
constexpr double kWakeEpsilon = 1e-4;

void Suspend(Sequence::Handle h, Sequence::WaitKind kind, double wakeAt) {
    auto& p = h.promise();
    p.waitKind = kind;
    p.wakeAt = wakeAt;
    auto* impl = CurrentImplOrNull();
    p.suspendFrame = impl ? impl->frameCount : 0;
}

double Seconds(float s) {
    return s > 0.0f ? static_cast<double>(s) : 0.0;
}  // NaN and negative: 0

// Rethrowing is the way to look inside an exception_ptr; anything not derived from std::exception
// keeps the default text.
void ReportError(Component* owner, const std::exception_ptr& error) {
    std::string what = "unknown exception";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    const GameObject* obj = owner ? detail::Lifecycle::Owner(*owner) : nullptr;
    const std::string name = obj ? obj->name() : "?";
    std::fprintf(stderr, "engine: a sequence on '%s' ended by an exception: %s\n", name.c_str(),
                 what.c_str());
}
}  // namespace

void Sequence::await_suspend(Handle parent) noexcept {
    // The scheduler runs the child's first step when it sees the parent wait on it.
    auto& pp = parent.promise();
    // Both links are needed: Drive follows child down to start it, and parent back up when it
    // ends.
    pp.waitKind = WaitKind::Child;
    pp.child = h_;
    auto* impl = CurrentImplOrNull();
    pp.suspendFrame = impl ? impl->frameCount : 0;
    h_.promise().parent = parent;
    h_.promise().waitKind = WaitKind::None;
}

void Wait::await_suspend(Sequence::Handle h) const noexcept {
    auto* impl = CurrentImplOrNull();
    // At game time 10.0 a wait of 0.5 is due at 10.5; a negative one is due at once, yet the frame
    // check in Step still holds it to the next frame.
    Suspend(h, Sequence::WaitKind::GameTime, (impl ? impl->gameTime : 0.0) + Seconds(seconds));
}

void WaitRealtime::await_suspend(Sequence::Handle h) const noexcept {
    auto* impl = CurrentImplOrNull();
    Suspend(h, Sequence::WaitKind::RealTime, (impl ? impl->realTime : 0.0) + Seconds(seconds));
}

void NextFrame::await_suspend(Sequence::Handle h) const noexcept {
    Suspend(h, Sequence::WaitKind::NextFrame, 0.0);
}

void WaitUntil::await_suspend(Sequence::Handle h) noexcept {
    Suspend(h, Sequence::WaitKind::Until, 0.0);
    // The predicate moves into the promise, where Step can call it; await_ready has already found
    // it false once.
    h.promise().until = std::move(pred);
}

SequenceHandle Scheduler::Start(Component* owner, Sequence::Handle root) {
    // Incrementing first makes the first id 1, leaving 0 for "none".
    const uint64_t id = ++nextId_;
    Entry& e = entries_[id];
    e.owner = owner;
    e.root = root;
    // Runs before the handle is returned, so a sequence that never waits has already ended when
    // the caller gets its id.
    Drive(id, e, root);
    return SequenceHandle{id};
}

// Resumes h and goes on through children and parents until something waits on a clock, a frame or
// a predicate, or the root ends. A child that never waits thus finishes, and its parent continues,
// within one call.
void Scheduler::Drive(uint64_t id, Entry& e, Sequence::Handle h) {
    // std::map keeps e valid while sequences started inside this resume insert entries.
    e.running = true;
    for (;;) {
        auto& p = h.promise();
        p.waitKind = Sequence::WaitKind::None;
        p.until = nullptr;
        h.resume();
        // Tested before done and error, so an exception from a sequence cancelled during this
        // resume is not reported.
        if (e.cancelled) break;
        if (p.done) {
            // An error in a child is not passed to the parent: it ends the whole chain, root
            // included.
            if (p.error) {
                ReportError(e.owner, p.error);
                break;
            }
            if (p.parent) {
                auto parent = p.parent;
                p.parent = {};
                parent.promise().child = {};
                h = parent;  // resuming the parent destroys the finished child
                continue;
            }
            break;
        }
        if (p.waitKind == Sequence::WaitKind::Child) {
            h = p.child;
            continue;
        }
        // The leaf is the innermost waiting coroutine, the one Step resumes next.
        e.leaf = h;
        e.running = false;
        return;
    }
    // Ended or cancelled: erase first, since destroying the frame runs destructors of its
    // locals, which may call back into the scheduler.
    auto root = e.root;
    entries_.erase(id);
    root.destroy();
}

void Scheduler::Cancel(uint64_t id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    // A frame that is executing cannot be destroyed, so it is just marked and Drive cleans it up.
    if (it->second.running) {
        it->second.cancelled = true;  // destroyed by Drive once it suspends
        return;
    }
    auto root = it->second.root;
    entries_.erase(it);
    root.destroy();
}

void Scheduler::Stop(const Component* owner, SequenceHandle h) {
    auto it = entries_.find(h.id);
    // A handle works only together with the component that started the sequence; a wrong owner is
    // ignored like an ended id.
    if (it == entries_.end() || it->second.owner != owner) return;
    Cancel(h.id);
}

void Scheduler::StopOwner(const Component* owner) {
    // Ids are gathered first because Cancel erases entries, and destructors it runs may change the
    // map too.
    std::vector<uint64_t> ids;
    for (auto& [id, e] : entries_)
        if (e.owner == owner) ids.push_back(id);
    for (auto id : ids) Cancel(id);
}

bool Scheduler::IsRunning(const Component* owner, SequenceHandle h) const {
    auto it = entries_.find(h.id);
    return it != entries_.end() && it->second.owner == owner && !it->second.cancelled;
}

void Scheduler::Step(double gameTime, double realTime, long frame) {
    // A clock that went backwards counts as a step of 0, so held wake times never move earlier.
    const double gameStep = std::max(0.0, gameTime - lastGameTime_);
    const double realStep = std::max(0.0, realTime - lastRealTime_);
    lastGameTime_ = gameTime;
    lastRealTime_ = realTime;
    // Works from a snapshot of ids, so sequences started during this step wait for the next one.
    std::vector<uint64_t> ids;
    ids.reserve(entries_.size());
    for (auto& [id, e] : entries_) ids.push_back(id);
    for (auto id : ids) {
        auto it = entries_.find(id);
        // An earlier sequence in this step may have cancelled this one.
        if (it == entries_.end()) continue;
        Entry& e = it->second;
        if (e.running || e.cancelled || !e.leaf) continue;
        auto& p = e.leaf.promise();
        if (e.owner != nullptr && e.owner->held()) {
            // Held: the clock runs on without it, so its wake time moves on with the clock.
            if (p.waitKind == Sequence::WaitKind::GameTime) p.wakeAt += gameStep;
            if (p.waitKind == Sequence::WaitKind::RealTime) p.wakeAt += realStep;
            continue;
        }
        // Suspended in frame 7, a sequence resumes in frame 8 at the earliest, even for a zero
        // wait.
        if (p.suspendFrame >= frame) continue;
        bool ready = false;
        switch (p.waitKind) {
            case Sequence::WaitKind::GameTime:
                // Due at 1.0, it wakes at clock 0.99995 but not at 0.9998.
                ready = gameTime + kWakeEpsilon >= p.wakeAt;
                break;
            case Sequence::WaitKind::RealTime:
                ready = realTime + kWakeEpsilon >= p.wakeAt;
                break;
            case Sequence::WaitKind::Until:
                try {
                    ready = !p.until || p.until();
                } catch (...) {
                    ReportError(e.owner, std::current_exception());
                    Cancel(id);
                    continue;
                }
                break;
            case Sequence::WaitKind::Child:
                break;  // the leaf is never the waiting parent
            default:
                // NextFrame lands here: the frame check above was its whole condition.
                ready = true;
        }
        if (ready) Drive(id, e, e.leaf);
    }
}

void Scheduler::Clear() {
    // Uses a list of ids for the same reason as StopOwner; a sequence running now is only marked,
    // and goes once it suspends.
    std::vector<uint64_t> ids;
    for (auto& [id, e] : entries_) ids.push_back(id);
    for (auto id : ids) Cancel(id);
}

}  // namespace tp::engine

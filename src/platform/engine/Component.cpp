/*
 * Switches components on and off and passes their sequence calls to the scheduler of the engine
 * current on the thread, with the component as owner. With no current engine the sequence calls do
 * nothing, and starting one answers an empty handle.
 */
#include "platform/engine/Component.h"

#include "platform/engine/EngineImpl.h"
#include "platform/engine/GameObject.h"

namespace tp::engine {

Component::~Component() {
    // Last guard: a sequence must never outlive the component whose members it uses.
    if (auto* impl = CurrentImplOrNull()) impl->scheduler.StopOwner(this);
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (!gameObject_ || !awoken_) return;
    if (on) {
        // The flag pairs the callbacks: enabling under an inactive object runs nothing here, and a
        // disable after that skips OnDisable as well. It is set before the call, so an OnEnable
        // that disables its own component still gets its OnDisable.
        if (!onEnableCalled_ && gameObject_->activeInHierarchy()) {
            onEnableCalled_ = true;
            detail::Lifecycle::Guard(*this, "OnEnable", [this] { OnEnable(); });
        }
    } else if (onEnableCalled_) {
        onEnableCalled_ = false;
        detail::Lifecycle::Guard(*this, "OnDisable", [this] { OnDisable(); });
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

SequenceHandle Component::StartSequence(Sequence seq) {
    if (!seq.valid()) return {};
    auto* impl = CurrentImplOrNull();
    // Dropping seq destroys the unstarted coroutine.
    if (!impl || !gameObject_ || !gameObject_->activeInHierarchy()) return {};
    return impl->scheduler.Start(this, seq.Release());
}

void Component::StopSequence(SequenceHandle handle) {
    if (!handle.valid()) return;
    if (auto* impl = CurrentImplOrNull()) impl->scheduler.Stop(this, handle);
}

void Component::StopAllSequences() {
    if (auto* impl = CurrentImplOrNull()) impl->scheduler.StopOwner(this);
}

bool Component::IsRunning(SequenceHandle handle) const {
    auto* impl = CurrentImplOrNull();
    return impl && handle.valid() && impl->scheduler.IsRunning(this, handle);
}

namespace detail {
void StartReturnedSequence(Component& c, Sequence&& s) {
    c.StartSequence(std::move(s));
}
}  // namespace detail

}  // namespace tp::engine

// Components: the behaviour attached to a scene object.
//
// Lifecycle (as a game engine calls it): Awake when the component is created on an object
// that is active in the hierarchy (else when the object first becomes active); OnEnable each
// time it becomes enabled and active; Start once, before its first Update; Update every frame
// while enabled and active; OnDisable; OnDestroy when the object is destroyed (end of frame);
// OnApplicationPause when the app is paused or resumed.
// Thread rule: main thread of the owning engine only.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/engine/Bindings.h"
#include "platform/engine/Sequence.h"
#include "platform/engine/Value.h"

namespace tp::engine {

class GameObject;
namespace detail {
struct Lifecycle;
}

class Component {
public:
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *gameObject_; }

    bool enabled() const { return enabled_; }
    // Enabling an active component runs OnEnable (and Start before its next Update);
    // disabling runs OnDisable. Sequences keep running while a component is disabled.
    void SetEnabled(bool on);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;
    // A held component stands still: no Update, and its sequences do not wake; the time it
    // is held does not count towards their waits (a wait of 10 s held for 30 s after 4 s
    // still has 6 s to go when released). Nothing else changes: operations by name still
    // run, and a sequence started while held runs its first step at once.
    void SetHeld(bool on) { held_ = on; }
    bool held() const { return held_; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}

    // The operations reachable by name (TP_OPERATIONS); none by default.
    virtual const OpTableBase* Operations() const { return nullptr; }

    // Starts a timed sequence owned by this component; its first step runs at once.
    // Answers an invalid handle (and drops the sequence) when the object is inactive.
    SequenceHandle StartSequence(Sequence seq);
    void StopSequence(SequenceHandle handle);
    void StopAllSequences();
    bool IsRunning(SequenceHandle handle) const;

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Scene;
    friend struct detail::Lifecycle;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool held_ = false;
    bool awoken_ = false;
    bool started_ = false;
    bool onEnableCalled_ = false;  // OnEnable ran and OnDisable has not yet
};

}  // namespace tp::engine

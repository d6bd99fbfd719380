// Internal to the engine core: the state behind Engine, the sequence scheduler, and the
// helpers that reach the private lifecycle state of objects and components. Not for game code.
// Thread rule: main thread of the owning engine only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/AudioSource.h"
#include "platform/engine/DrawSignature.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/InputField.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sequence.h"

namespace tp::engine {

// Owns every running sequence of one engine; entries are kept in start order.
class Scheduler {
public:
    Scheduler() = default;
    ~Scheduler() { Clear(); }
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    SequenceHandle Start(Component* owner, Sequence::Handle root);
    // Cancels at once, or when the sequence next suspends if it is running now.
    void Stop(const Component* owner, SequenceHandle h);
    void StopOwner(const Component* owner);
    bool IsRunning(const Component* owner, SequenceHandle h) const;
    // Resumes every sequence whose wait is over (those started during the step wait).
    void Step(double gameTime, double realTime, long frame);
    void Clear();
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        Component* owner = nullptr;
        Sequence::Handle root{};
        Sequence::Handle leaf{};  // the innermost suspended sequence of the chain
        bool running = false;
        bool cancelled = false;
    };
    void Drive(uint64_t id, Entry& e, Sequence::Handle h);
    void Cancel(uint64_t id);
    std::map<uint64_t, Entry> entries_;
    uint64_t nextId_ = 0;
    // The clocks of the last step: a held owner's waits move on by the time since.
    double lastGameTime_ = 0.0, lastRealTime_ = 0.0;
};

namespace detail {

// Lifecycle calls and the private state they need.
struct Lifecycle {
    template <class F>
    static void Guard(const Component& c, const char* what, F&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            Report(c, what, e.what());
        } catch (...) {
            Report(c, what, "unknown exception");
        }
    }
    static void Report(const Component& c, const char* what, const char* message);

    // Awake (first time) and OnEnable, when the object is active in the hierarchy.
    static void AwakeAndEnable(Component& c);
    // The object's subtree has just become active / inactive in the hierarchy.
    static void Activate(GameObject& o);
    static void Deactivate(GameObject& o);
    // Preorder subtree, marking each object destroy-pending when mark is set.
    static void CollectSubtree(GameObject& o, std::vector<GameObject*>& out, bool mark);
    // Recomputes destroy-pending marks after a move in the hierarchy.
    static void RefreshPending(GameObject& o, bool inherited);
    // OnDisable, OnDestroy and sequence cancellation for objects about to be deleted.
    static void TearDownCallbacks(const std::vector<GameObject*>& objs);
    // Removes the subtree from its scene and deletes it.
    static void Delete(GameObject& root);
    // Moves the ownership of a subtree's objects to another scene (hierarchy links aside).
    static void MoveObjects(GameObject& root, Scene& dst);

    static const GameObject* Owner(const Component& c) { return c.gameObject_; }
    static bool Started(const Component& c) { return c.started_; }
    static void MarkStarted(Component& c) { c.started_ = true; }
    static bool Awoken(const Component& c) { return c.awoken_; }
    static uint64_t CreationIndex(const GameObject& o) { return o.creationIndex_; }
    static std::vector<std::unique_ptr<GameObject>>& Objects(Scene& s) { return s.objects_; }
    static std::vector<GameObject*>& Roots(Scene& s) { return s.roots_; }
};

}  // namespace detail

struct Engine::Impl {
    Engine* owner = nullptr;

    double gameTime = 0.0;
    double realTime = 0.0;
    double deltaTime = 0.0;
    long frameCount = 0;
    bool inFrame = false;
    bool loading = false;  // a scene builder is running
    bool shutDown = false;
    uint64_t nextCreation = 0;

    std::unique_ptr<Scene> active;
    std::unique_ptr<Scene> persistent;
    std::map<std::string, SceneBuilder> builders;
    std::map<std::string, Prefab> prefabs;
    std::optional<std::string> pendingLoad;
    std::vector<std::pair<GameObject*, std::weak_ptr<void>>> pendingDestroy;

    Scheduler scheduler;

    std::vector<Key> queuedKeys;
    std::vector<Key> keysDown;  // of the current frame
    struct Tap {
        float x, y;
    };
    std::vector<Tap> queuedTaps;
    std::vector<Tap> queuedPresses, pressesDown;  // pointer presses; those of this frame
    std::vector<std::string> queuedText;
    Ref<InputField> focused;

    // The redraw rule: what the last drawn frame drew, what this frame would, and a redraw
    // asked for.
    std::vector<DrawnNode> drawn, toDraw;
    bool redrawAsked = true;

    std::vector<AudioPlay> plays;
    std::function<void(const AudioPlay&)> audioSink;
    std::vector<double> vibrations;  // game times
    std::function<void()> vibrationSink;

    struct Hook {
        int id;
        FramePhase phase;
        std::function<void()> fn;
    };
    std::vector<Hook> hooks;
    int nextHookId = 0;

    // Every object of the active and the persistent scene, in creation order.
    std::vector<GameObject*> ObjectsInOrder() const;
    // The same walk without a copy, for lookups that must not change the scenes; stops
    // when fn answers true and answers that object.
    template <class F>
    GameObject* FindInOrder(F&& fn) const {
        auto& a = detail::Lifecycle::Objects(*active);
        auto& p = detail::Lifecycle::Objects(*persistent);
        size_t i = 0, j = 0;
        while (i < a.size() || j < p.size()) {
            const bool takeA =
                j == p.size() || (i < a.size() && detail::Lifecycle::CreationIndex(*a[i]) <
                                                      detail::Lifecycle::CreationIndex(*p[j]));
            GameObject* o = takeA ? a[i++].get() : p[j++].get();
            if (fn(*o)) return o;
        }
        return nullptr;
    }
    void RunHooks(FramePhase phase);
    void ProcessInput();  // Input.cpp
    void RunStarts();
    void RunUpdates();
    void FlushDestroys();
    void PerformLoad(const std::string& name);
    // Tears down every object of the scene (callbacks until no new object appears).
    void TearDownScene(Scene& scene);
};

// The calling thread's engine state; throws std::logic_error when no engine exists.
Engine::Impl& CurrentImpl();
Engine::Impl* CurrentImplOrNull();

}  // namespace tp::engine

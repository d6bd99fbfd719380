/*
 * Runs an engine's scenes frame by frame and tracks which engine is current on the thread. Frame
 * advances the clocks, then goes through input, network, starts, updates, sequences, deletions, a
 * waiting scene load and drawing, so each step sees what the earlier ones did. A load replaces the
 * active scene, while the persistent one stays until shut-down. Deletions and loads wait for the
 * end of the frame because the earlier steps hold plain pointers to objects.
 */
#include "platform/engine/Engine.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <stdexcept>

#include "platform/engine/DrawSignature.h"
#include "platform/engine/EngineImpl.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Scene.h"

namespace tp::engine {

using detail::Lifecycle;

namespace {
thread_local Engine* tCurrent = nullptr;
// When the current engine is destroyed, the youngest one left takes over: of A, B and C, with C
// gone, B is current.
thread_local std::vector<Engine*> tLive;  // engines of this thread, oldest first

// Makes the engine current for the duration of a call (several engines may share a thread).
class CurrentScope {
public:
    explicit CurrentScope(Engine* e) : previous_(tCurrent) { tCurrent = e; }
    ~CurrentScope() { tCurrent = previous_; }
    CurrentScope(const CurrentScope&) = delete;
    CurrentScope& operator=(const CurrentScope&) = delete;

private:
    Engine* previous_;
};
}  // namespace

Engine::Impl& CurrentImpl() {
    if (!tCurrent) throw std::logic_error("engine: no engine was created on this thread");
    return tCurrent->impl();
}

Engine::Impl* CurrentImplOrNull() {
    return tCurrent ? &tCurrent->impl() : nullptr;
}

Engine::Engine() : impl_(std::make_unique<Impl>()) {
    impl_->owner = this;
    impl_->active = std::make_unique<Scene>("");
    impl_->persistent = std::make_unique<Scene>("DontDestroyOnLoad");
    tLive.push_back(this);
    tCurrent = this;
}

Engine::~Engine() {
    {
        CurrentScope scope(this);
        Shutdown();
    }
    std::erase(tLive, this);
    if (tCurrent == this) tCurrent = tLive.empty() ? nullptr : tLive.back();
    // What the state's destructors reach must not find this engine any more.
    auto state = std::move(impl_);
    // No other engine may be found either: Component's destructor would ask that one's scheduler
    // to stop sequences it does not own.
    CurrentScope none(nullptr);
    state.reset();
}

Engine* Engine::Current() {
    return tCurrent;
}

void Engine::Shutdown() {
    auto& I = *impl_;
    if (I.shutDown) return;
    CurrentScope scope(this);
    // Set before the callbacks run, so one that calls Shutdown or Frame again returns at once.
    I.shutDown = true;
    I.pendingLoad.reset();
    I.TearDownScene(*I.active);
    I.TearDownScene(*I.persistent);
    // Sequences go before the objects, as they use members of the components that own them.
    I.scheduler.Clear();
    I.pendingDestroy.clear();
    I.active.reset();
    I.persistent.reset();
    I.scheduler.Clear();  // anything a component destructor started
    // Empty scenes keep the static lookups safe after shut-down.
    I.active = std::make_unique<Scene>("");
    I.persistent = std::make_unique<Scene>("DontDestroyOnLoad");
    I.hooks.clear();
}

void Engine::Frame(double dt, double realDt) {
    auto& I = *impl_;
    if (I.shutDown) return;
    if (I.inFrame) {
        std::fprintf(stderr, "engine: Frame called from inside a frame; ignored\n");
        return;
    }
    // The negated test catches NaN along with negative values. Frame(0.016, -1) moves both clocks
    // by 0.016.
    if (!(dt >= 0.0)) dt = 0.0;
    if (!(realDt >= 0.0)) realDt = dt;
    CurrentScope scope(this);
    I.inFrame = true;
    ++I.frameCount;
    I.gameTime += dt;
    I.realTime += realDt;
    I.deltaTime = dt;

    I.RunHooks(FramePhase::Input);
    I.ProcessInput();
    I.RunHooks(FramePhase::Network);
    I.RunStarts();
    I.RunUpdates();
    I.scheduler.Step(I.gameTime, I.realTime, I.frameCount);
    I.FlushDestroys();
    if (I.pendingLoad) {
        // Taken out before loading, so that a load asked for by the builder is kept for the end of
        // the next frame. The new scene reaches the draw hooks below before its components' Start,
        // which runs next frame.
        auto name = std::move(*I.pendingLoad);
        I.pendingLoad.reset();
        I.PerformLoad(name);
    }
    I.RunHooks(FramePhase::Draw);
    I.inFrame = false;
}

int Engine::AddPhaseHook(FramePhase phase, std::function<void()> fn) {
    const int id = ++impl_->nextHookId;
    impl_->hooks.push_back({id, phase, std::move(fn)});
    return id;
}

void Engine::RemovePhaseHook(int id) {
    // Cleared, not erased: the hook list may be being walked right now.
    for (auto& h : impl_->hooks)
        if (h.id == id) h.fn = nullptr;
}

void Engine::LoadSceneNow(const std::string& name) {
    if (impl_->inFrame || impl_->loading) {
        impl_->pendingLoad = name;  // objects of this frame, or the scene being built, are in use
        return;
    }
    CurrentScope scope(this);
    impl_->pendingLoad.reset();
    impl_->PerformLoad(name);
}

void Engine::SetPaused(bool paused) {
    CurrentScope scope(this);
    for (auto* o : impl_->ObjectsInOrder()) {
        // By index, because a callback may add components to this object and so move the list.
        for (size_t i = 0; i < o->components().size(); ++i) {
            Component& c = *o->components()[i];
            if (Lifecycle::Awoken(c))
                Lifecycle::Guard(c, "OnApplicationPause", [&] { c.OnApplicationPause(paused); });
        }
    }
    // After the components, so what they store as they pause is in the flush.
    if (paused) PlayerPrefs::Save();
}

// Leaves its list in toDraw, which RedrawArea reads, so this has to be called first.
bool Engine::NeedsRedraw() {
    CurrentScope scope(this);
    impl_->toDraw = DrawList(SceneManager::DrawRoots(), impl_->realTime);
    return impl_->redrawAsked || impl_->toDraw != impl_->drawn;
}

bool Engine::RedrawArea(RectTransform& area) const {
    return !impl_->redrawAsked && ChangedArea(impl_->drawn, impl_->toDraw, area);
}

// Builds the list anew instead of taking toDraw. Call it right after drawing: a change made in
// between would count as already drawn.
void Engine::MarkDrawn() {
    CurrentScope scope(this);
    impl_->drawn = DrawList(SceneManager::DrawRoots(), impl_->realTime);
    impl_->redrawAsked = false;
}

void Engine::RequestRedraw() {
    impl_->redrawAsked = true;
}

double Engine::gameTime() const {
    return impl_->gameTime;
}
double Engine::realTime() const {
    return impl_->realTime;
}
long Engine::frameCount() const {
    return impl_->frameCount;
}

// ---- Impl ----

std::vector<GameObject*> Engine::Impl::ObjectsInOrder() const {
    std::vector<GameObject*> out;
    out.reserve(Lifecycle::Objects(*active).size() + Lifecycle::Objects(*persistent).size());
    FindInOrder([&](GameObject& o) {
        out.push_back(&o);
        return false;
    });
    return out;
}

void Engine::Impl::RunHooks(FramePhase phase) {
    // Hooks added during the walk lie past n and wait for a later one. The second bound covers a
    // hook that shuts the engine down, which empties the list.
    const size_t n = hooks.size();
    for (size_t i = 0; i < n && i < hooks.size(); ++i) {
        if (hooks[i].phase != phase || !hooks[i].fn) continue;
        auto fn = hooks[i].fn;  // the hook may remove itself
        try {
            fn();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "engine: a frame hook threw: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "engine: a frame hook threw\n");
        }
    }
    std::erase_if(hooks, [](const Hook& h) { return !h.fn; });
}

// Collects first and calls afterwards, since a Start may create objects; their components wait for
// the next frame.
void Engine::Impl::RunStarts() {
    std::vector<Component*> todo;
    for (auto* o : ObjectsInOrder()) {
        if (!o->activeInHierarchy()) continue;
        for (auto& c : o->components())
            if (!Lifecycle::Started(*c) && c->enabled()) todo.push_back(c.get());
    }
    // As in a game engine, an object destroyed this frame still runs it to the end.
    for (auto* c : todo) {
        if (Lifecycle::Started(*c) || !c->isActiveAndEnabled()) continue;
        // Marked before the call, so a Start that throws is not run again.
        Lifecycle::MarkStarted(*c);
        Lifecycle::Guard(*c, "Start", [c] { c->Start(); });
    }
}

void Engine::Impl::RunUpdates() {
    std::vector<Component*> todo;
    for (auto* o : ObjectsInOrder()) {
        if (!o->activeInHierarchy()) continue;
        for (auto& c : o->components())
            if (Lifecycle::Started(*c) && c->enabled()) todo.push_back(c.get());
    }
    // Objects are deleted only after this step, so the pointers stay valid.
    for (auto* c : todo) {
        // Asked again because an earlier Update may have disabled the component or its object.
        if (!c->isActiveAndEnabled() || c->held()) continue;
        Lifecycle::Guard(*c, "Update", [c] { c->Update(); });
    }
}

void Engine::Impl::FlushDestroys() {
    // Callbacks may destroy further objects, which form the next batch. The limit keeps an endless
    // chain from hanging the frame; what is left stays for the next flush.
    for (int round = 0; !pendingDestroy.empty() && round < 1000; ++round) {
        auto batch = std::move(pendingDestroy);
        pendingDestroy.clear();
        std::vector<GameObject*> roots;
        for (auto& [obj, life] : batch) {
            // expired() has to be asked first: the object may already have been deleted, and obj
            // must not be followed then.
            if (life.expired() || !obj->destroyed()) continue;
            // A pending ancestor takes its subtree with it.
            if (obj->parent() && obj->parent()->destroyed()) continue;
            roots.push_back(obj);
        }
        // Callbacks until no object was added under a doomed one.
        std::set<GameObject*> done;
        // Each pass gathers the subtrees anew and done filters them, so an object added by
        // another's callback gets its own callbacks, and none gets them twice.
        for (;;) {
            std::vector<GameObject*> fresh;
            for (auto* r : roots) {
                std::vector<GameObject*> sub;
                Lifecycle::CollectSubtree(*r, sub, true);
                for (auto* o : sub)
                    if (done.insert(o).second) fresh.push_back(o);
            }
            if (fresh.empty()) break;
            Lifecycle::TearDownCallbacks(fresh);
        }
        for (auto* r : roots) Lifecycle::Delete(*r);
    }
}

// Runs the callbacks for the scene's objects but deletes none; the caller drops the scene
// afterwards. Further rounds serve objects that the callbacks create.
void Engine::Impl::TearDownScene(Scene& scene) {
    std::set<GameObject*> done;
    for (int round = 0; round < 1000; ++round) {
        std::vector<GameObject*> fresh;
        for (auto* o : scene.AllObjects()) {
            if (done.insert(o).second) fresh.push_back(o);
        }
        if (fresh.empty()) break;
        // Preorder per tree keeps parents' callbacks before their children's.
        std::vector<GameObject*> ordered;
        std::set<GameObject*> freshSet(fresh.begin(), fresh.end());
        for (auto* r : std::vector<GameObject*>(Lifecycle::Roots(scene))) {
            std::vector<GameObject*> sub;
            Lifecycle::CollectSubtree(*r, sub, true);
            for (auto* o : sub)
                if (freshSet.count(o)) ordered.push_back(o);
        }
        Lifecycle::TearDownCallbacks(ordered);
    }
}

void Engine::Impl::PerformLoad(const std::string& name) {
    auto it = builders.find(name);
    if (it == builders.end()) {
        std::fprintf(stderr, "engine: no scene named '%s'; the current scene stays\n",
                     name.c_str());
        return;
    }
    // A copy, so the function being run does not depend on its entry staying in the map.
    auto builder = it->second;
    TearDownScene(*active);
    // The empty new scene is in place before the old one is deleted, so destructors that look up
    // the active scene do not meet one half gone.
    auto old = std::move(active);
    active = std::make_unique<Scene>(name);
    old.reset();
    // While this is set LoadSceneNow only notes the name, so a builder cannot replace the scene it
    // is filling. A builder that throws leaves the scene with what it had made so far.
    loading = true;
    try {
        builder(*active);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "engine: building scene '%s' threw: %s\n", name.c_str(), e.what());
    } catch (...) {
        std::fprintf(stderr, "engine: building scene '%s' threw\n", name.c_str());
    }
    loading = false;
}

}  // namespace tp::engine

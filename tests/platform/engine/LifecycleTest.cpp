// Lifecycle order of components, activation, destroy, and one engine per thread.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Recorder.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sequence.h"
#include "platform/engine/TestHost.h"
#include "platform/engine/Time.h"

namespace tp::engine::test {
namespace {

using Lines = std::vector<std::string>;

// Recorders write their calls to log as "name:Call". Take hands over the lines so far and empties
// the log, so each expectation covers what happened since the previous Take.
class LifecycleTest : public ::testing::Test {
protected:
    Log log;  // outlives the host, whose shut-down still logs OnDestroy
    TestHost host;
};

// Awake and OnEnable run inside AddComponent, while Start waits for the next frame and comes just
// before the first Update.
TEST_F(LifecycleTest, FullLifeInOrder) {
    auto* obj = GameObject::Create("a");
    obj->AddComponent<Recorder>(log, "a");
    EXPECT_EQ(log.Take(), (Lines{"a:Awake", "a:OnEnable"}));

    host.Step();
    EXPECT_EQ(log.Take(), (Lines{"a:Start", "a:Update"}));
    host.Step();
    EXPECT_EQ(log.Take(), (Lines{"a:Update"}));

    // The Ref is made before the destroy because obj itself must not be used once the object is
    // gone; the Ref turns false instead.
    Ref<GameObject> ref(obj);
    GameObject::Destroy(obj);
    EXPECT_TRUE(ref);  // deferred to the end of the frame
    host.Step();
    // An object marked for destruction still gets its Update in that frame, since the teardown
    // comes after the updates.
    EXPECT_EQ(log.Take(), (Lines{"a:Update", "a:OnDisable", "a:OnDestroy"}));
    EXPECT_FALSE(ref);
    host.Step();
    EXPECT_TRUE(log.Take().empty());
}

// The child is active itself but sleeps under an inactive parent, so adding a component calls
// nothing until the parent is activated. Awake and Start come once in a component's life, OnEnable
// and OnDisable on each change.
TEST_F(LifecycleTest, InactiveObjectWakesWhenFirstActivated) {
    auto* parent = GameObject::Create("p");
    parent->SetActive(false);
    auto* child = GameObject::Create("c", parent);
    child->AddComponent<Recorder>(log, "c");
    host.Step();
    EXPECT_TRUE(log.Take().empty());

    parent->SetActive(true);
    EXPECT_EQ(log.Take(), (Lines{"c:Awake", "c:OnEnable"}));
    host.Step();
    EXPECT_EQ(log.Take(), (Lines{"c:Start", "c:Update"}));

    parent->SetActive(false);
    EXPECT_EQ(log.Take(), (Lines{"c:OnDisable"}));
    host.Step();
    EXPECT_TRUE(log.Take().empty());
    parent->SetActive(true);  // no second Awake or Start
    host.Step();
    EXPECT_EQ(log.Take(), (Lines{"c:OnEnable", "c:Update"}));
}

// Switching the parent off and on must not override the child's own flag. Only activating the
// child itself wakes the recorder.
TEST_F(LifecycleTest, ChildInactiveSelfStaysAsleepWhenParentActivates) {
    auto* parent = GameObject::Create("p");
    auto* child = GameObject::Create("c", parent);
    child->SetActive(false);
    child->AddComponent<Recorder>(log, "c");
    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_TRUE(log.Take().empty());
    child->SetActive(true);
    EXPECT_EQ(log.Take(), (Lines{"c:Awake", "c:OnEnable"}));
}

// The object starts inactive so that the component can be disabled before its Awake. Awake depends
// on the object alone; OnEnable, Start and Update also need the component enabled.
TEST_F(LifecycleTest, DisabledComponentAwakesButWaitsForStart) {
    auto* obj = GameObject::Create("a");
    obj->SetActive(false);
    auto& r = obj->AddComponent<Recorder>(log, "a");
    r.SetEnabled(false);
    obj->SetActive(true);
    EXPECT_EQ(log.Take(), (Lines{"a:Awake"}));
    host.Step();
    EXPECT_TRUE(log.Take().empty());
    r.SetEnabled(true);
    EXPECT_EQ(log.Take(), (Lines{"a:OnEnable"}));
    host.Step();
    EXPECT_EQ(log.Take(), (Lines{"a:Start", "a:Update"}));
    r.SetEnabled(false);
    EXPECT_EQ(log.Take(), (Lines{"a:OnDisable"}));
    // Disabling twice must not give a second OnDisable.
    r.SetEnabled(false);
    EXPECT_TRUE(log.Take().empty());
}

// The components are added in a mixed order on purpose. Objects update in the order they were
// created, and within one object the components in the order they were added: s2 was added last
// but runs before c1.
TEST_F(LifecycleTest, UpdateOrderIsCreationThenComponentOrder) {
    auto* first = GameObject::Create("first");
    auto* second = GameObject::Create("second");
    auto* child = GameObject::Create("child", second);
    second->AddComponent<Recorder>(log, "s1");
    first->AddComponent<Recorder>(log, "f1");
    child->AddComponent<Recorder>(log, "c1");
    second->AddComponent<Recorder>(log, "s2");
    log.Take();
    host.Step();
    // Drops the first frame, whose lines include the Starts, so that the next one holds updates
    // alone.
    log.Take();
    host.Step();
    EXPECT_EQ(log.Take(), (Lines{"f1:Update", "s1:Update", "s2:Update", "c1:Update"}));
}

// Adds a recorder (to its own object and to a new object) during its first Update.
class Spawner : public Component {
public:
    explicit Spawner(Log& log) : log_(log) {}
    void Update() override {
        if (done_) return;
        // Set before anything is added, so later updates add nothing more.
        done_ = true;
        gameObject().AddComponent<Recorder>(log_, "late");
        GameObject::Create("spawned")->AddComponent<Recorder>(log_, "spawned");
    }

private:
    Log& log_;
    bool done_ = false;
};

// Awake and OnEnable run at once, inside the spawner's Update, but the new components get no Start
// or Update in that frame. In the next frame both Starts come before the first Update.
TEST_F(LifecycleTest, ComponentsAddedDuringUpdateStartNextFrame) {
    GameObject::Create("s")->AddComponent<Spawner>(log);
    host.Step();
    EXPECT_EQ(log.Take(),
              (Lines{"late:Awake", "late:OnEnable", "spawned:Awake", "spawned:OnEnable"}));
    host.Step();
    EXPECT_EQ(log.Take(), (Lines{"late:Start", "spawned:Start", "late:Update", "spawned:Update"}));
}

// Destroy hides the objects from Find at once, while their memory lasts until the end of the
// frame, so child may still be read here. In the teardown both OnDisable calls come before the
// first OnDestroy, parent before child.
TEST_F(LifecycleTest, DestroyTakesChildrenAndSkipsLookups) {
    auto* parent = GameObject::Create("p");
    auto* child = GameObject::Create("c", parent);
    parent->AddComponent<Recorder>(log, "p");
    child->AddComponent<Recorder>(log, "c");
    host.Step();
    log.Take();
    GameObject::Destroy(parent);
    GameObject::Destroy(child);  // already going with its parent: no second teardown
    EXPECT_EQ(GameObject::Find("c"), nullptr);
    EXPECT_TRUE(child->destroyed());
    host.Step();
    EXPECT_EQ(log.Take(), (Lines{"p:Update", "c:Update", "p:OnDisable", "c:OnDisable",
                                 "p:OnDestroy", "c:OnDestroy"}));
    EXPECT_TRUE(SceneManager::GetActiveScene().AllObjects().empty());
}

// Whether an object goes depends on where it hangs now, not on where it hung when Destroy was
// called. So saved is found again as soon as it moves out, and joined is lost to lookups as soon
// as it moves in.
TEST_F(LifecycleTest, MovingOutFromUnderADoomedParentSaves) {
    auto* doomed = GameObject::Create("doomed");
    auto* saved = GameObject::Create("saved", doomed);
    auto* joined = GameObject::Create("joined");
    GameObject::Destroy(doomed);
    EXPECT_EQ(GameObject::Find("saved"), nullptr);
    saved->SetParent(nullptr);
    joined->SetParent(doomed);
    EXPECT_EQ(GameObject::Find("saved"), saved);
    EXPECT_EQ(GameObject::Find("joined"), nullptr);
    host.Step();
    EXPECT_EQ(SceneManager::GetActiveScene().AllObjects(), (std::vector<GameObject*>{saved}));
}

TEST_F(LifecycleTest, ObjectAddedUnderDoomedParentDuringOnDestroyGoesToo) {
    struct Adopter : Component {
        // Creates a child while the teardown of its parent is already running; the same step has
        // to remove it too, or it would be left without a parent.
        void OnDestroy() override { GameObject::Create("orphan", &gameObject()); }
    };
    auto* obj = GameObject::Create("p");
    obj->AddComponent<Adopter>();
    GameObject::Destroy(obj);
    host.Step();
    EXPECT_TRUE(SceneManager::GetActiveScene().AllObjects().empty());
}

TEST_F(LifecycleTest, ExceptionInUpdateIsContained) {
    struct Thrower : Component {
        void Update() override { throw std::runtime_error("boom"); }
    };
    auto* obj = GameObject::Create("t");
    obj->AddComponent<Thrower>();
    // Added after the thrower, so its lines show that the rest of the frame still runs once an
    // exception has been caught.
    obj->AddComponent<Recorder>(log, "after");
    log.Take();
    ::testing::internal::CaptureStderr();
    host.Step();
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("boom"), std::string::npos);
    EXPECT_EQ(log.Take(), (Lines{"after:Start", "after:Update"}));
}

// No frame is stepped, so the component has had its Awake but no Start, and the pause must reach
// it all the same.
TEST_F(LifecycleTest, PauseReachesEveryAwakeComponent) {
    struct Pausable : Component {
        std::vector<bool> calls;
        void OnApplicationPause(bool p) override { calls.push_back(p); }
    };
    auto& p = GameObject::Create("a")->AddComponent<Pausable>();
    host.engine().SetPaused(true);
    host.engine().SetPaused(false);
    EXPECT_EQ(p.calls, (std::vector<bool>{true, false}));
}

// Records where in the frame each kind of work runs.
class PhaseProbe : public Component {
public:
    explicit PhaseProbe(Log& log) : log_(log) {}
    // The sequence belongs to this component and never ends by itself; it stops when the object is
    // destroyed.
    void Start() override { StartSequence(Steps()); }
    void Update() override { log_.Add("update"); }
    void OnDestroy() override { log_.Add("destroy"); }

private:
    Sequence Steps() {
        for (;;) {
            // Waits before it logs, so a sequence begun in Start writes its first line one frame
            // later.
            co_await NextFrame();
            log_.Add("sequence");
        }
    }
    Log& log_;
};

TEST_F(LifecycleTest, FrameRunsItsPhasesInOrder) {
    auto& engine = host.engine();
    engine.AddPhaseHook(FramePhase::Draw, [&] { log.Add("draw"); });
    engine.AddPhaseHook(FramePhase::Network, [&] { log.Add("network"); });
    int once = 0;
    // The hook needs its own id to remove itself, and the id is known only when AddPhaseHook
    // returns. It is therefore captured by reference, and is set by the time a step runs the hook.
    once = engine.AddPhaseHook(FramePhase::Input, [&] {
        log.Add("input");
        host.engine().RemovePhaseHook(once);  // a hook may remove itself
    });
    SceneManager::Register("Next", [&](Scene&) { log.Add("load"); });
    auto* obj = GameObject::Create("probe");
    obj->AddComponent<PhaseProbe>(log);
    host.Step();
    // There is no "sequence" line yet, because the sequence is still at its first wait.
    EXPECT_EQ(log.Take(), (Lines{"input", "network", "update", "draw"}));

    GameObject::Destroy(obj);
    SceneManager::LoadScene("Next");
    host.Step();
    // The input hook has removed itself. The destroy and the scene load were both asked for before
    // the step, yet they run after the updates and sequences and before the draw.
    EXPECT_EQ(log.Take(), (Lines{"network", "update", "sequence", "destroy", "load", "draw"}));
    EXPECT_EQ(host.engine().frameCount(), 2);
}

// Each thread runs its own engine; the statics answer that thread's one.
TEST(EngineThreads, TwoEnginesRunIndependently) {
    // Atomic because both threads may add to it. The checks run inside the threads, and the main
    // thread reads the sum after joining them.
    std::atomic<int> failures{0};
    auto run = [&](const std::string& name, int frames) {
        Log log;
        TestHost host;
        GameObject::Create(name)->AddComponent<Recorder>(log, name);
        for (int i = 0; i < frames; ++i) host.Step(0.1);
        // The other thread's object must not be found here. The log holds Awake, OnEnable and
        // Start plus one Update a frame: 50 frames give 53 lines, and at 0.1 s a step the clock
        // reads about 5 s. The small tolerance allows for float rounding.
        const bool ok = GameObject::Find(name) != nullptr &&
                        GameObject::Find(name == "x" ? "y" : "x") == nullptr &&
                        Time::frameCount() == frames &&
                        std::abs(Time::time() - frames * 0.1f) < 1e-3f &&
                        log.lines.size() == static_cast<size_t>(3 + frames) &&
                        Engine::Current() == &host.engine();
        if (!ok) ++failures;
    };
    std::thread a(run, "x", 50);
    std::thread b(run, "y", 80);
    a.join();
    b.join();
    EXPECT_EQ(failures.load(), 0);
    // The main thread has no host of its own, so it has no current engine, whatever the other two
    // ran.
    EXPECT_EQ(Engine::Current(), nullptr);
}

}  // namespace
}  // namespace tp::engine::test

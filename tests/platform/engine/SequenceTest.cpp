// Timed sequences: first step at once, waits by the stepped clock, stop and cancellation.
#include <gtest/gtest.h>

#include "Recorder.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Sequence.h"
#include "platform/engine/TestHost.h"
#include "platform/engine/Time.h"

namespace tp::engine::test {
namespace {

// Sets a flag when its frame is destroyed, so cancellation can be seen.
struct Witness {
    // The flag belongs to the test body, which ends before the fixture's host does. A test must
    // therefore see its sequence cancelled before it returns, or the destructor would write to a
    // variable that is gone.
    bool* destroyed;
    ~Witness() { *destroyed = true; }
};

// Each coroutine writes down where it got to, so a test can compare the whole course of events.
// Entries with a frame number also show in which frame the code was resumed.
class Runner : public Component {
public:
    std::vector<std::string> steps;
    SequenceHandle self;
    int updates = 0;

    void Update() override { ++updates; }

    Sequence Timed(float wait, int repeats) {
        for (int i = 0; i < repeats; ++i) {
            steps.push_back("step" + std::to_string(i) + "@" + std::to_string(Time::frameCount()));
            co_await Wait(wait);
        }
        steps.push_back("end@" + std::to_string(Time::frameCount()));
    }
    Sequence Guarded(bool* destroyed) {
        Witness w{destroyed};
        steps.push_back("guarded");
        co_await Wait(100.0f);
        steps.push_back("never");
    }
    // The handle in self is filled in from what StartSequence returns, and that happens after the
    // first part has already run.
    Sequence StopsItself() {
        steps.push_back("before");
        co_await NextFrame();  // self is known from here on
        // The coroutine is running while it asks to be stopped, so its frame can't be destroyed
        // under it. The code goes on to its next co_await and ends there.
        StopSequence(self);
        steps.push_back("runs to its suspension");
        co_await NextFrame();
        steps.push_back("never");
    }
    Sequence DeactivatesOwner() {
        steps.push_back("deactivating");
        // This cancels the sequences of the very component whose step is running, so it is the
        // same situation as a self-stop but reached through the object.
        gameObject().SetActive(false);
        co_await NextFrame();
        steps.push_back("never");
    }
    // A coroutine given a reference stores only the reference. The tag is still valid after the
    // wait because the temporary string lives in the parent's frame until its co_await expression
    // is done.
    Sequence Child(const std::string& tag) {
        steps.push_back(tag + " child start");
        co_await Wait(0.1f);
        steps.push_back(tag + " child end");
    }
    Sequence Parent() {
        steps.push_back("parent start");
        co_await Child("a");
        steps.push_back("parent between");
        co_await Child("b");
        steps.push_back("parent end");
    }
    Sequence Instant() {
        steps.push_back("instant");
        // Without a co_return or co_await this would be an ordinary function and not a coroutine.
        co_return;
    }
    Sequence ParentOfInstant() {
        co_await Instant();
        steps.push_back("after instant");
        co_await NextFrame();
        steps.push_back("next frame");
    }
    Sequence Throws() {
        steps.push_back("throwing");
        co_await NextFrame();
        throw std::runtime_error("sequence failed");
    }
    Sequence Until(const bool* flag) {
        // The lambda copies the pointer and not the value, so each check sees what the test has
        // set since.
        co_await WaitUntil([flag] { return *flag; });
        steps.push_back("until@" + std::to_string(Time::frameCount()));
    }
    Sequence Realtime() {
        co_await WaitRealtime(1.0f);
        steps.push_back("real@" + std::to_string(Time::frameCount()));
    }
};

class SequenceTest : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared, so the host has to come before the
    // object and the object before its component.
    TestHost host;
    GameObject* obj = GameObject::Create("runner");
    Runner& r = obj->AddComponent<Runner>();
};

TEST_F(SequenceTest, FirstStepRunsAtOnceAndWaitsFollowTheClock) {
    auto h = r.StartSequence(r.Timed(1.0f, 2));
    EXPECT_TRUE(h.valid());
    EXPECT_EQ(r.steps, (std::vector<std::string>{"step0@0"}));
    host.RunFor(0.95);  // 19 frames of 0.05: not yet
    EXPECT_EQ(r.steps.size(), 1u);
    host.Step();  // frame 20 reaches 1.0 despite float sums
    EXPECT_EQ(r.steps.back(), "step1@20");
    host.RunFor(1.0);
    // The second wait is counted from the frame in which the first one ended: 20 frames of 0.05
    // after frame 20.
    EXPECT_EQ(r.steps.back(), "end@40");
    EXPECT_FALSE(r.IsRunning(h));
}

TEST_F(SequenceTest, WaitZeroAndNextFrameResumeNextFrame) {
    r.StartSequence(r.Timed(0.0f, 3));
    EXPECT_EQ(r.steps, (std::vector<std::string>{"step0@0"}));
    host.Step();
    host.Step();
    host.Step();
    // A wait of zero still gives up the frame. If it went straight on, all the steps would appear
    // at once with frame 0.
    EXPECT_EQ(r.steps, (std::vector<std::string>{"step0@0", "step1@1", "step2@2", "end@3"}));
}

TEST_F(SequenceTest, StopByHandleDestroysTheFrame) {
    bool destroyed = false;
    auto h = r.StartSequence(r.Guarded(&destroyed));
    EXPECT_TRUE(r.IsRunning(h));
    r.StopSequence(h);
    // Checked with no step in between: a stop from outside destroys the frame, and the locals in
    // it, during the call.
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(r.IsRunning(h));
    r.StopSequence(h);  // an ended one: nothing happens
    r.StopSequence({});
    host.RunFor(1.0);
    EXPECT_EQ(r.steps, (std::vector<std::string>{"guarded"}));
}

TEST_F(SequenceTest, StopOfAnEndedSequenceLeavesOthersAlone) {
    auto done = r.StartSequence(r.Instant());
    auto other = r.StartSequence(r.Timed(0.5f, 1));
    EXPECT_FALSE(r.IsRunning(done));
    // The first sequence ended before the second was started, so a handle kept from it must not be
    // taken for the newer one.
    r.StopSequence(done);
    EXPECT_TRUE(r.IsRunning(other));
    host.RunFor(0.5);
    EXPECT_EQ(r.steps.back(), "end@10");
}

TEST_F(SequenceTest, StopFromAnotherComponentIsIgnored) {
    // Both runners sit on the same object, so it is the component that counts as the owner, not
    // the object.
    auto& other = obj->AddComponent<Runner>();
    auto h = r.StartSequence(r.Timed(0.1f, 1));
    other.StopSequence(h);
    EXPECT_TRUE(r.IsRunning(h));
}

TEST_F(SequenceTest, SelfStopEndsAtItsNextSuspension) {
    r.self = r.StartSequence(r.StopsItself());
    host.Step();
    EXPECT_EQ(r.steps, (std::vector<std::string>{"before", "runs to its suspension"}));
    EXPECT_FALSE(r.IsRunning(r.self));
    host.RunFor(0.2);
    EXPECT_EQ(r.steps.size(), 2u);
}

TEST_F(SequenceTest, DeactivatingTheOwnerFromItsOwnStepIsSafe) {
    auto h = r.StartSequence(r.DeactivatesOwner());
    EXPECT_FALSE(r.IsRunning(h));
    // Activating the object again doesn't bring the cancelled sequence back, so nothing follows
    // the first entry.
    obj->SetActive(true);
    host.RunFor(0.2);
    EXPECT_EQ(r.steps, (std::vector<std::string>{"deactivating"}));
}

TEST_F(SequenceTest, CancelledWhenTheObjectIsDestroyedOrDeactivated) {
    bool destroyedA = false, destroyedB = false;
    auto* other = GameObject::Create("other");
    auto& r2 = other->AddComponent<Runner>();
    r.StartSequence(r.Guarded(&destroyedA));
    r2.StartSequence(r2.Guarded(&destroyedB));

    // The two ways of cancelling differ in time: deactivation acts within the call, while Destroy
    // waits for the end of the frame.
    obj->SetActive(false);
    EXPECT_TRUE(destroyedA);
    GameObject::Destroy(other);
    EXPECT_FALSE(destroyedB);  // at the end of the frame
    host.Step();
    EXPECT_TRUE(destroyedB);
}

TEST_F(SequenceTest, SequencesContinueWhileTheComponentIsDisabled) {
    r.StartSequence(r.Timed(0.1f, 1));
    // Disabling stops the component's Update but not its sequences; that takes deactivating the
    // object or holding the component.
    r.SetEnabled(false);
    host.RunFor(0.1);
    EXPECT_EQ(r.steps.back(), "end@2");
}

TEST_F(SequenceTest, StartOnInactiveObjectAnswersInvalidHandle) {
    obj->SetActive(false);
    auto h = r.StartSequence(r.Timed(0.1f, 1));
    EXPECT_FALSE(h.valid());
    // Calling the coroutine runs none of its body by itself. The first step belongs to
    // StartSequence, which refuses here.
    EXPECT_TRUE(r.steps.empty());
}

TEST_F(SequenceTest, ChildSequencesRunInsideTheParent) {
    r.StartSequence(r.Parent());
    EXPECT_EQ(r.steps, (std::vector<std::string>{"parent start", "a child start"}));
    host.RunFor(0.1);
    // Within one frame the first child ends, the parent goes on and the second child starts, so
    // passing from one to the next costs no extra frame.
    EXPECT_EQ(r.steps.back(), "b child start");
    host.RunFor(0.1);
    EXPECT_EQ(r.steps, (std::vector<std::string>{"parent start", "a child start", "a child end",
                                                 "parent between", "b child start", "b child end",
                                                 "parent end"}));
}

TEST_F(SequenceTest, StoppingTheParentDestroysTheWaitingChild) {
    auto h = r.StartSequence(r.Parent());
    r.StopSequence(h);
    host.RunFor(0.5);
    EXPECT_EQ(r.steps, (std::vector<std::string>{"parent start", "a child start"}));
}

TEST_F(SequenceTest, AChildThatEndsAtOnceLetsTheParentGoOn) {
    r.StartSequence(r.ParentOfInstant());
    // Both entries are there before any step: a child that ends without waiting doesn't make its
    // parent wait a frame.
    EXPECT_EQ(r.steps, (std::vector<std::string>{"instant", "after instant"}));
    host.Step();
    EXPECT_EQ(r.steps.back(), "next frame");
}

TEST_F(SequenceTest, AnExceptionEndsOnlyThatSequence) {
    auto bad = r.StartSequence(r.Throws());
    auto good = r.StartSequence(r.Timed(0.1f, 1));
    ::testing::internal::CaptureStderr();
    host.Step();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("sequence failed"), std::string::npos);
    EXPECT_FALSE(r.IsRunning(bad));
    // The other sequence needs two frames for its 0.1 seconds, so after one step it must still be
    // waiting, untouched by the failure.
    EXPECT_TRUE(r.IsRunning(good));
    host.Step();
    EXPECT_EQ(r.steps.back(), "end@2");
}

TEST_F(SequenceTest, WaitUntilIsCheckedEachFrame) {
    bool flag = false;
    r.StartSequence(r.Until(&flag));
    host.RunFor(0.2);
    EXPECT_TRUE(r.steps.empty());
    flag = true;
    host.Step();
    // Four frames pass with the condition false, and the fifth is the first to find it true.
    EXPECT_EQ(r.steps, (std::vector<std::string>{"until@5"}));
}

TEST_F(SequenceTest, WaitRealtimeFollowsTheRealClock) {
    r.StartSequence(r.Realtime());
    for (int i = 0; i < 5; ++i) host.engine().Frame(0.0, 0.1);  // game clock paused
    EXPECT_TRUE(r.steps.empty());
    for (int i = 0; i < 5; ++i) host.engine().Frame(0.0, 0.1);
    // Each frame adds nothing to the game clock and 0.1 to the real one, so a second is reached at
    // the tenth frame.
    EXPECT_EQ(r.steps, (std::vector<std::string>{"real@10"}));
}

// A held component stands still (a paused table): no Update, no wake-up, and the held time
// does not count towards its waits; another component's sequences go on meanwhile.
TEST_F(SequenceTest, AHeldComponentStandsStillAndItsWaitsResumeWhereTheyStood) {
    GameObject* otherObj = GameObject::Create("other");
    Runner& other = otherObj->AddComponent<Runner>();
    bool flag = false;
    r.StartSequence(r.Timed(1.0f, 1));
    r.StartSequence(r.Until(&flag));
    other.StartSequence(other.Timed(1.0f, 1));
    // Eight frames of 0.05, so the one-second wait has 0.6 left when the hold begins.
    host.RunFor(0.4);
    r.SetHeld(true);
    const int updatesBefore = r.updates;
    // Set during the hold, so the condition is true the whole time, and only the hold keeps that
    // sequence from waking.
    flag = true;
    host.RunFor(30.0);
    EXPECT_EQ(r.steps, (std::vector<std::string>{"step0@0"})) << "nothing wakes while held";
    EXPECT_EQ(r.updates, updatesBefore);
    EXPECT_EQ(other.steps.back(), "end@20") << "others run on";
    r.SetHeld(false);
    host.Step();
    EXPECT_EQ(r.steps.size(), 2u) << "a wait on a condition wakes once released";
    EXPECT_EQ(r.updates, updatesBefore + 1);
    // The released step and these nine frames add 0.5 to the 0.4 from before the hold, so 0.9 of
    // the second has passed.
    host.RunFor(0.45);  // 0.4 before the hold and 0.5 after: the 1-second wait still runs
    EXPECT_EQ(r.steps.size(), 2u);
    host.RunFor(0.1);
    // Tests that the entry begins with "end@". The frame number is left open, because the clock's
    // frames went on counting during the hold.
    EXPECT_EQ(r.steps.back().rfind("end@", 0), 0u) << r.steps.back();
}

}  // namespace
}  // namespace tp::engine::test

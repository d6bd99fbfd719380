// Animator clip events by the stepped clock, and the audio log.
#include <gtest/gtest.h>

#include "platform/engine/Animator.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TestHost.h"
#include "platform/engine/Time.h"

namespace tp::engine::test {
namespace {

// Receives clip events. The clips name their handler by a string, so a method is reached through
// the names bound in BindOperations, and the frame number it adds to the text shows when it was
// called.
class EventSink : public Component {
    TP_OPERATIONS(EventSink)
public:
    std::vector<std::string> got;
    // May stay empty; animEnd tests it first, since calling an empty std::function throws.
    std::function<void()> onEnd;
    void animEnd() {
        got.push_back("animEnd@" + std::to_string(Time::frameCount()));
        if (onEnd) onEnd();
    }
    void tick(int n) {
        got.push_back("tick" + std::to_string(n) + "@" + std::to_string(Time::frameCount()));
    }
};
// These strings must match the names used in the clips' events.
void EventSink::BindOperations(OpTable<EventSink>& ops) {
    ops.Bind("animEnd", &EventSink::animEnd).Bind("tick", &EventSink::tick);
}

AnimClip Clip(std::string name, float length, bool loop, std::vector<AnimEvent> events) {
    AnimClip c;
    c.name = std::move(name);
    c.length = length;
    c.loop = loop;
    c.events = std::move(events);
    return c;
}

// The host is declared first because the object and its components need a current engine when they
// are created. The members are set up in declaration order, so moving host below them would break
// the fixture.
class AnimatorTest : public ::testing::Test {
protected:
    TestHost host;
    GameObject* obj = GameObject::Create("panel");
    Animator& anim = obj->AddComponent<Animator>();
    EventSink& sink = obj->AddComponent<EventSink>();
};

// The events are listed out of order and must still fire by time. A frame is 0.05 s here, so 0.5 s
// falls on frame 10 and 1.0 s on frame 20; the event at 0 waits for the first frame. The run goes
// on to 1.5 s to show that a clip that does not loop fires once and stays at its end.
TEST_F(AnimatorTest, EventsFireAsTheClipTimePassesThem) {
    anim.AddState("show", 1,
                  Clip("ShowPanel", 1.0f, false,
                       {{1.0f, "animEnd", {}}, {0.0f, "tick", 0}, {0.5f, "tick", 5}}));
    anim.SetInteger("show", 1);
    EXPECT_EQ(anim.currentClip()->name, "ShowPanel");
    EXPECT_TRUE(sink.got.empty());  // by the clock, not at once
    host.RunFor(1.5);
    EXPECT_EQ(sink.got, (std::vector<std::string>{"tick0@1", "tick5@10", "animEnd@20"}));
    EXPECT_FLOAT_EQ(anim.normalizedTime(), 1.0f);
    EXPECT_EQ(anim.GetInteger("show"), 1);
    EXPECT_EQ(anim.GetInteger("never"), 0);
}

// The second set comes after 5 of the clip's 10 frames. If it restarted the clip, animEnd would
// come on frame 15 instead of 10.
TEST_F(AnimatorTest, SettingTheSameValueDoesNotRestart) {
    anim.AddState("show", 1, Clip("Show", 0.5f, false, {{0.5f, "animEnd", {}}}));
    anim.AddState("show", 0, Clip("Hide", 0.5f, false, {}));
    anim.SetInteger("show", 1);
    host.RunFor(0.25);
    anim.SetInteger("show", 1);
    host.RunFor(0.25);
    EXPECT_EQ(sink.got, (std::vector<std::string>{"animEnd@10"}));
    anim.SetInteger("show", 0);
    EXPECT_EQ(anim.currentClip()->name, "Hide");
    anim.SetInteger("show", 1);  // a new entry plays from its start
    host.RunFor(0.5);
    EXPECT_EQ(sink.got.size(), 2u);
    anim.SetInteger("show", 7);  // no state: the current one stays
    EXPECT_EQ(anim.currentClip()->name, "Show");
}

// A length of 0.2 s is 4 frames and the event lies 2 frames in, which gives frames 2, 6 and 10.
// The run ends at frame 12, before the next one at 14.
TEST_F(AnimatorTest, LoopingClipsWrapAndFireAgain) {
    anim.AddState("turn", 1, Clip("Pulse", 0.2f, true, {{0.1f, "tick", 1}}));
    anim.SetInteger("turn", 1);
    host.RunFor(0.6);
    EXPECT_EQ(sink.got, (std::vector<std::string>{"tick1@2", "tick1@6", "tick1@10"}));
    EXPECT_LT(anim.normalizedTime(), 1.0f);
}

// Both events of clip A are due on frame 2. The first handler switches to clip B, so tick 9 must
// be dropped, and B's event at time 0 fires on the following frame, not within the same one.
TEST_F(AnimatorTest, AHandlerThatChangesStateStopsTheOldClipsEvents) {
    anim.AddState("s", 1, Clip("A", 0.1f, false, {{0.1f, "animEnd", {}}, {0.1f, "tick", 9}}));
    anim.AddState("s", 2, Clip("B", 1.0f, false, {{0.0f, "tick", 2}}));
    sink.onEnd = [this] { anim.SetInteger("s", 2); };
    anim.SetInteger("s", 1);
    host.RunFor(0.2);
    EXPECT_EQ(sink.got, (std::vector<std::string>{"animEnd@2", "tick2@3"}));
}

// The parameter has to fall back to 0 as well as the clip. If it stayed at 1, setting 1 again
// would count as no change and the clip would not play a second time.
TEST_F(AnimatorTest, DisablingResetsStateAndParameters) {
    anim.AddState("show", 1, Clip("Show", 0.1f, false, {{0.1f, "animEnd", {}}}));
    anim.SetInteger("show", 1);
    host.RunFor(0.1);
    obj->SetActive(false);
    obj->SetActive(true);
    EXPECT_EQ(anim.currentClip(), nullptr);
    EXPECT_EQ(anim.GetInteger("show"), 0);
    anim.SetInteger("show", 1);  // shows again, with its event
    host.RunFor(0.1);
    EXPECT_EQ(sink.got.size(), 2u);
}

TEST_F(AnimatorTest, PlayByClipNameAndSpeed) {
    anim.AddState("x", 3, Clip("Spin", 1.0f, false, {{1.0f, "animEnd", {}}}));
    anim.speed = 2.0f;
    anim.Play("Spin");
    host.RunFor(0.5);
    EXPECT_EQ(sink.got, (std::vector<std::string>{"animEnd@10"}));
    anim.Play("NoSuchClip");
    EXPECT_EQ(anim.currentClip()->name, "Spin");
}

TEST(AudioTest, PlaysAreLoggedWithVolumeTimeAndObject) {
    TestHost host;
    std::vector<AudioPlay> sunk;
    AudioLog::SetSink([&](const AudioPlay& p) { sunk.push_back(p); });
    auto* obj = GameObject::Create("speaker");
    auto& src = obj->AddComponent<AudioSource>();
    src.volume = 0.5f;
    // Moves the clock off zero, so the logged time can be told from a default.
    host.RunFor(1.0);
    // The logged volume is the source's times the call's: 0.5 * 0.7 = 0.35.
    src.PlayOneShot({"chips"}, 0.7f);
    src.clip = {"music"};
    src.loop = true;
    src.Play();
    EXPECT_TRUE(src.isPlaying());
    // Stopping a playing source adds an entry of its own, marked by a negative volume. With the
    // one-shot and the loop that makes three.
    src.Stop();
    src.Stop();                 // nothing left to stop
    src.PlayOneShot({}, 1.0f);  // no clip: nothing

    const auto& plays = AudioLog::Plays();
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays[0].clip, "chips");
    EXPECT_FLOAT_EQ(plays[0].volume, 0.35f);
    EXPECT_FALSE(plays[0].loop);
    EXPECT_NEAR(plays[0].time, 1.0, 1e-9);
    EXPECT_EQ(plays[0].objectName, "speaker");
    EXPECT_EQ(plays[1].clip, "music");
    EXPECT_TRUE(plays[1].loop);
    EXPECT_LT(plays[2].volume, 0.0f);  // the stop
    EXPECT_EQ(sunk.size(), 3u);
    AudioLog::Clear();
    EXPECT_TRUE(AudioLog::Plays().empty());
}

// Mute and an inactive object are tried one at a time, so either must be enough to keep a play out
// of the log.
TEST(AudioTest, MutedOrInactiveSourcesLogNothingAndLoopsStopWithTheirObject) {
    TestHost host;
    auto* obj = GameObject::Create("speaker");
    auto& src = obj->AddComponent<AudioSource>();
    src.mute = true;
    src.PlayOneShot({"card"});
    src.mute = false;
    obj->SetActive(false);
    src.PlayOneShot({"card"});
    EXPECT_TRUE(AudioLog::Plays().empty());

    obj->SetActive(true);
    src.clip = {"loop"};
    src.loop = true;
    src.Play();
    // The loop is still playing when its object is destroyed. The teardown waits for the end of
    // the next frame, so the stop entry appears after the step.
    GameObject::Destroy(obj);
    host.Step();
    ASSERT_EQ(AudioLog::Plays().size(), 2u);
    EXPECT_LT(AudioLog::Plays()[1].volume, 0.0f);
}

TEST(AudioTest, EachEngineHasItsOwnLog) {
    TestHost first;
    GameObject::Create("a")->AddComponent<AudioSource>().PlayOneShot({"win"});
    {
        TestHost second;  // current on this thread while it lives
        EXPECT_TRUE(AudioLog::Plays().empty());
    }
    // The inner host is gone, so the statics answer for the first engine again, with its one play
    // still logged.
    EXPECT_EQ(AudioLog::Plays().size(), 1u);
}

}  // namespace
}  // namespace tp::engine::test

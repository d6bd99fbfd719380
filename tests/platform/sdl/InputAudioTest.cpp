// Pointer, touch, keys and text through the window's event handling, and sound through
// SDL_mixer (dummy driver): what plays, loops and stops, and running silent.
#include <SDL_mixer.h>

#include <cstring>

#include "SdlTestUtil.h"
#include "platform/art/ArtIds.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Button.h"
#include "platform/engine/Image.h"
#include "platform/engine/Input.h"
#include "platform/engine/InputField.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Slider.h"
#include "platform/engine/Vibration.h"
#include "platform/sdl/Synth.h"

namespace tp::sdl::test {
namespace {

using engine::GameObject;

// SDL_Event is a union, so the position has to go into the member that fits the type: motion for
// moves, button for presses and releases. The last argument names the device; SDL_TOUCH_MOUSEID
// marks a mouse event that SDL made from a touch.
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = which;
    }
    return e;
}

// SDL gives touch positions as fractions of the window from 0 to 1, not pixels, so callers divide
// by the window size. The default id is the same for down and up, which makes them one finger.
SDL_Event Finger(Uint32 type, float x, float y, SDL_FingerID id = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.fingerId = id;
    return e;
}

SDL_Event KeyDown(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    return e;
}

class InputTest : public WindowTest {
protected:
    engine::Button& MakeButton(const std::string& name, engine::RectTransform r) {
        auto* o = GameObject::Create(name);
        o->rect = r;
        o->AddComponent<engine::Image>();
        auto& b = o->AddComponent<engine::Button>();
        // The name is captured by value, since the listener runs long after the caller's string is
        // gone. The order of entries in taps is the order in which the buttons fired.
        b.AddListener([this, name] { taps.push_back(name); });
        return b;
    }
    // HandleEvent returns false only for a request to close in these tests, so true means the
    // window goes on. An ASSERT here leaves just this helper; the calling test carries on.
    void Feed(const SDL_Event& e) { ASSERT_TRUE(window->HandleEvent(e)); }
    std::vector<std::string> taps;
};

TEST_F(InputTest, PressAndReleaseOverTheSameButtonIsATap) {
    auto& a = MakeButton("a", {100, 100, 200, 100});
    MakeButton("b", {400, 100, 200, 100});

    Feed(Mouse(SDL_MOUSEBUTTONDOWN, 150, 150));
    EXPECT_TRUE(a.heldDown) << "pressed look while held";
    // A step between press and release shows that holding the button through a frame does not fire
    // it.
    host.Step();
    EXPECT_TRUE(taps.empty()) << "nothing runs until the release";
    // The release point differs slightly from the press but is still on the same button, which is
    // all that a tap needs.
    Feed(Mouse(SDL_MOUSEBUTTONUP, 160, 140));
    EXPECT_FALSE(a.heldDown);
    host.Step();
    EXPECT_EQ(taps, std::vector<std::string>{"a"});

    taps.clear();
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, 150, 150));
    Feed(Mouse(SDL_MOUSEMOTION, 450, 150));
    EXPECT_FALSE(a.heldDown) << "sliding off lets the look go";
    Feed(Mouse(SDL_MOUSEBUTTONUP, 450, 150));
    host.Step();
    EXPECT_TRUE(taps.empty()) << "press on one button, release on another";

    // Touch, in window fractions; the mouse copy SDL makes of a touch is ignored.
    Feed(Finger(SDL_FINGERDOWN, 500 / 1280.0f, 150 / 720.0f));
    // The copied mouse events point at button "a" while the finger is on "b". If they were not
    // ignored, "a" would appear in taps as well, or the press on "b" would be lost.
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, 150, 150, SDL_TOUCH_MOUSEID));
    Feed(Mouse(SDL_MOUSEBUTTONUP, 150, 150, SDL_TOUCH_MOUSEID));
    Feed(Finger(SDL_FINGERUP, 500 / 1280.0f, 150 / 720.0f));
    host.Step();
    EXPECT_EQ(taps, std::vector<std::string>{"b"});

    taps.clear();
    a.interactable = false;
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, 150, 150));
    EXPECT_FALSE(a.heldDown) << "a disabled button shows no press";
    Feed(Mouse(SDL_MOUSEBUTTONUP, 150, 150));
    host.Step();
    EXPECT_TRUE(taps.empty());
}

TEST_F(InputTest, TapsLandOnTheCanvasThroughTheLetterbox) {
    Open(1600, 720);  // bars of 160 px left and right
    MakeButton("edge", {0, 0, 100, 100});
    // With the offset of 160, window x 120 is canvas x -40, left of the button. Window x 200, used
    // further down, is canvas x 40 and inside it.
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, 120, 50));  // on the bar: not the canvas
    Feed(Mouse(SDL_MOUSEBUTTONUP, 120, 50));
    host.Step();
    EXPECT_TRUE(taps.empty());
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, 200, 50));
    Feed(Mouse(SDL_MOUSEBUTTONUP, 200, 50));
    host.Step();
    EXPECT_EQ(taps, std::vector<std::string>{"edge"});
}

TEST_F(InputTest, SliderFollowsTheDrag) {
    auto* o = GameObject::Create("slider");
    o->rect = {100, 300, 400, 40};
    auto& s = o->AddComponent<engine::Slider>();
    s.minValue = 0;
    s.maxValue = 100;
    std::vector<float> seen;
    s.AddListener([&](float v) { seen.push_back(v); });
    // The press alone already moves the value: (200 - 100) / 400 of the range 0..100 is 25. Moving
    // to x 400 gives 300 / 400, which is 75.
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, 200, 320));
    EXPECT_FLOAT_EQ(s.value(), 25);
    Feed(Mouse(SDL_MOUSEMOTION, 400, 330));
    EXPECT_FLOAT_EQ(s.value(), 75);
    // Far outside the slider's rect, which ends at x 500. The drag still belongs to the slider,
    // and its value stops at the maximum.
    Feed(Mouse(SDL_MOUSEMOTION, 900, 330));
    EXPECT_FLOAT_EQ(s.value(), 100) << "clamped past the end";
    Feed(Mouse(SDL_MOUSEBUTTONUP, 900, 330));
    Feed(Mouse(SDL_MOUSEMOTION, 150, 330));
    host.Step();
    EXPECT_FLOAT_EQ(s.value(), 100) << "released: moving no longer drags";
    // One call for each new value. The release and the later move add nothing, so the listener is
    // not called when the value stays the same.
    EXPECT_EQ(seen, (std::vector<float>{25, 75, 100}));
}

TEST_F(InputTest, BackKeyAndTextEntry) {
    auto* o = GameObject::Create("name");
    o->rect = {100, 100, 300, 50};
    auto& f = o->AddComponent<engine::InputField>();
    std::vector<std::string> ended;
    f.OnEndEdit([&](const std::string& t) { ended.push_back(t); });

    Feed(KeyDown(SDLK_ESCAPE));
    // The key is not visible until the next step takes it over, and it then lasts for that one
    // step only. Game code thus sees a press in exactly one frame.
    EXPECT_FALSE(engine::Input::GetKeyDown(engine::Key::Escape));
    host.Step();
    EXPECT_TRUE(engine::Input::GetKeyDown(engine::Key::Escape))
        << "Escape is the back key in the next frame";
    host.Step();
    EXPECT_FALSE(engine::Input::GetKeyDown(engine::Key::Escape));

    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "zz");
    Feed(text);
    host.Step();
    EXPECT_EQ(f.text(), "") << "typing goes nowhere while no field is focused";

    // A press and release inside the field's rect gives it the focus, after which text events
    // reach it.
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, 150, 120));
    Feed(Mouse(SDL_MOUSEBUTTONUP, 150, 120));
    host.Step();
    ASSERT_TRUE(f.focused);
    // The last two bytes are the UTF-8 form of a single code point. Backspace has to remove both,
    // because taking one byte would leave broken text behind.
    std::strcpy(text.text.text, "Ravi\xC3\xA9");
    Feed(text);
    host.Step();
    EXPECT_EQ(f.text(), "Ravi\xC3\xA9");
    Feed(KeyDown(SDLK_BACKSPACE));
    host.Step();
    EXPECT_EQ(f.text(), "Ravi") << "Backspace takes one code point";
    Feed(KeyDown(SDLK_RETURN));
    host.Step();
    EXPECT_FALSE(f.focused);
    // Return gives up the focus and reports the final text once; the earlier edits did not call
    // the listener.
    EXPECT_EQ(ended, std::vector<std::string>{"Ravi"});
}

TEST_F(InputTest, ClosingTheWindowStopsThePump) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // False is the signal for the loop that pumps events to end.
    EXPECT_FALSE(window->HandleEvent(quit));
}

class AudioTest : public WindowTest {};

TEST_F(AudioTest, PlaysLoopsAndStopsWhatTheLogRecords) {
    ASSERT_TRUE(window->audio().open()) << "the dummy driver opens";
    auto* o = GameObject::Create("MenuMusic");
    auto& music = o->AddComponent<engine::AudioSource>();
    music.clip.id = art::kMusicMenu;
    music.loop = true;
    music.Play();
    // A loop is looked up by the name of the object that plays it, not by the sound's id.
    EXPECT_TRUE(window->audio().LoopPlaying("MenuMusic"));
    music.PlayOneShot({art::kSoundChips}, 0.7f);
    // The loop and the one-shot each hold a channel, so the effect does not cut off the music.
    EXPECT_EQ(window->audio().PlayingChannels(), 2);
    music.Play();  // restarting a loop keeps one copy of it
    EXPECT_TRUE(window->audio().LoopPlaying("MenuMusic"));
    music.Stop();
    EXPECT_FALSE(window->audio().LoopPlaying("MenuMusic"));
    EXPECT_EQ(window->audio().PlayingChannels(), 1) << "the one-shot plays on";
    // Clears the one-shot that is still playing, so the count of 0 below shows that an unknown
    // sound starts nothing.
    window->audio().StopAll();
    music.PlayOneShot({"no_such_sound"});
    EXPECT_EQ(window->audio().PlayingChannels(), 0);
}

TEST(AudioSilentTest, NoDeviceMeansSilenceNotFailure) {
    // The override priority is needed to win over a driver chosen earlier. A driver that does not
    // exist makes opening fail on any machine.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "no_such_driver", SDL_HINT_OVERRIDE);
    Audio audio;
    std::string error;
    EXPECT_FALSE(audio.Open(error));
    EXPECT_NE(error.find("silent"), std::string::npos) << error;
    // A play request after the failed Open must be accepted and dropped without touching the
    // mixer.
    audio.Handle({art::kSoundWin, 1.0f, false, 0.0, "x"});
    EXPECT_EQ(audio.PlayingChannels(), 0);
    // Hints last for the whole process, so the dummy driver is put back for tests that run after
    // this one.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
}

// A store that counts its flushes, in place of the file.
class CountingStore : public engine::MemoryPrefStore {
public:
    int flushes = 0;
    void Flush() override { ++flushes; }
};

// The window's events pause and resume the engine as a phone's would: minimised, sent to the
// background or asked to quit, each component hears OnApplicationPause(true) and the store is
// flushed after them; restored or back in front, OnApplicationPause(false) and no flush.
class AppEventsTest : public WindowTest {};

TEST_F(AppEventsTest, MinimisingOrQuittingPausesTheGameAndFlushesTheStore) {
    struct PauseProbe : engine::Component {
        std::vector<bool> calls;
        // Starts at -1, a count the store cannot have, so a probe that was never called differs
        // from one that ran before any flush.
        int flushesSeen = -1;
        CountingStore* store = nullptr;
        void OnApplicationPause(bool paused) override {
            calls.push_back(paused);
            // Notes how many flushes had happened when the pause arrived. A 0 at the first pause,
            // with a count of 1 afterwards, proves that components hear of it before the flush and
            // can still save something.
            flushesSeen = store->flushes;
        }
    };
    auto store = std::make_shared<CountingStore>();
    engine::PlayerPrefs::Use(store);
    auto& probe = GameObject::Create("Probe")->AddComponent<PauseProbe>();
    // Must be set before any window event, as the callback uses the pointer without checking it.
    probe.store = store.get();
    host.Step();
    auto windowEvent = [](Uint8 which) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = which;
        return e;
    };
    auto plain = [](Uint32 type) {
        SDL_Event e{};
        e.type = type;
        return e;
    };
    EXPECT_TRUE(window->HandleEvent(windowEvent(SDL_WINDOWEVENT_MINIMIZED)));
    EXPECT_EQ(store->flushes, 1);
    EXPECT_EQ(probe.flushesSeen, 0) << "flushed before the game had paused";
    EXPECT_TRUE(window->HandleEvent(windowEvent(SDL_WINDOWEVENT_RESTORED)));
    EXPECT_TRUE(window->HandleEvent(plain(SDL_APP_WILLENTERBACKGROUND)));
    EXPECT_TRUE(window->HandleEvent(plain(SDL_APP_DIDENTERFOREGROUND)));
    // Two after two pauses and two resumes: the flushes come from the pauses alone.
    EXPECT_EQ(store->flushes, 2);
    EXPECT_FALSE(window->HandleEvent(plain(SDL_QUIT))) << "the window closes";
    EXPECT_EQ(store->flushes, 3);
    EXPECT_EQ(probe.calls, (std::vector<bool>{true, false, true, false, true}));
    // Through SDL's own queue, as the loop reads it.
    SDL_Event e = windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    window->PumpEvents();
    // The engine is still paused from the quit, yet minimising again flushes once more.
    EXPECT_EQ(store->flushes, 4);
    // Takes the counting store out of use, so that later tests do not keep writing to it.
    engine::PlayerPrefs::Use(nullptr);
}

// The engine's vibration is recorded with its game time; an off-screen window has nothing to
// shake and stays where it is.
TEST_F(AppEventsTest, AVibrationIsRecordedAndAnOffscreenWindowStaysStill) {
    // Moves game time away from zero, so a log entry that was left at 0 would not match it by
    // accident.
    host.RunFor(0.5);
    int x0 = 0, y0 = 0;
    SDL_GetWindowPosition(window->sdlWindow(), &x0, &y0);
    engine::Vibration::Vibrate();
    ASSERT_EQ(engine::Vibration::Log().size(), 1u);
    EXPECT_NEAR(engine::Vibration::Log()[0], host.engine().gameTime(), 1e-9);
    EXPECT_FALSE(window->shaking());
    window->PumpEvents();
    int x1 = 0, y1 = 0;
    SDL_GetWindowPosition(window->sdlWindow(), &x1, &y1);
    EXPECT_EQ(x1, x0);
    EXPECT_EQ(y1, y0);
    // The log is shared by the whole process; emptying it keeps this entry out of other tests that
    // count vibrations.
    engine::Vibration::Clear();
    EXPECT_TRUE(engine::Vibration::Log().empty());
}

TEST(SynthTest, EverySoundIsMadeAndTheMusicLoopsCleanly) {
    constexpr int kRate = 44100;
    for (const auto& id : SoundIds()) {
        SCOPED_TRACE(id);
        const auto s = Synthesise(id, kRate);
        ASSERT_FALSE(s.empty());
        int peak = 0;
        // Widening to int first matters for -32768, whose positive value does not fit in 16 bits.
        // The upper limit of 30000 stays below the 16-bit maximum of 32767.
        for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
        EXPECT_GT(peak, 3000) << "audible";
        EXPECT_LE(peak, 30000) << "no clipping";
        const double seconds = static_cast<double>(s.size()) / kRate;
        if (id == art::kMusicMenu) {
            EXPECT_GE(seconds, 4.0);
            // A loop jumps from the last sample straight to the first. With both close to zero the
            // jump is small and no click is heard.
            EXPECT_LT(std::abs(s.front()) + std::abs(s.back()), 400) << "silent at the seam";
        } else {
            EXPECT_LT(seconds, 1.5) << "effects are short";
        }
        EXPECT_EQ(s, Synthesise(id, kRate)) << "the same every run";
    }
    EXPECT_TRUE(Synthesise("no_such_sound", kRate).empty());
    const auto wav = WavFile({1, -1, 2}, 22050);
    // A 44 byte header and three samples of two bytes each.
    ASSERT_EQ(wav.size(), 44u + 6u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    // The sample rate is stored from byte 24 with the lowest byte first: 22050 is 0x5622, so 0x22
    // comes before 0x56. Byte 40 begins the size of the sample data, here 6.
    EXPECT_EQ(wav[24] | (wav[25] << 8) | (wav[26] << 16), 22050);
    EXPECT_EQ(wav[40], 6);
}

}  // namespace
}  // namespace tp::sdl::test

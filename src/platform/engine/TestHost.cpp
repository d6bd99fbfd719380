/*
 * Sets up the calling thread's preferences, random source and settings, then drives the engine
 * frame by frame. Waiting is measured in game time, so the run helpers advance only through Frame.
 * The destructor shuts the engine down before it takes the store and settings away.
 */
#include "platform/engine/TestHost.h"

#include "platform/engine/Button.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Settings.h"

namespace tp::engine {

TestHost::TestHost(uint64_t seed) : prefs_(std::make_shared<MemoryPrefStore>()) {
    PlayerPrefs::Use(prefs_);
    Random::Seed(seed);
    Settings::Use(std::make_shared<Settings>());
}

TestHost::~TestHost() {
    // OnDestroy handlers still see this host's store and settings.
    engine_.Shutdown();
    PlayerPrefs::Use(nullptr);
    Settings::Use(nullptr);
}

ScriptedRandom& TestHost::Script(uint64_t fallbackSeed) {
    script_ = std::make_shared<ScriptedRandom>(fallbackSeed);
    Random::Use(script_);
    return *script_;
}

namespace {
// Stepped clocks sum floating steps; a tiny slack keeps RunFor(1.0, 0.05) at 20 frames.
constexpr double kSlack = 1e-6;
}  // namespace

void TestHost::Step(double dt) {
    engine_.Frame(dt);
}

void TestHost::RunFor(double seconds, double dt) {
    // Written as a negation so that NaN is caught along with zero and negative steps, which would
    // keep the loop from reaching its end.
    if (!(dt > 0.0)) dt = 0.05;
    const double end = engine_.gameTime() + seconds;
    while (engine_.gameTime() < end - kSlack) engine_.Frame(dt);
}

bool TestHost::RunUntil(const std::function<bool()>& pred, double maxSeconds, double dt) {
    if (!(dt > 0.0)) dt = 0.05;
    // Tested before any frame, so a condition that already holds costs no game time.
    if (pred()) return true;
    const double end = engine_.gameTime() + maxSeconds;
    while (engine_.gameTime() < end - kSlack) {
        engine_.Frame(dt);
        if (pred()) return true;
    }
    return false;
}

bool TestHost::Press(std::string_view objectName) {
    GameObject* obj = GameObject::Find(objectName);
    if (!obj) return false;
    auto* button = obj->GetComponent<Button>();
    return button && button->Press();
}

void TestHost::PressBack(double dt) {
    // Queued before the frame, so that frame can see the key.
    Input::QueueKeyDown(Key::Escape);
    engine_.Frame(dt);
}

}  // namespace tp::engine

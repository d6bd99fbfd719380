// A host for tests: an engine on the calling thread with an in-memory preference store,
// a seeded (or scripted) random source, and a clock that the test steps.
// Thread rule: one host per thread; it owns that thread's engine, store and settings.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"

namespace tp::engine {

class GameObject;

class TestHost {
public:
    explicit TestHost(uint64_t seed = 1);
    ~TestHost();

    Engine& engine() { return engine_; }
    MemoryPrefStore& prefs() { return *prefs_; }

    // Installs a scripted source (forces the draws a case needs) and answers it.
    ScriptedRandom& Script(uint64_t fallbackSeed = 1);

    // Steps frames of dt seconds until `seconds` of game time have passed.
    void RunFor(double seconds, double dt = 0.05);
    void Step(double dt = 0.05);
    // Steps until pred() holds or maxSeconds pass; answers whether it held.
    bool RunUntil(const std::function<bool()>& pred, double maxSeconds, double dt = 0.05);

    // Presses the Button on the active object of that name, as a tap would; answers whether
    // a button was found, active and interactable. The press runs at once.
    bool Press(std::string_view objectName);
    // Queues the back key for the next frame and steps one frame.
    void PressBack(double dt = 0.05);

    void LoadScene(const std::string& name) { engine_.LoadSceneNow(name); }

private:
    Engine engine_;
    std::shared_ptr<MemoryPrefStore> prefs_;
    std::shared_ptr<ScriptedRandom> script_;
};

}  // namespace tp::engine

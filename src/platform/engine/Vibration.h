// The phone's vibration, asked for at moments that want the player's eye (the user's turn).
// Every request is recorded in the engine's vibration log, as sounds are in the audio log, so
// tests see it; the back end does what its device can (a desktop window gives a short
// shake, or nothing).
// Thread rule: main thread of the owning engine only.
#pragma once

#include <functional>
#include <vector>

namespace tp::engine {

class Vibration {
public:
    static void Vibrate();
    // The game times of the requests of the calling thread's engine.
    static const std::vector<double>& Log();
    static void Clear();
    // The back end's buzzer, called for every request.
    static void SetSink(std::function<void()> sink);
};

}  // namespace tp::engine

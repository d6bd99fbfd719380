// The engine clock of the calling thread's engine. In the app it follows real time; in
// tests the host steps it, and the real-time clock steps with it.
// Thread rule: main thread of the owning engine only.
#pragma once

namespace tp::engine {

class Time {
public:
    static float time();                   // game seconds since the engine started
    static float deltaTime();              // seconds of the current frame
    static double realtimeSinceStartup();  // unscaled seconds
    static long frameCount();
};

}  // namespace tp::engine

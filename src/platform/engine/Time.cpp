/*
 * Reads the clock fields of the calling thread's current engine; each getter answers zero when the
 * thread has none.
 */
#include "platform/engine/Time.h"

#include "platform/engine/EngineImpl.h"

namespace tp::engine {

float Time::time() {
    auto* impl = CurrentImplOrNull();
    // Narrowed to float only on return, so the engine's own clock is not rounded.
    return impl ? static_cast<float>(impl->gameTime) : 0.0f;
}

float Time::deltaTime() {
    auto* impl = CurrentImplOrNull();
    return impl ? static_cast<float>(impl->deltaTime) : 0.0f;
}

double Time::realtimeSinceStartup() {
    auto* impl = CurrentImplOrNull();
    return impl ? impl->realTime : 0.0;
}

long Time::frameCount() {
    auto* impl = CurrentImplOrNull();
    return impl ? impl->frameCount : 0;
}

}  // namespace tp::engine

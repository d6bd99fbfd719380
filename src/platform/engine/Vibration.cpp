/*
 * Logs each vibration request at its game time in the thread's current engine, then calls the sink
 * if one is set; without an engine, requests are dropped.
 */
#include "platform/engine/Vibration.h"

#include "platform/engine/EngineImpl.h"

namespace tp::engine {

void Vibration::Vibrate() {
    auto* impl = CurrentImplOrNull();
    if (impl == nullptr) return;
    impl->vibrations.push_back(impl->gameTime);
    if (impl->vibrationSink) impl->vibrationSink();
}

const std::vector<double>& Vibration::Log() {
    // Static, so the returned reference stays valid when there is no engine.
    static const std::vector<double> none;
    auto* impl = CurrentImplOrNull();
    return impl ? impl->vibrations : none;
}

void Vibration::Clear() {
    if (auto* impl = CurrentImplOrNull()) impl->vibrations.clear();
}

void Vibration::SetSink(std::function<void()> sink) {
    if (auto* impl = CurrentImplOrNull()) impl->vibrationSink = std::move(sink);
}

}  // namespace tp::engine

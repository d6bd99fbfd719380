#include "platform/models/Blink.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace tp::models {

void Blink::Update() {
    if (period <= 0) return;
    const float t = std::fmod(engine::Time::time() + phase, period);
    const bool shut = t >= 0 && t < closedFor;
    if (shut == closed_) return;
    closed_ = shut;
    // The lids meet at the eye's middle: the cut-out shrinks to a thin dark line.
    for (engine::GameObject* e : eyes) e->transform.SetLocalScale({1, shut ? 0.12f : 1.0f, 1});
}

}  // namespace tp::models

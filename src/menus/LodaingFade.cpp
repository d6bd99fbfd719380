/*
 * Moves its object between two markers while an image fades, over and over. Update advances both,
 * and CallFuction resets position, clock and alpha for a new pass. The fade alone decides when a
 * pass ends: the flight may be cut short or wait at the end marker.
 */
#include "menus/LodaingFade.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Time.h"

namespace tp {

void LodaingFade::BindOperations(engine::OpTable<LodaingFade>& ops) {
    ops.Bind("CallFuction", &LodaingFade::CallFuction);
}

void LodaingFade::Update() {
    if (!startMarker || !endMarker) return;
    if (!isStatcall || isCall) {
        isStatcall = true;
        isCall = false;
        CallFuction();
    }
    const float covered = (engine::Time::time() - startTime) * speed;
    // With speed 100 and a journey of 400, two seconds give 0.5, half way. Markers at the same
    // spot give 1, which avoids a division by zero.
    const float t = journeyLength > 0.0f ? std::clamp(covered / journeyLength, 0.0f, 1.0f) : 1.0f;
    auto& me = gameObject().rect;
    me.x = startMarker->rect.x + (endMarker->rect.x - startMarker->rect.x) * t;
    me.y = startMarker->rect.y + (endMarker->rect.y - startMarker->rect.y) * t;

    alpha -= time_ > 0.0f ? engine::Time::deltaTime() / time_ : 1.0f;
    if (startMarker1) startMarker1->color.a = std::max(alpha, 0.0f);
    if (alpha <= 0.0f) CallFuction();
}

void LodaingFade::CallFuction() {
    if (!startMarker || !endMarker) return;
    // The start marker moves first, since the object's position and the journey length are both
    // taken from it.
    if (S_posi) {
        startMarker->rect.x = S_posi->rect.x;
        startMarker->rect.y = S_posi->rect.y;
    }
    gameObject().rect.x = startMarker->rect.x;
    gameObject().rect.y = startMarker->rect.y;
    startTime = engine::Time::time();
    journeyLength = std::hypot(endMarker->rect.x - startMarker->rect.x,
                               endMarker->rect.y - startMarker->rect.y);
    alpha = 1.0f;
    if (startMarker1) startMarker1->color.a = 1.0f;
}

}  // namespace tp

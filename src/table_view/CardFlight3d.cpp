/*
 * Draws and moves a dealt card each frame from its animator's clip time alone, keeping no progress
 * of its own.
 */
#include "table_view/CardFlight3d.h"

#include <algorithm>

#include "platform/engine/Animator.h"
#include "platform/engine/MeshRenderer.h"

namespace tp {

using engine::Vec3;

void CardFlight3d::Update() {
    auto* anim = gameObject().GetComponent<engine::Animator>();
    const engine::AnimClip* clip = anim != nullptr ? anim->currentClip() : nullptr;
    const bool flying = clip != nullptr && clip->name == clipName && anim->normalizedTime() < 1.0f;
    for (auto* r : gameObject().GetComponentsInChildren<engine::MeshRenderer>(true))
        if (r->enabled() != flying) r->SetEnabled(flying);
    if (!flying || from == nullptr || to == nullptr) return;
    const float t = std::clamp(anim->normalizedTime(), 0.0f, 1.0f);
    const Vec3 a = from->transform.position(), b = to->transform.position();
    // The factor 4t(1 - t) is 0 at both ends and 1 at t = 0.5, so arc is the peak height: with arc
    // 3, t = 0.25 lifts the card 2.25.
    gameObject().transform.SetPosition(engine::Lerp(a, b, t) + Vec3{0, arc * 4 * t * (1 - t), 0});
    gameObject().transform.SetRotation(
        engine::Slerp(from->transform.rotation(), to->transform.rotation(), t));
}

}  // namespace tp

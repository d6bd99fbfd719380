#include "menus/RootMotionOff.h"

#include "platform/engine/Animator.h"
#include "platform/engine/CharacterRig.h"
#include "platform/engine/GameObject.h"

namespace tp {

void RootMotionOff::Update() {
    auto* anim = gameObject().GetComponent<engine::Animator>();
    auto* rig = gameObject().GetComponent<engine::CharacterRig>();
    if (anim == nullptr || rig == nullptr) return;
    const bool in = anim->GetInteger(parameter) == state;
    if (in == inState_) return;
    inState_ = in;
    rig->applyRootMotion = !in;
    // The rig may have posed this frame already: pose it again, so the state's first frame
    // already has (or lacks) the root's motion.
    rig->Update();
}

void RootMotionOff::OnDisable() {
    // Hidden characters forget their state: they come back with root motion on.
    if (!inState_) return;
    inState_ = false;
    if (auto* rig = gameObject().GetComponent<engine::CharacterRig>()) rig->applyRootMotion = true;
}

}  // namespace tp

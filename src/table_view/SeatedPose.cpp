/*
 * Writes the seated state into the Animator on the same object; an object without an Animator is
 * left alone.
 */
#include "table_view/SeatedPose.h"

#include "platform/engine/Animator.h"
#include "platform/engine/CharacterRig.h"
#include "platform/engine/GameObject.h"

namespace tp {

void SeatedPose::OnEnable() {
    if (auto* anim = gameObject().GetComponent<engine::Animator>())
        anim->SetInteger(engine::kCharacterStateParameter,
                         static_cast<int>(engine::CharacterState::Seated));
}

}  // namespace tp

// On each dealt-card object: the card sound, and at the end of each flight the next of the
// seat's three cards turned up (first, then second, then third). Called by the animation's
// events "SoundOn" and "animEnd".
// Thread rule: main thread of the table's engine.
#pragma once

#include <array>
#include <string>

#include "platform/engine/Animator.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace tp {

class CardEventCall : public engine::Component {
public:
    std::array<engine::GameObject*, 3> CardEvent{};
    // The user's cards on the 3D table's felt, turned up with his own (isUserIn).
    std::array<engine::GameObject*, 3> CardEvent3dV{};
    bool isUserIn = false;
    engine::Animator* CardAnimator = nullptr;
    std::string CAnimVal;  // the animator integer that drives this object
    engine::AudioClip impact{};
    engine::AudioSource* audio = nullptr;

    TP_OPERATIONS(CardEventCall)

public:
    void Awake() override;

    void SoundOn();
    void animEnd();
};

}  // namespace tp

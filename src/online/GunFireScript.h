// The gun gift's effect on a seat: ResetVal hides the three bullet holes, shows the gun and
// sets its animator's "Gun" to 1; the shooting clip calls BulletImage three times. Each shot
// sounds, kicks the gun back with its muzzle flash and shows the next hole; after the third,
// "Gun" goes back to 0 and the holes and the gun are hidden a while later.
// Thread rule: main thread of the table's engine.
#pragma once

#include <array>

#include "platform/engine/Animator.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Sequence.h"

namespace tp {

class GunFireScript : public engine::Component {
    TP_OPERATIONS(GunFireScript)
public:
    static constexpr int kShots = 3;
    static constexpr float kHideSeconds = 10.0f;   // after the third shot
    static constexpr float kFlashSeconds = 0.08f;  // the muzzle flash of one shot

    std::array<engine::GameObject*, kShots> BulletHoles{};
    engine::GameObject* BulletObj = nullptr;  // the gun picture, with its recoil ("kick")
    engine::GameObject* Flash = nullptr;      // the muzzle flash, a child of the gun
    engine::Animator* anim = nullptr;         // "Gun": 1 plays the shooting clip
    engine::AudioSource* audio = nullptr;
    engine::AudioClip GunS{};
    float volume = 0.7f;
    int shots = 0;

    void ResetVal();
    void BulletImage();

    // The shooting clip: a shot at each of `times`, seconds from its start.
    static engine::AnimClip ShootingClip();
    static constexpr float kShotTimes[kShots] = {0.45f, 0.95f, 1.45f};

    void OnDisable() override;

private:
    engine::Sequence FlashOff();
    engine::Sequence HideLater();

    engine::SequenceHandle hide_, flash_;
};

}  // namespace tp

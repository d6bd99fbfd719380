/*
 * Runs a timed picture effect as a chain: PhatOn starts the delayed show, the show sets fading_,
 * Update lowers the opacity to zero and then starts the delayed hide. Both waits share step_, so
 * at most one is pending.
 */
#include "online/PhatScrip.h"

#include "platform/engine/Animator.h"
#include "platform/engine/Time.h"
#include "profile/SoundSwitch.h"

namespace tp {

using engine::Sequence;
using engine::Wait;

void PhatScrip::BindOperations(engine::OpTable<PhatScrip>& ops) {
    ops.Bind("PhatOn", &PhatScrip::PhatOn);
}

void PhatScrip::SetAlpha(float a) {
    if (picture != nullptr) picture->color.a = a;
}

void PhatScrip::PhatOn() {
    // A replay during the linger must cancel the pending hide, or it would switch off the new
    // picture midway.
    StopSequence(step_);
    fading_ = false;
    if (picture != nullptr) picture->gameObject().SetActive(false);
    step_ = StartSequence(ShowLater());
}

Sequence PhatScrip::ShowLater() {
    co_await Wait(kShowDelay);
    SetAlpha(1.0f);
    if (picture != nullptr) {
        picture->gameObject().SetActive(true);
        // The burst pops in as it lands.
        if (auto* anim = picture->gameObject().GetComponent<engine::Animator>())
            anim->SetInteger("phat", 1);
    }
    PlayEffect(audio, PhatS, volume);
    fading_ = true;
}

void PhatScrip::Update() {
    if (!fading_ || picture == nullptr) return;
    // Opacity drops 0.24 a second, so a full fade takes about 4.2 s; a 1/30 s frame takes off
    // 0.008.
    const float a = picture->color.a - kFadePerFrame * engine::Time::deltaTime() * 60.0f;
    if (a > 0.0f) {
        SetAlpha(a);
        return;
    }
    SetAlpha(0.0f);
    fading_ = false;
    StopSequence(step_);
    step_ = StartSequence(HideLater());
}

Sequence PhatScrip::HideLater() {
    co_await Wait(kLingerSeconds);
    if (picture != nullptr) picture->gameObject().SetActive(false);
    gameObject().SetActive(false);
}

// A seat cleared (another gift, the player gone) ends the effect where it stands.
void PhatScrip::OnDisable() {
    StopSequence(step_);
    fading_ = false;
}

}  // namespace tp

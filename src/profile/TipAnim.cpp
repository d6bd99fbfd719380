/*
 * Flies the tip chip with an animation clip whose events call back into the component by name.
 * Flight builds the clip, BindOperations ties the event names to methods, and the last event
 * resets the animator and hides the chip.
 */
#include "profile/TipAnim.h"

#include "platform/engine/GameObject.h"
#include "profile/SoundSwitch.h"

namespace tp {

void TipAnim::BindOperations(engine::OpTable<TipAnim>& ops) {
    ops.Bind("StartTipSound", &TipAnim::StartTipSound);
    ops.Bind("CompTip", &TipAnim::CompTip);
}

void TipAnim::Awake() {
    if (audio == nullptr) audio = gameObject().GetComponent<engine::AudioSource>();
}

void TipAnim::StartTipSound() {
    PlayEffect(audio, ChaalSound, 0.7f);
}

void TipAnim::CompTip() {
    // Back to 0, so that setting 1 for the next tip is a change again.
    if (auto* anim = gameObject().GetComponent<engine::Animator>()) anim->SetInteger("Tip", 0);
    gameObject().SetActive(false);
}

engine::AnimClip TipAnim::Flight(float fromX, float fromY) {
    engine::AnimClip c;
    c.name = "tipFly";
    c.effect = engine::AnimEffect::MoveFrom;
    c.fromX = fromX;
    c.fromY = fromY;
    // The move eases over the whole clip; the rest is the tail of that ease.
    c.length = kFlightSeconds + kRestSeconds;
    c.events.push_back({0.05f, "StartTipSound", {}});
    // Fires at 0.9 + 0.5 = 1.4 s; the name must match the string in BindOperations.
    c.events.push_back({c.length, "CompTip", {}});
    return c;
}

const char* TipLine(int draw) {
    switch (draw) {
        case 0:
            return "i wish you win";
        case 2:
            return "Best of Luck!";
        case 3:
            return "I will Help you!";
        case 4:
            return "Smart boy?";
        case 5:
            return "Morvik Help you";
        case 6:
            return "You are good";
        // Draw 1 lands here too, as does any negative draw.
        default:
            return "Thanks!!!";
    }
}

}  // namespace tp

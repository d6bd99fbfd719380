/*
 * Plays a dealt card's sound and turns up the seat's cards one by one, each step on a call from
 * the animation.
 */
#include "table_view/CardEventCall.h"

#include "profile/SoundSwitch.h"
#include "table_view/ViewHelpers.h"

namespace tp {

void CardEventCall::BindOperations(engine::OpTable<CardEventCall>& ops) {
    ops.Bind("SoundOn", &CardEventCall::SoundOn);
    ops.Bind("animEnd", &CardEventCall::animEnd);
}

void CardEventCall::Awake() {
    if (CardAnimator == nullptr) CardAnimator = gameObject().GetComponent<engine::Animator>();
    if (audio == nullptr) audio = gameObject().GetComponent<engine::AudioSource>();
}

void CardEventCall::SoundOn() {
    PlayEffect(audio, impact);
}

// Puts the animator's integer back to 0, then shows the first card still inactive and stops there,
// so three calls turn up three cards and a fourth finds none.
void CardEventCall::animEnd() {
    if (CardAnimator != nullptr && !CAnimVal.empty()) CardAnimator->SetInteger(CAnimVal, 0);
    for (size_t i = 0; i < CardEvent.size(); ++i) {
        engine::GameObject* card = CardEvent[i];
        if (card != nullptr && !card->activeSelf()) {
            card->SetActive(true);
            if (isUserIn) view::SetActive(CardEvent3dV[i], true);
            return;
        }
    }
}

}  // namespace tp

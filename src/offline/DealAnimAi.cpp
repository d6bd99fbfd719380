/*
 * Plays the card deal as one timed sequence: starting it again replaces a running deal, each pass
 * launches the flyers and turns up the next card at every place dealt to, and the flyers and the
 * deck are then switched off.
 */
#include "offline/DealAnimAi.h"

#include <algorithm>

#include "platform/art/ArtIds.h"
#include "platform/engine/Animator.h"
#include "profile/SoundSwitch.h"

namespace tp {

using engine::GameObject;
using engine::Sequence;
using engine::Wait;

void DealAnimAi::BindOperations(engine::OpTable<DealAnimAi>& ops) {
    ops.Bind("Start_Anim_Now", &DealAnimAi::Start_Anim_Now);
    ops.Bind("OffCardsObj", &DealAnimAi::OffCardsObj);
}

void DealAnimAi::Start_Anim_Now(int lastPosition) {
    // Without this stop, a second start would leave two deals driving the same flyers.
    StopSequence(deal_);
    // The clamp keeps p inside the four-place arrays; -1 skips the seat loop, so only the user is
    // dealt to.
    deal_ = StartSequence(DealPasses(std::clamp(lastPosition, -1, 3)));
}

Sequence DealAnimAi::DealPasses(int lastPosition) {
    if (deck != nullptr) deck->SetActive(true);
    for (size_t pass = 0; pass < static_cast<size_t>(kPasses); ++pass) {
        for (int p = 0; p <= lastPosition; ++p) {
            Fly(seatFlyers[static_cast<size_t>(p)]);
            if (GameObject* back = seatBacks[static_cast<size_t>(p)][pass]) back->SetActive(true);
        }
        Fly(userFlyer);
        if (GameObject* card = userCards[pass]) card->SetActive(true);
        PlayEffect(audio, engine::AudioClip{art::kSoundCard});
        co_await Wait(kPassSeconds);
    }
    if (deck != nullptr) deck->SetActive(false);
    co_await Wait(0.5f);
    OffCardsObj();
}

void DealAnimAi::Fly(GameObject* flyer) {
    if (flyer == nullptr) return;
    flyer->SetActive(true);
    if (auto* anim = flyer->GetComponent<engine::Animator>()) anim->Play("deal");
}

// Leaves the turned-up cards showing; only the flyers and the deck disappear.
void DealAnimAi::OffCardsObj() {
    for (GameObject* flyer : seatFlyers)
        if (flyer != nullptr) flyer->SetActive(false);
    if (userFlyer != nullptr) userFlyer->SetActive(false);
    if (deck != nullptr) deck->SetActive(false);
}

}  // namespace tp

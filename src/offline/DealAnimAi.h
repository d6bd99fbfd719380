// The deal at the offline table: three passes of 1.8 seconds, one card to each seat in the
// round per pass, each pass turning up one more card back; cleared 0.5 s after the third.
// Receives "Start_Anim_Now" from the round controller.
// Thread rule: main thread of the table's engine.
#pragma once

#include <array>

#include "platform/engine/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace tp {

class DealAnimAi : public engine::Component {
public:
    static constexpr int kPasses = 3;
    static constexpr float kPassSeconds = 1.8f;
    // How long a card takes from the dealer to its place (the flyers' "deal" clip).
    static constexpr float kFlySeconds = 0.5f;
    // From the start of the deal until the last card lies at its place.
    static constexpr float kDealSeconds = (kPasses - 1) * kPassSeconds + kFlySeconds;

    // Per computer position, the three card backs the deal turns up.
    std::array<std::array<engine::GameObject*, 3>, 4> seatBacks{};
    // The user's three cards (they show the card back until the user sees them).
    std::array<engine::GameObject*, 3> userCards{};
    // One flying card per computer position and one for the user (Animator "deal").
    std::array<engine::GameObject*, 4> seatFlyers{};
    engine::GameObject* userFlyer = nullptr;
    engine::GameObject* deck = nullptr;
    engine::AudioSource* audio = nullptr;

    TP_OPERATIONS(DealAnimAi)

public:
    // Deals to computer positions 0 to lastPosition and to the user.
    void Start_Anim_Now(int lastPosition);
    void OffCardsObj();

private:
    engine::Sequence DealPasses(int lastPosition);
    void Fly(engine::GameObject* flyer);

    engine::SequenceHandle deal_;
};

}  // namespace tp

// The tip chip both tables fly from the user's seat to the dealer, and the dealer's thanks.
// The chip's animator integer "Tip" 1 plays the flight; its clip calls "StartTipSound" as the
// chip leaves the hand and "CompTip" once it has reached the dealer, which hides the chip.
// Thread rule: main thread of the table's engine.
#pragma once

#include <string>

#include "platform/engine/Animator.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Component.h"

namespace tp {

class TipAnim : public engine::Component {
    TP_OPERATIONS(TipAnim)
public:
    engine::AudioSource* audio = nullptr;  // on the chip unless set
    engine::AudioClip ChaalSound{};

    void Awake() override;
    void StartTipSound();
    void CompTip();

    // The flight from (fromX, fromY) canvas pixels off the chip's place, with both events.
    static engine::AnimClip Flight(float fromX, float fromY);
    static constexpr float kFlightSeconds = 0.9f;  // to the dealer
    static constexpr float kRestSeconds = 0.5f;    // beside the dealer before it goes
};

// What the dealer says after a tip, by a draw of range(0, 10): the draws past 6 thank again.
const char* TipLine(int draw);

}  // namespace tp

#include "profile/TurnRing.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "profile/SoundSwitch.h"

namespace tp::turn_ring {

engine::Color ColourAt(float fill) {
    if (fill <= kRedFill) return kRed;
    if (fill <= kAmberFill) return kAmber;
    return kGreen;
}

void Fill(engine::Image& ring) {
    ring.fillAmount = 1.0f;
    ring.color = kGreen;
}

bool Step(engine::Image& ring, float dt, float seconds) {
    if (seconds > 0.0f) ring.fillAmount -= dt / seconds;
    ring.color = ColourAt(ring.fillAmount);
    return ring.fillAmount <= kEmptyFill;
}

int SecondsLeft(float fill, float seconds) {
    // A hair over a whole second still reads as that second (the fill is a sum of frames).
    return std::max(0, static_cast<int>(std::ceil(fill * seconds - 1e-3f)));
}

void UserClock::Start(float seconds) {
    shown_ = -1;
    if (badge != nullptr) badge->SetActive(true);
    Show(SecondsLeft(1.0f, seconds), 1.0f);
}

void UserClock::Follow(float fill, float seconds) {
    const int left = SecondsLeft(fill, seconds);
    if (left != shown_ && left > 0 && left <= kTickSeconds) PlayEffect(audio, tick);
    Show(left, fill);
}

// The words in the ring's colour, opaque so they read on the dark badge.
void UserClock::Show(int secondsLeft, float fill) {
    const bool changed = secondsLeft != shown_;
    shown_ = secondsLeft;
    if (label == nullptr) return;
    if (changed) label->text = std::to_string(secondsLeft) + "s";
    engine::Color c = ColourAt(fill);
    c.a = 1.0f;
    if (!(label->color == c)) label->color = c;
}

void UserClock::Stop() {
    shown_ = -1;
    if (badge != nullptr) badge->SetActive(false);
}

}  // namespace tp::turn_ring

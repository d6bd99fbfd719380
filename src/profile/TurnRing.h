// The turn ring both tables draw round the seat whose turn it is: full and green when the turn
// starts, amber from half time, red in the last quarter, emptied when it has run down. The
// user's own ring also shows the whole seconds left beside it and ticks once for each of the
// last seconds, only while the sound is on.
// Thread rule: main thread of the table's engine.
#pragma once

#include "platform/engine/AudioSource.h"
#include "platform/engine/Color.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Image.h"
#include "platform/engine/Text.h"

namespace tp::turn_ring {

inline constexpr engine::Color kGreen{0.0f, 1.0f, 0.0f, 0.8f};
inline constexpr engine::Color kAmber{1.0f, 0.65f, 0.0f, 0.8f};
inline constexpr engine::Color kRed{1.0f, 0.0f, 0.0f, 0.5f};
// Fills at which the colour changes and the ring counts as run down.
inline constexpr float kAmberFill = 0.5f, kRedFill = 0.25f, kEmptyFill = 0.01f;
// The last seconds that tick.
inline constexpr int kTickSeconds = 3;

engine::Color ColourAt(float fill);

// A ring for a new turn: full and green.
void Fill(engine::Image& ring);
// One frame of a ring that runs down in `seconds`: the fill drops by dt / seconds and the
// colour follows it. Answers whether the ring has run down (the caller stops it).
bool Step(engine::Image& ring, float dt, float seconds);

// Whole seconds left on a ring of `seconds` at `fill`, rounded up.
int SecondsLeft(float fill, float seconds);

// The user's own ring's extras: the seconds left on a badge beside it (its object shown
// only while that ring runs), and a tick as each of the last seconds begins.
class UserClock {
public:
    engine::GameObject* badge = nullptr;
    engine::Text* label = nullptr;  // on the badge
    engine::AudioSource* audio = nullptr;
    engine::AudioClip tick;

    void Start(float seconds);
    void Follow(float fill, float seconds);
    void Stop();

private:
    void Show(int secondsLeft, float fill);
    int shown_ = -1;
};

}  // namespace tp::turn_ring

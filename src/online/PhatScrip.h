// The Phat gift's effect on a seat: PhatOn hides the picture, shows it fully opaque half a
// second later with its sound, and fades it out; once it is gone, the picture and the effect
// object are hidden after a while. The fade is counted in frames of a 60 Hz clock, so it runs
// as long at any frame rate.
// Thread rule: main thread of the table's engine.
#pragma once

#include "platform/engine/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Image.h"
#include "platform/engine/Sequence.h"

namespace tp {

class PhatScrip : public engine::Component {
    TP_OPERATIONS(PhatScrip)
public:
    static constexpr float kShowDelay = 0.5f;
    static constexpr float kFadePerFrame = 0.004f;  // of opacity, per 1/60 s
    static constexpr float kLingerSeconds = 20.0f;  // hidden this long after the fade

    engine::Image* picture = nullptr;  // the Phat picture, a child of the effect object
    engine::AudioSource* audio = nullptr;
    engine::AudioClip PhatS{};
    float volume = 0.7f;

    void PhatOn();
    bool fading() const { return fading_; }

    void Update() override;
    void OnDisable() override;

private:
    engine::Sequence ShowLater();
    engine::Sequence HideLater();
    void SetAlpha(float a);

    bool fading_ = false;
    engine::SequenceHandle step_;
};

}  // namespace tp

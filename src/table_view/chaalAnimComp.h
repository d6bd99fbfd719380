// Fades a stake pop-up (image and the text of its first child) after it has shown, driven by
// the pop-up's animator integer "chaal": "chaalSound" starts the fade, "chaalComplete" ends it.
// Thread rule: main thread of the table's engine.
#pragma once

#include "platform/engine/Animator.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Component.h"

namespace tp {

class chaalAnimComp : public engine::Component {
public:
    engine::Animator* chaalAnim = nullptr;
    engine::AudioClip ChaalSound{};
    engine::AudioSource* audio = nullptr;
    float alpha = 1.0f;
    bool ischaal = false;
    float time_ = 1.0f;

    TP_OPERATIONS(chaalAnimComp)

public:
    void Awake() override;
    void Update() override;

    void chaalSound();
    void chaalComplete();
    void ResetUser();

private:
    engine::Sequence CompleteLater();
    void Apply(float a);

    engine::SequenceHandle complete_;
};

}  // namespace tp

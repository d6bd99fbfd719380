// Plays its object's sound once when the object starts, if sound is on.
#pragma once

#include "platform/engine/AudioSource.h"
#include "platform/engine/Component.h"

namespace tp {

class SoundP : public engine::Component {
public:
    engine::AudioSource* audio = nullptr;

    void Start() override;
};

}  // namespace tp

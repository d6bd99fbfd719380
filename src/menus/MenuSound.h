// The menu music: starts when the menu shows (if sound is on), stops on request.
#pragma once

#include "platform/engine/AudioSource.h"
#include "platform/engine/Component.h"

namespace tp {

class MenuSound : public engine::Component {
public:
    engine::AudioSource* audio = nullptr;

    TP_OPERATIONS(MenuSound)

public:
    void Start() override;

    void SoundOn();
    void SoundOff();
};

}  // namespace tp

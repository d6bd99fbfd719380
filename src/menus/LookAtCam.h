// Turns its object to face its camera every frame (a label standing over the 3D table).
// Thread rule: main thread of the owning engine.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace tp {

class LookAtCam : public engine::Component {
public:
    engine::GameObject* Cam = nullptr;

    void Update() override;
};

}  // namespace tp

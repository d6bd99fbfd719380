// Keeps the angles its object had at start and turns it about the vertical axis, 100 degrees
// a second (a spinning chip, a turning model).
// Thread rule: main thread of the owning engine.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math3d.h"

namespace tp {

class Rotate : public engine::Component {
public:
    static constexpr float kDegreesPerSecond = 100.0f;

    void Start() override;
    void Update() override;

private:
    engine::Quat start_;
    float angle_ = 0.0f;
};

}  // namespace tp

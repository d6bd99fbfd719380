/*
 * Rebuilds the rotation each frame from the start pose and one running angle, so rounding errors
 * don't build up in it.
 */
#include "menus/Rotate.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace tp {

void Rotate::Start() {
    start_ = gameObject().transform.localRotation();
}

void Rotate::Update() {
    // Wrapped to keep float precision: 359 plus 2 gives 1.
    angle_ = std::fmod(angle_ + kDegreesPerSecond * engine::Time::deltaTime(), 360.0f);
    gameObject().transform.SetLocalRotation(engine::Quat::AxisAngle({0, 1, 0}, angle_) * start_);
}

}  // namespace tp

// Attached to one animation state of a character (the value `state` of its Animator parameter
// `parameter`): root motion is switched off while that state plays and on again when it is
// left.
// Thread rule: main thread of the owning engine.
#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace tp {

class RootMotionOff : public engine::Component {
public:
    std::string parameter = "State";
    int state = 0;

    void Update() override;
    void OnDisable() override;

private:
    bool inState_ = false;
};

}  // namespace tp

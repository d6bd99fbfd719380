// A table character sits down whenever it is shown: its Animator (which forgets its state
// when hidden) is set to the seated state on every enable.
// Thread rule: main thread of the table's engine.
#pragma once

#include "platform/engine/Component.h"

namespace tp {

class SeatedPose : public engine::Component {
public:
    void OnEnable() override;
};

}  // namespace tp

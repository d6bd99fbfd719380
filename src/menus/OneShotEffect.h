// A spawned effect that goes away by itself: once its particle systems have played out (or
// after `seconds` at the latest), its object is destroyed, so effects spawned on taps never
// pile up.
// Thread rule: main thread of the owning engine only.
#pragma once

#include "platform/engine/Component.h"

namespace tp {

class OneShotEffect : public engine::Component {
public:
    float seconds = 3.0f;

    void Update() override;

private:
    float age_ = 0;
    bool played_ = false;
};

}  // namespace tp

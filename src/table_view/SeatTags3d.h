// Lays out the seats' tags over the 3D table (name plates, pack signs) and the dealer's bubble
// each frame once the camera has moved and the anchors have followed it, so what is kept apart
// is what is drawn. Made after the camera and the anchors: it updates after them.
// Thread rule: main thread of the table's engine.
#pragma once

#include "platform/engine/Component.h"

namespace tp {

class AnimScript;

class SeatTags3d : public engine::Component {
public:
    AnimScript* view = nullptr;

    void Update() override;
};

}  // namespace tp

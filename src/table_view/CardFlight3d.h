// A card dealt at the 3D table: while its Animator plays the clip `clipName` it flies from the
// dealer's shoe (`from`) to its seat's cards (`to`) in a low arc, turning as it goes; at any
// other time it is not drawn.
// Thread rule: main thread of the table's engine.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace tp {

class CardFlight3d : public engine::Component {
public:
    engine::GameObject* from = nullptr;
    engine::GameObject* to = nullptr;
    std::string clipName = "deal";
    float arc = 3.0f;  // world units the card rises at mid-flight

    void Update() override;
};

}  // namespace tp

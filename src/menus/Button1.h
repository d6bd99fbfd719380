// A tapped 3D object spawns a small effect shortly after the tap. The tap arrives as the
// operation "OnMouseDown" (sent by Info3d's ray cast to the object whose collider was hit).
#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace tp {

class Button1 : public engine::Component {
public:
    std::string effectToPlay;  // template (prefab) name
    float effectPos_x = 0.0f;
    float effectPos_y = 0.0f;
    float effectPos_z = 0.0f;

    TP_OPERATIONS(Button1)

public:
    void OnMouseDown();

private:
    engine::Sequence SpawnEffect();
};

}  // namespace tp

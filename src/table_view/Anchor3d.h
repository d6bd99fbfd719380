// Keeps a piece of the table's UI (a name label, a seat's glow, a gift's effects) over a point
// of the 3D table as the main camera sees it: the object's rect is centred on the screen point
// of `follow`'s local point `offset`. Behind the camera it is put out of sight.
// Thread rule: main thread of the table's engine.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math3d.h"

namespace tp {

class Anchor3d : public engine::Component {
public:
    engine::GameObject* follow = nullptr;
    engine::Vec3 offset;
    // Screen pixels added after the projection (a label just above a head).
    float dx = 0, dy = 0;
    // Set by whoever keeps several anchored things off each other, on top of dx, dy.
    float nudgeX = 0, nudgeY = 0;
    // Kept whole on the canvas (a name over a character at the picture's edge).
    bool keepOnScreen = false;

    void Update() override;
    // Places the object now (the frame it is shown).
    void Place();
    // How far from the camera the followed point is (0 or less: behind it, or no camera).
    float Depth() const;
};

}  // namespace tp

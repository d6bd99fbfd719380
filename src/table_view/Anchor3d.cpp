/*
 * Projects the followed point through the main camera on each update and moves the object's rect
 * there, converting from canvas to parent coordinates last.
 */
#include "table_view/Anchor3d.h"

#include <algorithm>

#include "platform/engine/Camera.h"

namespace tp {

void Anchor3d::Update() {
    Place();
}

void Anchor3d::Place() {
    const engine::Camera* cam = engine::Camera::main();
    if (cam == nullptr || follow == nullptr) return;
    const engine::Vec3 at = cam->WorldToScreenPoint(follow->transform.TransformPoint(offset));
    engine::RectTransform& r = gameObject().rect;
    // Half the size is taken off to centre the rect: a point at 500 and a width of 100 give x 450
    // when dx and nudgeX are 0.
    float x = at.x + dx + nudgeX - r.w / 2, y = at.y + dy + nudgeY - r.h / 2;
    if (at.z <= 0) {
        x = y = -10000;  // behind the camera: nothing to point at
    } else if (keepOnScreen) {
        constexpr float kMargin = 4;
        x = std::clamp(x, kMargin, engine::kCanvasWidth - r.w - kMargin);
        // std::clamp needs its low bound not above the high one, so the rect plus both margins
        // must fit the canvas.
        y = std::clamp(y, kMargin, engine::kCanvasHeight - r.h - kMargin);
    }
    // Relative to the parent's place on the canvas.
    if (const engine::GameObject* parent = gameObject().parent()) {
        const engine::RectTransform p = parent->WorldRect();
        x -= p.x;
        y -= p.y;
    }
    if (r.x != x || r.y != y) {
        r.x = x;
        r.y = y;
    }
}

float Anchor3d::Depth() const {
    const engine::Camera* cam = engine::Camera::main();
    if (cam == nullptr || follow == nullptr) return 0;
    return cam->WorldToScreenPoint(follow->transform.TransformPoint(offset)).z;
}

}  // namespace tp

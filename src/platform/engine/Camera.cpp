/*
 * Converts between world space and canvas pixels, and finds the scene's enabled cameras.
 * Projecting a point and casting a ray both start from projection(), so a tap and the picture
 * agree on where things are.
 */
#include "platform/engine/Camera.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"

namespace tp::engine {

ScreenProjection Camera::projection() const {
    ScreenProjection p;
    p.x = viewportX * kCanvasWidth;
    p.y = viewportY * kCanvasHeight;
    p.w = std::max(1.0f, viewportW * kCanvasWidth);
    p.h = std::max(1.0f, viewportH * kCanvasHeight);
    p.cx = p.x + p.w / 2;
    p.cy = p.y + p.h / 2;
    const float half = std::clamp(fieldOfView, 1.0f, 179.0f) * kDegToRad / 2;
    // Half the height over the tangent of half the angle: 60 degrees on a 720 pixel high view
    // gives 360 / 0.577, about 624.
    p.focal = (p.h / 2) / std::tan(half);
    return p;
}

Mat4 Camera::worldToCamera() const {
    const Transform& t = gameObject().transform;
    // The object's scale does not stretch the view.
    return Mat4::TRS(t.position(), t.rotation(), {1, 1, 1}).InverseAffine();
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    const Vec3 v = worldToCamera().TransformPoint(world);
    const ScreenProjection p = projection();
    // Avoids dividing by a zero or negative distance; callers must check z, since x and y are then
    // just the centre.
    if (v.z <= 1e-6f) return {p.cx, p.cy, v.z};
    return {p.cx + p.focal * v.x / v.z, p.cy - p.focal * v.y / v.z, v.z};
}

Ray Camera::ScreenPointToRay(float x, float y) const {
    const ScreenProjection p = projection();
    // The z of 1 puts d * nearClip exactly on the near plane, so d is normalized only for the
    // direction.
    const Vec3 d{(x - p.cx) / p.focal, -(y - p.cy) / p.focal, 1.0f};
    const Transform& t = gameObject().transform;
    const Quat q = t.rotation();
    Ray r;
    r.origin = t.position() + q.Rotate(d * nearClip);
    r.direction = Normalized(q.Rotate(d));
    return r;
}

std::vector<Camera*> Camera::AllCameras() {
    std::vector<Camera*> out;
    for (GameObject* root : SceneManager::DrawRoots())
        for (Camera* c : root->GetComponentsInChildren<Camera>())
            if (c->enabled()) out.push_back(c);
    // Stable, so cameras of equal depth keep their scene order.
    std::stable_sort(out.begin(), out.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

Camera* Camera::main() {
    for (GameObject* o : GameObject::FindGameObjectsWithTag("MainCamera"))
        for (Camera* c : o->GetComponents<Camera>())
            if (c->enabled()) return c;
    const auto all = AllCameras();
    return all.empty() ? nullptr : all.front();
}

}  // namespace tp::engine

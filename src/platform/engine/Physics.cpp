/*
 * Finds the nearest collider along a ray by testing the enabled ones under each drawn root and
 * keeping the closest hit; the camera form turns a canvas point into such a ray first.
 */
#include "platform/engine/Physics.h"

#include "platform/engine/Camera.h"
#include "platform/engine/Collider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"

namespace tp::engine {

const std::string& RaycastHit::tag() const {
    // Static, so the returned reference stays valid when nothing was hit.
    static const std::string none;
    return gameObject ? gameObject->tag() : none;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) {
    Ray r = ray;
    // With unit length, hit distances compare directly with maxDistance.
    r.direction = Normalized(ray.direction);
    if (Dot(r.direction, r.direction) == 0) return false;
    bool any = false;
    for (GameObject* root : SceneManager::DrawRoots()) {
        if (root->destroyed()) continue;
        for (Collider* c : root->GetComponentsInChildren<Collider>()) {
            if (!c->enabled() || c->gameObject().destroyed()) continue;
            const float d = c->Intersect(r);
            // hit.distance is read only after a first hit, so the caller's old values do not
            // matter. On a tie the earlier collider stays.
            if (d < 0 || d > maxDistance || (any && d >= hit.distance)) continue;
            any = true;
            hit.gameObject = &c->gameObject();
            hit.collider = c;
            hit.distance = d;
            hit.point = r.At(d);
        }
    }
    return any;
}

bool Physics::Raycast(const Camera& camera, float x, float y, RaycastHit& hit) {
    return Raycast(camera.ScreenPointToRay(x, y), hit, camera.farClip - camera.nearClip);
}

}  // namespace tp::engine

/*
 * Answers how far along a world ray a collider lies: the base class moves the ray into the
 * object's space, and the box or mesh class tests it there.
 */
#include "platform/engine/Collider.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/MeshRenderer.h"

namespace tp::engine {

float Collider::Intersect(const Ray& world) const {
    const Mat4 toLocal = gameObject().transform.worldToLocal();
    Ray local;
    local.origin = toLocal.TransformPoint(world.origin);
    local.direction = toLocal.TransformDirection(world.direction);
    return IntersectLocal(local);
}

float BoxCollider::IntersectLocal(const Ray& local) const {
    Aabb box;
    box.Grow(center - size * 0.5f);
    box.Grow(center + size * 0.5f);
    return box.Intersect(local);
}

// A mesh set here wins over the renderer's; with neither, -1 means no hit.
float MeshCollider::IntersectLocal(const Ray& local) const {
    const Mesh* m = mesh.get();
    if (!m)
        if (auto* r = gameObject().GetComponent<MeshRenderer>()) m = r->mesh.get();
    return m ? m->Intersect(local) : -1.0f;
}

}  // namespace tp::engine

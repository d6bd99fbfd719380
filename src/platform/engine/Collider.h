// Shapes the ray casts hit: a box, or a mesh (the object's own MeshRenderer mesh when none
// is given), each in its object's own space under the object's placement.
// Thread rule: main thread of the owning engine only.
#pragma once

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Math3d.h"
#include "platform/engine/Mesh.h"

namespace tp::engine {

class Collider : public Component {
public:
    // Distance along a world ray of unit direction to the shape, or a negative number.
    float Intersect(const Ray& world) const;

protected:
    // The same in the object's own space: the direction is not of unit length, so the
    // distance found is the world one.
    virtual float IntersectLocal(const Ray& local) const = 0;
};

class BoxCollider : public Collider {
public:
    Vec3 center;
    Vec3 size{1, 1, 1};

protected:
    float IntersectLocal(const Ray& local) const override;
};

class MeshCollider : public Collider {
public:
    std::shared_ptr<const Mesh> mesh;

protected:
    float IntersectLocal(const Ray& local) const override;
};

}  // namespace tp::engine

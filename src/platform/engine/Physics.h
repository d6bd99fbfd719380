// Ray casts against the colliders of the active scene and the kept objects: the nearest hit
// of an enabled collider on an active object.
// Thread rule: main thread of the owning engine only.
#pragma once

#include <limits>
#include <string>

#include "platform/engine/Math3d.h"

namespace tp::engine {

class Camera;
class Collider;
class GameObject;

struct RaycastHit {
    GameObject* gameObject = nullptr;
    Collider* collider = nullptr;
    Vec3 point;
    float distance = 0;
    // The hit object's tag ("user", "pother1", ...).
    const std::string& tag() const;
};

class Physics {
public:
    // Answers whether the ray hits a collider within maxDistance; hit holds the nearest.
    static bool Raycast(const Ray& ray, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity());
    // Through a canvas point of the camera's view, as a tap is cast.
    static bool Raycast(const Camera& camera, float x, float y, RaycastHit& hit);
};

}  // namespace tp::engine

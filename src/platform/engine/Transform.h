// Placement of scene objects: Transform for 3D objects, RectTransform for UI.
#pragma once

#include <cmath>
#include <numbers>

#include "platform/engine/Math3d.h"

namespace tp::engine {

// The UI canvas every RectTransform is placed on.
inline constexpr float kCanvasWidth = 1280.0f;
inline constexpr float kCanvasHeight = 720.0f;

struct Vec2 {
    float x = 0, y = 0;
    friend bool operator==(const Vec2&, const Vec2&) = default;
};

class GameObject;

// 3D placement relative to the parent object: position, rotation and scale, and the
// placement in the world through the parent chain. The world matrix is worked out when first
// asked for after a change here or above, and kept until the next one.
// Thread rule: main thread of the owning engine only.
class Transform {
public:
    Transform() = default;
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    const Vec3& localPosition() const { return position_; }
    const Quat& localRotation() const { return rotation_; }
    const Vec3& localScale() const { return scale_; }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    // Degrees about z, then x, then y.
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(Quat::Euler(degrees)); }
    void SetLocalScale(const Vec3& s);

    // The parent's transform; nullptr at a root (or on a transform of no object).
    Transform* parent() const;
    const Mat4& localToWorld() const;
    Mat4 worldToLocal() const { return localToWorld().InverseAffine(); }
    Vec3 position() const { return localToWorld().Translation(); }
    Quat rotation() const;
    // Sets the local values that put the object there in the world.
    void SetPosition(const Vec3& world);
    void SetRotation(const Quat& world);
    // Turns the object so its +z points at the target.
    void LookAt(const Vec3& target, const Vec3& up = {0, 1, 0});
    // Turns about an axis of the object's own space.
    void Rotate(const Vec3& axis, float degrees);

    Vec3 TransformPoint(const Vec3& p) const { return localToWorld().TransformPoint(p); }
    Vec3 TransformDirection(const Vec3& d) const { return rotation().Rotate(d); }
    Vec3 InverseTransformPoint(const Vec3& p) const { return worldToLocal().TransformPoint(p); }
    Vec3 forward() const { return TransformDirection({0, 0, 1}); }
    Vec3 up() const { return TransformDirection({0, 1, 0}); }
    Vec3 right() const { return TransformDirection({1, 0, 0}); }

private:
    friend class GameObject;
    // Marks this subtree's world matrices out of date. A dirty transform has dirty
    // descendants (a child's matrix is made from its parent's), so the walk stops there
    // unless the chain itself changed (force).
    void Invalidate(bool force = false);

    GameObject* owner_ = nullptr;
    Vec3 position_;
    Quat rotation_;
    Vec3 scale_{1, 1, 1};
    mutable Mat4 world_;
    mutable bool dirty_ = true;
};

// UI placement on the 1280x720 canvas, y pointing down. (x, y) is the top-left corner
// relative to the parent's top-left corner; scale and rotation act about the centre.
struct RectTransform {
    float x = 0, y = 0, w = 0, h = 0;
    float scale = 1.0f;
    float rotation = 0.0f;  // degrees, clockwise
    bool Contains(float px, float py) const {
        return px >= x && px < x + w && py >= y && py < y + h;
    }
};

// 2D affine map: x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    float X(float x, float y) const { return a * x + c * y + tx; }
    float Y(float x, float y) const { return b * x + d * y + ty; }
    static Affine Translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static Affine Scale(float s) { return {s, 0, 0, s, 0, 0}; }
    static Affine Rotate(float degrees) {
        const float r = degrees * std::numbers::pi_v<float> / 180.0f, cs = std::cos(r),
                    sn = std::sin(r);
        // y points down, so a positive angle turns clockwise on screen.
        return {cs, sn, -sn, cs, 0, 0};
    }
    // Where an object's local units land: its rect's corner moved by (dx, dy), then scale
    // and rotation about the rect's centre, under the parent's map.
    static Affine Place(const Affine& parent, const RectTransform& r, float dx, float dy,
                        float scale, float rotation) {
        Affine m = parent * Translate(r.x + dx, r.y + dy);
        if (scale != 1.0f || rotation != 0.0f) {
            m = m * Translate(r.w / 2, r.h / 2);
            if (rotation != 0.0f) m = m * Rotate(rotation);
            if (scale != 1.0f) m = m * Scale(scale);
            m = m * Translate(-r.w / 2, -r.h / 2);
        }
        return m;
    }
    bool AxisAligned() const { return b == 0 && c == 0 && a > 0 && d > 0; }
};

}  // namespace tp::engine

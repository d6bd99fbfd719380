// Placement of scene objects: Transform for 3D objects, RectTransform for UI.
#pragma once

#include <cmath>
#include <numbers>

namespace tp::engine {

// The UI canvas every RectTransform is placed on.
inline constexpr float kCanvasWidth = 1280.0f;
inline constexpr float kCanvasHeight = 720.0f;

struct Vec2 {
    float x = 0, y = 0;
    friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend bool operator==(const Vec3&, const Vec3&) = default;
};

// 3D placement relative to the parent: position, Euler rotation in degrees, scale.
struct Transform {
    Vec3 position;
    Vec3 rotation;
    Vec3 scale{1, 1, 1};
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

// Placement of scene objects: Transform for 3D objects, RectTransform for UI.
#pragma once

namespace tp::engine {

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

}  // namespace tp::engine

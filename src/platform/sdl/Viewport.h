// The letterbox: the 1280x720 canvas scaled to fit the output with its 16:9 shape kept,
// centred, bars on the sides or above and below.
#pragma once

#include <algorithm>

#include "platform/engine/Transform.h"

namespace tp::sdl {

inline constexpr float kCanvasWidth = engine::kCanvasWidth;
inline constexpr float kCanvasHeight = engine::kCanvasHeight;

struct Viewport {
    float scale = 1.0f;                    // output pixels per canvas pixel
    float offsetX = 0.0f, offsetY = 0.0f;  // output pixels of the canvas's top-left corner

    static Viewport Fit(int outputWidth, int outputHeight) {
        Viewport v;
        const float w = static_cast<float>(std::max(1, outputWidth)),
                    h = static_cast<float>(std::max(1, outputHeight));
        v.scale = std::min(w / kCanvasWidth, h / kCanvasHeight);
        v.offsetX = (w - kCanvasWidth * v.scale) * 0.5f;
        v.offsetY = (h - kCanvasHeight * v.scale) * 0.5f;
        return v;
    }
    // Canvas coordinates of an output pixel (may fall outside the canvas, on a bar).
    float ToCanvasX(float x) const { return (x - offsetX) / scale; }
    float ToCanvasY(float y) const { return (y - offsetY) / scale; }
    friend bool operator==(const Viewport&, const Viewport&) = default;
    static bool OnCanvas(float cx, float cy) {
        return cx >= 0 && cy >= 0 && cx < kCanvasWidth && cy < kCanvasHeight;
    }
};

}  // namespace tp::sdl

// A CPU picture the art is painted on before it becomes a texture: straight-alpha ARGB
// pixels and anti-aliased shapes given by signed distance functions (negative inside, in
// pixels), so every shape gets smooth edges from one coverage rule.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace tp::sdl {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

inline Rgba Mix(Rgba x, Rgba y, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    auto m = [t](uint8_t p, uint8_t q) { return static_cast<uint8_t>(p + (q - p) * t + 0.5f); };
    return {m(x.r, y.r), m(x.g, y.g), m(x.b, y.b), m(x.a, y.a)};
}
// Brightness change keeping alpha: f < 1 darkens, f > 1 lightens.
inline Rgba Shade(Rgba c, float f) {
    auto s = [f](uint8_t p) {
        return static_cast<uint8_t>(std::clamp(p * f + 0.5f, 0.0f, 255.0f));
    };
    return {s(c.r), s(c.g), s(c.b), c.a};
}
inline Rgba WithAlpha(Rgba c, uint8_t a) {
    return {c.r, c.g, c.b, a};
}

struct Pt {
    float x = 0, y = 0;
};

class Pixmap {
public:
    Pixmap(int w, int h, Rgba fill = {0, 0, 0, 0});

    int width() const { return w_; }
    int height() const { return h_; }
    const std::vector<uint32_t>& pixels() const { return px_; }
    std::vector<uint32_t>& pixels() { return px_; }
    Rgba At(int x, int y) const;
    void Set(int x, int y, Rgba c) { px_[static_cast<size_t>(y) * w_ + x] = Pack(c); }
    // Source-over of c with the given coverage (0..1).
    void Blend(int x, int y, Rgba c, float coverage);
    // Every pixel opaque (lets the renderer skip blending).
    bool Opaque() const;
    // Blends another picture's alpha as a mask painted in colour c, top-left at (x, y).
    void BlendMask(const Pixmap& mask, int x, int y, Rgba c);
    // Grey version for the disabled look.
    Pixmap Greyed() const;

    // Fills every pixel of the box [x0,x1)x[y0,y1) where sdf(px,py) < 0.5, in paint(px,py).
    template <class Sdf, class Paint>
    void Fill(float x0, float y0, float x1, float y1, Sdf sdf, Paint paint) {
        const int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
        const int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
        const int ix1 = std::min(w_, static_cast<int>(std::ceil(x1)) + 1);
        const int iy1 = std::min(h_, static_cast<int>(std::ceil(y1)) + 1);
        for (int y = iy0; y < iy1; ++y) {
            for (int x = ix0; x < ix1; ++x) {
                const float px = x + 0.5f, py = y + 0.5f;
                const float cov = std::clamp(0.5f - sdf(px, py), 0.0f, 1.0f);
                if (cov > 0.0f) Blend(x, y, paint(px, py), cov);
            }
        }
    }
    template <class Sdf>
    void Fill(float x0, float y0, float x1, float y1, Sdf sdf, Rgba c) {
        Fill(x0, y0, x1, y1, sdf, [c](float, float) { return c; });
    }

    static uint32_t Pack(Rgba c) {
        return (uint32_t{c.a} << 24) | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | uint32_t{c.b};
    }
    static Rgba Unpack(uint32_t v) {
        return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 24)};
    }

private:
    int w_, h_;
    std::vector<uint32_t> px_;
};

// Length of (x, y); std::hypot's care for overflow costs too much per pixel here.
inline float Len(float x, float y) {
    return std::sqrt(x * x + y * y);
}

// Signed distances.
inline float SdCircle(float px, float py, float cx, float cy, float r) {
    return Len(px - cx, py - cy) - r;
}
inline float SdRing(float px, float py, float cx, float cy, float r, float thickness) {
    return std::fabs(SdCircle(px, py, cx, cy, r)) - thickness * 0.5f;
}
// Approximate but smooth enough for edges; exact for circles.
inline float SdEllipse(float px, float py, float cx, float cy, float rx, float ry) {
    const float nx = (px - cx) / rx, ny = (py - cy) / ry;
    return (std::sqrt(nx * nx + ny * ny) - 1.0f) * std::min(rx, ry);
}
inline float SdRoundRect(float px, float py, float x, float y, float w, float h, float r) {
    const float hx = w * 0.5f, hy = h * 0.5f;
    const float qx = std::fabs(px - (x + hx)) - hx + r, qy = std::fabs(py - (y + hy)) - hy + r;
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return Len(ox, oy) + std::min(std::max(qx, qy), 0.0f) - r;
}
// A line from a to b with round caps.
inline float SdSegment(float px, float py, Pt a, Pt b, float thickness) {
    const float ex = b.x - a.x, ey = b.y - a.y, wx = px - a.x, wy = py - a.y;
    const float len2 = ex * ex + ey * ey;
    const float t = len2 > 0 ? std::clamp((wx * ex + wy * ey) / len2, 0.0f, 1.0f) : 0.0f;
    return Len(wx - ex * t, wy - ey * t) - thickness * 0.5f;
}
float SdPolygon(float px, float py, const std::vector<Pt>& v);

// Value noise in 0..1, repeatable by seed.
float Noise(float x, float y, uint32_t seed);
// Per-pixel grain in 0..1 (no smoothing), repeatable by seed.
float Grain(int x, int y, uint32_t seed);

}  // namespace tp::sdl

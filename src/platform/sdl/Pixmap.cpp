/*
 * Paints on the CPU into packed ARGB pixels, with a polygon distance and seeded noise to feed the
 * paint calls. Blend is where a new colour meets an old pixel: BlendMask and the header's Fill go
 * through it and rely on its bounds check. At and Set index directly, so their coordinates must
 * lie inside the picture.
 */
#include "platform/sdl/Pixmap.h"

namespace tp::sdl {

Pixmap::Pixmap(int w, int h, Rgba fill)
    : w_(std::max(1, w)), h_(std::max(1, h)), px_(static_cast<size_t>(w_) * h_, Pack(fill)) {}

Rgba Pixmap::At(int x, int y) const {
    return Unpack(px_[static_cast<size_t>(y) * w_ + x]);
}

void Pixmap::Blend(int x, int y, Rgba c, float coverage) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    uint32_t& dst = px_[static_cast<size_t>(y) * w_ + x];
    const float sa = c.a / 255.0f * coverage;
    if (sa <= 0.0f) return;
    if (sa >= 1.0f) {
        dst = Pack(c);
        return;
    }
    // Opaque pixels stay opaque, so a plain mix is enough: 200 at half strength over 100 gives
    // 150.
    const Rgba d = Unpack(dst);
    if (d.a == 255) {
        auto over = [sa](uint8_t s, uint8_t t) {
            return static_cast<uint8_t>(t + (s - t) * sa + 0.5f);
        };
        dst = Pack({over(c.r, d.r), over(c.g, d.g), over(c.b, d.b), 255});
        return;
    }
    const float da = d.a / 255.0f;
    // Straight alpha needs the weighted mean divided by the new alpha. Half over half gives oa
    // 0.75, with the source weighing two thirds; sa > 0 here keeps the divisor above zero.
    const float oa = sa + da * (1.0f - sa);
    auto ch = [&](uint8_t s, uint8_t t) {
        return static_cast<uint8_t>((s * sa + t * da * (1.0f - sa)) / oa + 0.5f);
    };
    dst =
        Pack({ch(c.r, d.r), ch(c.g, d.g), ch(c.b, d.b), static_cast<uint8_t>(oa * 255.0f + 0.5f)});
}

bool Pixmap::Opaque() const {
    return std::all_of(px_.begin(), px_.end(), [](uint32_t v) { return (v >> 24) == 255; });
}

void Pixmap::BlendMask(const Pixmap& mask, int x, int y, Rgba c) {
    for (int j = 0; j < mask.height(); ++j) {
        for (int i = 0; i < mask.width(); ++i) {
            const uint8_t a =
                static_cast<uint8_t>(mask.px_[static_cast<size_t>(j) * mask.w_ + i] >> 24);
            if (a) Blend(x + i, y + j, c, a / 255.0f);
        }
    }
}

Pixmap Pixmap::Greyed() const {
    Pixmap g(w_, h_);
    for (size_t i = 0; i < px_.size(); ++i) {
        const Rgba c = Unpack(px_[i]);
        // Squeezes the range to 40..244, so black turns dark grey and white loses its glare.
        const auto l =
            static_cast<uint8_t>(std::lround(0.3f * c.r + 0.59f * c.g + 0.11f * c.b) * 0.8f + 40);
        g.px_[i] = Pack({l, l, l, c.a});
    }
    return g;
}

float SdPolygon(float px, float py, const std::vector<Pt>& v) {
    const size_t n = v.size();
    // Reads v[0] at once, so v must not be empty. Distances stay squared until the one root at the
    // end.
    float d = (px - v[0].x) * (px - v[0].x) + (py - v[0].y) * (py - v[0].y);
    float s = 1.0f;
    for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
        const float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
        const float wx = px - v[i].x, wy = py - v[i].y;
        const float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
        const float bx = wx - ex * t, by = wy - ey * t;
        d = std::min(d, bx * bx + by * by);
        const bool c1 = py >= v[i].y, c2 = py<v[j].y, c3 = ex * wy> ey * wx;
        // Each edge crossing the point's horizontal line on one side flips the sign; an odd count
        // ends negative, inside.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

namespace {
float Hash(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xffffff) / static_cast<float>(0xffffff);
}
}  // namespace

float Grain(int x, int y, uint32_t seed) {
    return Hash(x, y, seed);
}

float Noise(float x, float y, uint32_t seed) {
    // floor, not a cast, keeps fx in 0..1 below zero: -0.25 lies in cell -1 at 0.75.
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const float fx = x - ix, fy = y - iy;
    const float ux = fx * fx * (3 - 2 * fx), uy = fy * fy * (3 - 2 * fy);
    const float a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed);
    const float c = Hash(ix, iy + 1, seed), d = Hash(ix + 1, iy + 1, seed);
    return a + (b - a) * ux + (c - a) * uy + (a - b - c + d) * ux * uy;
}

}  // namespace tp::sdl

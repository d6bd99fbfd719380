#include "platform/sdl/DepthRaster.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace tp::sdl {

namespace {

// An edge a -> b owns the pixel centres lying exactly on it only when it is a top edge or a
// left edge of the triangle (wound clockwise on the screen, y down), so two triangles that
// share it fill each of those pixels once.
inline bool TopLeft(const ScreenVertex& a, const ScreenVertex& b) {
    return (a.y == b.y && b.x > a.x) || b.y < a.y;
}

// One row's run of pixels: the attributes at its first pixel and their steps per pixel.
// Colours are 16.16 fixed point on the 0..255 scale, already clamped at both ends of the
// run, so the steps between stay in range with no clamp per pixel.
struct Span {
    uint32_t* colour;
    float* depth;
    int count;
    float w, uw, vw;
    float dw, duw, dvw;
    int32_t r, g, b, a;
    int32_t dr, dg, db, da;
};

// Texture coordinates are divided by 1 / distance exactly once every kPerspectiveRun
// pixels and stepped linearly between: the error over so few pixels stays far under a
// texel, and a division per pixel was the costliest thing in the loop.
constexpr int kPerspectiveRun = 8;

// A texel channel times a 0..255 colour channel, rounded down; 255 x 255 stays 255.
inline uint32_t Modulate(uint32_t texel, int32_t channel) {
    return (texel * static_cast<uint32_t>(channel + 1)) >> 8;
}

// Fills a run; specialised for texture and blending so the loop keeps its attributes in
// registers. Answers the pixels written.
template <bool kTextured, bool kBlend>
long FillSpan(Span s, const TexturePixels* tex) {
    const float tw = kTextured ? static_cast<float>(tex->width) * 65536.0f : 0,
                th = kTextured ? static_cast<float>(tex->height) * 65536.0f : 0;
    // The texel index is (row << shift) | column: the row's bits come straight out of the
    // 16.16 coordinate with one shift and one mask.
    const int shift = kTextured ? std::countr_zero(static_cast<unsigned>(tex->width)) : 0;
    const int64_t colMask = kTextured ? tex->width - 1 : 0;
    const int64_t rowMask = kTextured ? static_cast<int64_t>(tex->height - 1) << shift : 0;
    const int rowShift = 16 - shift;
    // Opaque surfaces keep one alpha (the material's); only blending steps it.
    const uint32_t opaqueAlpha = static_cast<uint32_t>(s.a >> 16);
    long filled = 0;
    for (int start = 0; start < s.count; start += kPerspectiveRun) {
        const int n = std::min(kPerspectiveRun, s.count - start);
        // Texel coordinates in 16.16 at the run's two ends; 64 bits hold any repeat count,
        // and an arithmetic shift with a mask wraps negative ones as well.
        int64_t tu = 0, tv = 0, dtu = 0, dtv = 0;
        if constexpr (kTextured) {
            const float fn = static_cast<float>(n);
            const float z0 = 1.0f / s.w, w1 = s.w + s.dw * fn;
            const float z1 = w1 > 0 ? 1.0f / w1 : z0;
            const float u0 = s.uw * z0 * tw, v0 = s.vw * z0 * th;
            const float u1 = (s.uw + s.duw * fn) * z1 * tw, v1 = (s.vw + s.dvw * fn) * z1 * th;
            if (!(std::fabs(u0) < 1e15f && std::fabs(v0) < 1e15f && std::fabs(u1) < 1e15f &&
                  std::fabs(v1) < 1e15f))
                return filled;
            const float inv = 1.0f / fn;
            tu = static_cast<int64_t>(u0);
            tv = static_cast<int64_t>(v0);
            dtu = static_cast<int64_t>((u1 - u0) * inv);
            dtv = static_cast<int64_t>((v1 - v0) * inv);
        }
        uint32_t* colour = s.colour + start;
        float* depth = s.depth + start;
        for (int i = 0; i < n; ++i, s.w += s.dw, s.r += s.dr, s.g += s.dg, s.b += s.db,
                 s.a += kBlend ? s.da : 0, tu += dtu, tv += dtv) {
            // The depth test: nearer is a larger 1 / distance.
            if (!(s.w > depth[i])) continue;
            uint32_t r = static_cast<uint32_t>(s.r >> 16), g = static_cast<uint32_t>(s.g >> 16),
                     b = static_cast<uint32_t>(s.b >> 16),
                     al = kBlend ? static_cast<uint32_t>(s.a >> 16) : opaqueAlpha;
            if constexpr (kTextured) {
                const uint32_t t =
                    tex->pixels[((tv >> rowShift) & rowMask) | ((tu >> 16) & colMask)];
                r = Modulate((t >> 16) & 0xFF, static_cast<int32_t>(r));
                g = Modulate((t >> 8) & 0xFF, static_cast<int32_t>(g));
                b = Modulate(t & 0xFF, static_cast<int32_t>(b));
                al = Modulate(t >> 24, static_cast<int32_t>(al));
            }
            if constexpr (!kBlend) {
                if (al < 128) continue;  // a cut-out of an opaque texture
                colour[i] = 0xFF000000u | r << 16 | g << 8 | b;
                depth[i] = s.w;
            } else {
                // Straight alpha "over": out = src a + dst da (1 - a), colours weighted.
                const uint32_t d = colour[i];
                const uint32_t da = d >> 24;
                const uint32_t dw = da * (255 - al);  // the destination's weight, x 255
                const uint32_t oa = al * 255 + dw;    // the result's alpha, x 255
                if (oa == 0) continue;
                auto mix = [&](uint32_t sc, int sh) {
                    const uint32_t dc = (d >> sh) & 0xFF;
                    return (sc * al * 255 + dc * dw + oa / 2) / oa;
                };
                colour[i] = (oa + 127) / 255 << 24 | mix(r, 16) << 16 | mix(g, 8) << 8 | mix(b, 0);
            }
            ++filled;
        }
        if constexpr (kTextured) {
            s.uw += s.duw * static_cast<float>(n);
            s.vw += s.dvw * static_cast<float>(n);
        }
    }
    return filled;
}

}  // namespace

void DepthRaster::Begin(int x, int y, int w, int h, uint32_t argb) {
    x_ = x;
    y_ = y;
    w_ = std::max(0, w);
    h_ = std::max(0, h);
    const size_t n = static_cast<size_t>(w_) * static_cast<size_t>(h_);
    colour_.assign(n, argb);
    depth_.assign(n, 0.0f);
    filled_ = 0;
}

void DepthRaster::Draw(std::span<ScreenTriangle> triangles,
                       const std::vector<TexturePixels>& textures) {
    auto opaqueEnd = std::stable_partition(triangles.begin(), triangles.end(),
                                           [](const ScreenTriangle& t) { return !t.transparent; });
    std::sort(triangles.begin(), opaqueEnd,
              [](const ScreenTriangle& a, const ScreenTriangle& b) { return a.depth < b.depth; });
    std::stable_sort(
        opaqueEnd, triangles.end(),
        [](const ScreenTriangle& a, const ScreenTriangle& b) { return a.depth > b.depth; });
    auto tex = [&](int i) {
        return i >= 0 && i < static_cast<int>(textures.size()) && textures[i].pixels ? &textures[i]
                                                                                     : nullptr;
    };
    for (auto it = triangles.begin(); it != triangles.end(); ++it)
        Fill(*it, tex(it->texture), it->transparent);
}

void DepthRaster::Fill(const ScreenTriangle& tri, const TexturePixels* tex, bool blend) {
    ScreenVertex v0 = tri.v[0], v1 = tri.v[1], v2 = tri.v[2];
    // Corners snap to a sixteenth of a pixel, so the edge functions below are exact integers:
    // two triangles sharing an edge then agree on every pixel along it.
    constexpr float kSub = 16.0f;
    for (ScreenVertex* v : {&v0, &v1, &v2}) {
        const float sx = (v->x - static_cast<float>(x_)) * kSub,
                    sy = (v->y - static_cast<float>(y_)) * kSub;
        if (!(std::fabs(sx) < 1e8f && std::fabs(sy) < 1e8f)) return;  // far off, or not a number
        v->x = std::round(sx) / kSub;
        v->y = std::round(sy) / kSub;
    }
    // Twice the signed area; with y down a positive one runs clockwise on the screen.
    float area = (v1.x - v0.x) * (v2.y - v0.y) - (v1.y - v0.y) * (v2.x - v0.x);
    if (!(std::fabs(area) > 1e-6f)) return;  // no area
    if (area < 0) {
        std::swap(v1, v2);
        area = -area;
    }
    const int minX = std::max(0, static_cast<int>(std::floor(std::min({v0.x, v1.x, v2.x}))));
    const int maxX = std::min(w_ - 1, static_cast<int>(std::ceil(std::max({v0.x, v1.x, v2.x}))));
    const int minY = std::max(0, static_cast<int>(std::floor(std::min({v0.y, v1.y, v2.y}))));
    const int maxY = std::min(h_ - 1, static_cast<int>(std::ceil(std::max({v0.y, v1.y, v2.y}))));
    if (minX > maxX || minY > maxY) return;

    // Edge functions in sixteenths, each zero on an edge and positive inside, at pixel
    // centres: the value at (minX, minY) and the steps per pixel right and down.
    struct Edge {
        int64_t dx, dy, at;
        bool owns;
        bool In(int64_t e) const { return e > 0 || (e == 0 && owns); }
    };
    auto fixed = [&](float v) { return static_cast<int64_t>(std::lround(v * kSub)); };
    const int64_t px = static_cast<int64_t>(minX) * 16 + 8,
                  py = static_cast<int64_t>(minY) * 16 + 8;
    auto edge = [&](const ScreenVertex& a, const ScreenVertex& b) {
        const int64_t ax = fixed(a.x), ay = fixed(a.y), bx = fixed(b.x), by = fixed(b.y);
        Edge e;
        e.dx = -(by - ay) * 16;
        e.dy = (bx - ax) * 16;
        e.at = (bx - ax) * (py - ay) - (by - ay) * (px - ax);
        e.owns = TopLeft(a, b);
        return e;
    };
    const Edge e[3] = {edge(v1, v2), edge(v2, v0), edge(v0, v1)};
    const float pxf = static_cast<float>(minX) + 0.5f, pyf = static_cast<float>(minY) + 0.5f;

    // Every attribute is a plane over the screen: its value at (minX, minY) and its steps.
    // 1 / distance and the texture coordinates over distance are planes of a perspective
    // view; colour is taken as one too, which soft shading hides.
    struct Plane {
        float at, dx, dy;
    };
    const float inv = 1.0f / area;
    auto plane = [&](float a0, float a1, float a2) {
        const float ddx = ((a1 - a0) * (v2.y - v0.y) - (a2 - a0) * (v1.y - v0.y)) * inv;
        const float ddy = ((a2 - a0) * (v1.x - v0.x) - (a1 - a0) * (v2.x - v0.x)) * inv;
        return Plane{a0 + ddx * (pxf - v0.x) + ddy * (pyf - v0.y), ddx, ddy};
    };
    enum { kW, kU, kV, kR, kG, kB, kA, kCount };
    Plane at[kCount] = {
        plane(v0.w, v1.w, v2.w),
        plane(v0.u * v0.w, v1.u * v1.w, v2.u * v2.w),
        plane(v0.v * v0.w, v1.v * v1.w, v2.v * v2.w),
        plane(v0.r, v1.r, v2.r),
        plane(v0.g, v1.g, v2.g),
        plane(v0.b, v1.b, v2.b),
        plane(v0.a, v1.a, v2.a),
    };

    for (int y = minY; y <= maxY; ++y) {
        // The run of this row inside all three edges: solved from each edge's line, a pixel
        // wider for rounding, then trimmed by the exact test at both ends.
        int64_t lo = 0, hi = maxX - minX;
        bool empty = false;
        int64_t rowE[3];
        for (int k = 0; k < 3; ++k) {
            rowE[k] = e[k].at + e[k].dy * (y - minY);
            // In doubles: a division of 64-bit integers per edge and row costs more than
            // the pixels of a small triangle's row.
            if (e[k].dx > 0)
                lo = std::max(lo, static_cast<int64_t>(-static_cast<double>(rowE[k]) /
                                                       static_cast<double>(e[k].dx)) -
                                      1);
            else if (e[k].dx < 0)
                hi = std::min(hi, static_cast<int64_t>(-static_cast<double>(rowE[k]) /
                                                       static_cast<double>(e[k].dx)) +
                                      1);
            else if (!e[k].In(rowE[k]))
                empty = true;
        }
        if (empty || lo > hi) continue;
        int x0 = static_cast<int>(lo), x1 = static_cast<int>(hi);
        auto inside = [&](int i) {
            return e[0].In(rowE[0] + e[0].dx * i) && e[1].In(rowE[1] + e[1].dx * i) &&
                   e[2].In(rowE[2] + e[2].dx * i);
        };
        while (x0 <= x1 && !inside(x0)) ++x0;
        while (x1 >= x0 && !inside(x1)) --x1;
        if (x0 > x1) continue;
        const float dyRows = static_cast<float>(y - minY);

        const float fx = static_cast<float>(x0);
        auto value = [&](const Plane& p) { return p.at + p.dy * dyRows + p.dx * fx; };
        // Colours at both ends of the run, clamped, and the fixed-point step between.
        const int count = x1 - x0 + 1;
        auto fixedRun = [&](const Plane& p, int32_t& at0, int32_t& step) {
            auto toFixed = [](float v) {
                return static_cast<int32_t>(std::clamp(v, 0.0f, 1.0f) * (255.0f * 65536.0f) +
                                            32768.0f);
            };
            at0 = toFixed(value(p));
            const int32_t at1 = toFixed(value(p) + p.dx * static_cast<float>(count - 1));
            step = count > 1 ? (at1 - at0) / (count - 1) : 0;
        };
        Span span{colour_.data() + static_cast<size_t>(y) * w_ + minX + x0,
                  depth_.data() + static_cast<size_t>(y) * w_ + minX + x0,
                  count,
                  value(at[kW]),
                  value(at[kU]),
                  value(at[kV]),
                  at[kW].dx,
                  at[kU].dx,
                  at[kV].dx,
                  0,
                  0,
                  0,
                  0,
                  0,
                  0,
                  0,
                  0};
        fixedRun(at[kR], span.r, span.dr);
        fixedRun(at[kG], span.g, span.dg);
        fixedRun(at[kB], span.b, span.db);
        fixedRun(at[kA], span.a, span.da);
        if (tex)
            filled_ += blend ? FillSpan<true, true>(span, tex) : FillSpan<true, false>(span, tex);
        else
            filled_ += blend ? FillSpan<false, true>(span, tex) : FillSpan<false, false>(span, tex);
    }
}

}  // namespace tp::sdl

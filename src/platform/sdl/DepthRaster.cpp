#include "platform/sdl/DepthRaster.h"

#include <algorithm>
#include <cmath>

namespace tp::sdl {

namespace {

inline uint32_t Channel(float v) {
    return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// An edge a -> b owns the pixel centres lying exactly on it only when it is a top edge or a
// left edge of the triangle (wound clockwise on the screen, y down), so two triangles that
// share it fill each of those pixels once.
inline bool TopLeft(const ScreenVertex& a, const ScreenVertex& b) {
    return (a.y == b.y && b.x > a.x) || b.y < a.y;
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

void DepthRaster::Draw(std::vector<ScreenTriangle>& triangles,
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
    for (ScreenVertex* v : {&v0, &v1, &v2}) {
        v->x -= static_cast<float>(x_);
        v->y -= static_cast<float>(y_);
    }
    // Twice the signed area; with y down a positive one runs clockwise on the screen.
    float area = (v1.x - v0.x) * (v2.y - v0.y) - (v1.y - v0.y) * (v2.x - v0.x);
    if (!(std::fabs(area) > 1e-6f)) return;  // no area (or not a number)
    if (area < 0) {
        std::swap(v1, v2);
        area = -area;
    }
    const int minX = std::max(0, static_cast<int>(std::floor(std::min({v0.x, v1.x, v2.x}))));
    const int maxX = std::min(w_ - 1, static_cast<int>(std::ceil(std::max({v0.x, v1.x, v2.x}))));
    const int minY = std::max(0, static_cast<int>(std::floor(std::min({v0.y, v1.y, v2.y}))));
    const int maxY = std::min(h_ - 1, static_cast<int>(std::ceil(std::max({v0.y, v1.y, v2.y}))));
    if (minX > maxX || minY > maxY) return;

    // Edge functions, each zero on an edge and positive inside, stepped across the box.
    struct Edge {
        float dx, dy, row;  // change per pixel right, per pixel down; value at the row start
        bool owns;
    };
    const float px = static_cast<float>(minX) + 0.5f, py = static_cast<float>(minY) + 0.5f;
    auto edge = [&](const ScreenVertex& a, const ScreenVertex& b) {
        Edge e;
        e.dx = -(b.y - a.y);
        e.dy = b.x - a.x;
        e.row = (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
        e.owns = TopLeft(a, b);
        return e;
    };
    Edge e0 = edge(v1, v2), e1 = edge(v2, v0), e2 = edge(v0, v1);  // weights of v0, v1, v2
    const float inv = 1.0f / area;
    // Attributes over distance (u w, v w) interpolate linearly on the screen; colour goes
    // linearly too, which shading this soft hides.
    const float w[3] = {v0.w, v1.w, v2.w};
    const float uw[3] = {v0.u * v0.w, v1.u * v1.w, v2.u * v2.w};
    const float vw[3] = {v0.v * v0.w, v1.v * v1.w, v2.v * v2.w};
    const ScreenVertex* vs[3] = {&v0, &v1, &v2};

    for (int y = minY; y <= maxY; ++y, e0.row += e0.dy, e1.row += e1.dy, e2.row += e2.dy) {
        float a0 = e0.row, a1 = e1.row, a2 = e2.row;
        uint32_t* crow = colour_.data() + static_cast<size_t>(y) * w_;
        float* drow = depth_.data() + static_cast<size_t>(y) * w_;
        bool entered = false;
        for (int x = minX; x <= maxX; ++x, a0 += e0.dx, a1 += e1.dx, a2 += e2.dx) {
            const bool inside = (a0 > 0 || (a0 == 0 && e0.owns)) &&
                                (a1 > 0 || (a1 == 0 && e1.owns)) &&
                                (a2 > 0 || (a2 == 0 && e2.owns));
            if (!inside) {
                if (entered) break;  // a triangle's row is one run
                continue;
            }
            entered = true;
            const float b0 = a0 * inv, b1 = a1 * inv, b2 = a2 * inv;
            const float iz = b0 * w[0] + b1 * w[1] + b2 * w[2];
            // The depth test: nearer is a larger 1 / distance.
            if (iz <= drow[x]) continue;
            float r = b0 * vs[0]->r + b1 * vs[1]->r + b2 * vs[2]->r;
            float g = b0 * vs[0]->g + b1 * vs[1]->g + b2 * vs[2]->g;
            float b = b0 * vs[0]->b + b1 * vs[1]->b + b2 * vs[2]->b;
            float a = b0 * vs[0]->a + b1 * vs[1]->a + b2 * vs[2]->a;
            if (tex) {
                const float z = 1.0f / iz;
                const float u = (b0 * uw[0] + b1 * uw[1] + b2 * uw[2]) * z;
                const float v = (b0 * vw[0] + b1 * vw[1] + b2 * vw[2]) * z;
                int tx =
                    static_cast<int>(std::floor(u * static_cast<float>(tex->width))) % tex->width;
                int ty =
                    static_cast<int>(std::floor(v * static_cast<float>(tex->height))) % tex->height;
                if (tx < 0) tx += tex->width;
                if (ty < 0) ty += tex->height;
                const uint32_t t = tex->pixels[static_cast<size_t>(ty) * tex->width + tx];
                constexpr float k = 1.0f / 255.0f;
                r *= static_cast<float>((t >> 16) & 0xFF) * k;
                g *= static_cast<float>((t >> 8) & 0xFF) * k;
                b *= static_cast<float>(t & 0xFF) * k;
                a *= static_cast<float>(t >> 24) * k;
            }
            if (!blend) {
                if (a < 0.5f) continue;  // cut-outs of opaque textures
                crow[x] = 0xFF000000u | Channel(r) << 16 | Channel(g) << 8 | Channel(b);
                drow[x] = iz;
            } else {
                const uint32_t d = crow[x];
                const float da = static_cast<float>(d >> 24) / 255.0f;
                const float oa = a + da * (1 - a);
                if (oa <= 0) continue;
                auto mix = [&](float s, int shift) {
                    const float dc = static_cast<float>((d >> shift) & 0xFF) / 255.0f;
                    return Channel((s * a + dc * da * (1 - a)) / oa);
                };
                crow[x] = Channel(oa) << 24 | mix(r, 16) << 16 | mix(g, 8) << 8 | mix(b, 0);
            }
            ++filled_;
        }
    }
}

}  // namespace tp::sdl

// The depth-buffered fill on its own: the four- and eight-pixel (SSE2, AVX2) opaque paths
// draw exactly the picture the pixel-at-a-time path draws, over runs of every length, to the
// last pixel of the buffer, with textures (cut-outs, repeats, perspective and flat faces,
// textures known to have no see-through texel) and without, in one colour and shaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/sdl/DepthRaster.h"

namespace tp::sdl::test {
namespace {

// A small deterministic generator, so the fixture is the same everywhere.
struct Lcg {
    uint32_t s = 12345;
    float Next() {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
    }
    float In(float lo, float hi) { return lo + (hi - lo) * Next(); }
};

// A 4x4 texture: colours in every channel, and texels under half alpha (cut-outs).
std::vector<uint32_t> Texels() {
    std::vector<uint32_t> t(16);
    for (uint32_t i = 0; i < 16; ++i)
        t[i] = (i % 5 == 0 ? 0x40000000u : 0xFF000000u) | (i * 16) << 16 | (255 - i * 9) << 8 |
               (i * 37 % 256);
    return t;
}

std::vector<ScreenTriangle> Fixture(int w, int h) {
    Lcg rng;
    std::vector<ScreenTriangle> tris;
    for (int k = 0; k < 160; ++k) {
        ScreenTriangle t;
        const float cx = rng.In(-4, static_cast<float>(w) + 4),
                    cy = rng.In(-4, static_cast<float>(h) + 4);
        const float size = k % 4 == 0 ? 30.0f : 6.0f;
        const bool flat = k % 3 == 0;  // corners at one distance: textured without perspective
        for (ScreenVertex& v : t.v) {
            v.x = cx + rng.In(-size, size);
            v.y = cy + rng.In(-size, size);
            v.w = flat ? 0.5f : rng.In(0.05f, 1.0f);
            v.u = rng.In(-3, 3);
            v.v = rng.In(-3, 3);
            v.r = rng.Next(), v.g = rng.Next(), v.b = rng.Next();
            v.a = 1;
        }
        // Faces lit the same at every corner take the one-colour path.
        if (k % 5 == 1)
            for (ScreenVertex& v : t.v) v.r = t.v[0].r, v.g = t.v[0].g, v.b = t.v[0].b;
        // Texture 1 has no texel under half alpha, but a surface of alpha 0.6 over it still
        // cuts out its fainter texels.
        t.texture = k % 4 == 0 ? 0 : k % 4 == 1 ? 1 : -1;
        if (k % 8 == 1)
            for (ScreenVertex& v : t.v) v.a = 0.6f;
        // Blended ones, over the opaque ones or over the clear.
        if (k % 7 == 3) {
            t.transparent = true;
            for (ScreenVertex& v : t.v) v.a = rng.In(0.1f, 0.95f);
        }
        tris.push_back(t);
    }
    // Rows that end on the buffer's last pixel.
    ScreenTriangle corner;
    corner.v[0] = {static_cast<float>(w) - 3.2f, static_cast<float>(h) - 2.5f, 0.99f};
    corner.v[1] = {static_cast<float>(w) + 2, static_cast<float>(h) - 2.5f, 0.99f};
    corner.v[2] = {static_cast<float>(w) + 2, static_cast<float>(h) + 2, 0.99f};
    tris.push_back(corner);
    return tris;
}

// Opaque texels of two strengths (alpha 0x90 and 0xFF): none under half alpha.
std::vector<uint32_t> SolidTexels() {
    std::vector<uint32_t> t(8 * 4);
    for (uint32_t i = 0; i < t.size(); ++i)
        t[i] = (i % 3 == 0 ? 0x90000000u : 0xFF000000u) | (255 - i * 7) << 16 | (i * 8) << 8 | 0x40;
    return t;
}

TEST(DepthRasterFill, EveryWidthDrawsWhatOneAtATimeDraws) {
    const std::vector<uint32_t> texels = Texels(), solid = SolidTexels();
    // The solid texture says what its least alpha is; the other leaves it unknown.
    const std::vector<TexturePixels> textures = {{4, 4, texels.data()}, {8, 4, solid.data(), 0x90}};
    // An opaque clear, and a see-through one (blending over it mixes alphas).
    for (auto [lanes, clear] :
         {std::pair{4, 0xFF102030u}, std::pair{4, 0u}, std::pair{8, 0xFF102030u}, std::pair{8, 0u}})
        for (auto [w, h] : {std::pair{37, 23}, std::pair{64, 9}, std::pair{5, 41}}) {
            if (DepthRaster::MaxLanes() < lanes) continue;  // not on this processor
            SCOPED_TRACE(std::to_string(lanes) + " lanes, clear " + std::to_string(clear) + ", " +
                         std::to_string(w) + "x" + std::to_string(h));
            std::vector<ScreenTriangle> a = Fixture(w, h), b = a;
            DepthRaster one, wide;
            one.SetLanes(1);
            wide.SetLanes(lanes);
            ASSERT_EQ(wide.lanes(), lanes);
            one.Begin(0, 0, w, h, clear);
            wide.Begin(0, 0, w, h, clear);
            one.Draw(a, textures);
            wide.Draw(b, textures);
            ASSERT_GT(one.pixelsFilled(), w * h / 2) << "the fixture covers most of the buffer";
            EXPECT_EQ(wide.pixelsFilled(), one.pixelsFilled());
            int differ = 0;
            for (int i = 0; i < w * h; ++i)
                differ +=
                    one.colour()[static_cast<size_t>(i)] != wide.colour()[static_cast<size_t>(i)];
            EXPECT_EQ(differ, 0);
            // The corner's last pixel is filled by both.
            EXPECT_EQ(wide.colour()[static_cast<size_t>(w * h - 1)] >> 24, 0xFFu);
        }
}

// Draw's order, seen where it alone decides: every surface at one distance (the first filled
// keeps a pixel, the depth test being strict) and blended ones mixing in turn. Many
// triangles with few distinct sort keys, so equal keys must keep the order they came in.
TEST(DepthRasterFill, DrawFillsOpaqueNearToFarThenBlendedFarToNearEqualKeysInOrder) {
    constexpr int kW = 48, kH = 32;
    Lcg rng;
    std::vector<ScreenTriangle> tris;
    for (int k = 0; k < 900; ++k) {
        ScreenTriangle t;
        const float cx = rng.In(0, kW), cy = rng.In(0, kH);
        for (ScreenVertex& v : t.v) {
            v.x = cx + rng.In(-6, 6);
            v.y = cy + rng.In(-6, 6);
            v.w = 0.5f;
            v.r = rng.Next(), v.g = rng.Next(), v.b = rng.Next();
            v.a = k % 3 == 0 ? 0.5f : 1.0f;
        }
        t.transparent = k % 3 == 0;
        t.depth = static_cast<float>(static_cast<int>(rng.In(1, 9)));
        tris.push_back(t);
    }
    DepthRaster drawn, expected;
    drawn.Begin(0, 0, kW, kH, 0xFF000000u);
    expected.Begin(0, 0, kW, kH, 0xFF000000u);
    std::vector<ScreenTriangle> copy = tris;
    drawn.Draw(copy, {});
    // The same triangles filled one by one in the order meant.
    std::vector<const ScreenTriangle*> order;
    for (const ScreenTriangle& t : tris) order.push_back(&t);
    std::stable_sort(order.begin(), order.end(), [](const auto* a, const auto* b) {
        if (a->transparent != b->transparent) return !a->transparent;
        return a->transparent ? a->depth > b->depth : a->depth < b->depth;
    });
    for (const ScreenTriangle* t : order) expected.Fill(*t, nullptr, t->transparent);
    int differ = 0;
    for (int i = 0; i < kW * kH; ++i)
        differ +=
            drawn.colour()[static_cast<size_t>(i)] != expected.colour()[static_cast<size_t>(i)];
    EXPECT_EQ(differ, 0);
}

// Draw fills a band of rows at a time: whatever the band's height (one row, a few, not
// dividing the raster's), the picture is the one of a single band, with no gap or second
// fill where a triangle crosses from one band into the next.
TEST(DepthRasterFill, BandsOfAnyHeightDrawOnePicture) {
    const std::vector<uint32_t> texels = Texels(), solid = SolidTexels();
    const std::vector<TexturePixels> textures = {{4, 4, texels.data()}, {8, 4, solid.data(), 0x90}};
    for (auto [w, h] : {std::pair{37, 23}, std::pair{64, 9}, std::pair{5, 41}})
        for (int rows : {1, 3, 8}) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + ", bands of " +
                         std::to_string(rows));
            std::vector<ScreenTriangle> a = Fixture(w, h), b = a;
            DepthRaster whole, banded;
            whole.SetBandRows(h);
            banded.SetBandRows(rows);
            whole.Begin(0, 0, w, h, 0xFF102030u);
            banded.Begin(0, 0, w, h, 0xFF102030u);
            whole.Draw(a, textures);
            banded.Draw(b, textures);
            EXPECT_EQ(banded.pixelsFilled(), whole.pixelsFilled());
            int differ = 0;
            for (int i = 0; i < w * h; ++i)
                differ += whole.colour()[static_cast<size_t>(i)] !=
                          banded.colour()[static_cast<size_t>(i)];
            EXPECT_EQ(differ, 0);
        }
    // A veil over a wall, both across every seam of bands three rows high: each pixel the
    // veil covers is mixed exactly once, the same in every row.
    DepthRaster r;
    r.SetBandRows(3);
    r.Begin(0, 0, 16, 16, 0xFF000000u);
    auto quad = [](float w, float a, bool veil) {
        std::vector<ScreenTriangle> q(2);
        const ScreenVertex c[4] = {{1, 1, w, 0, 0, 1, 1, 1, a},
                                   {15, 1, w, 0, 0, 1, 1, 1, a},
                                   {15, 15, w, 0, 0, 1, 1, 1, a},
                                   {1, 15, w, 0, 0, 1, 1, 1, a}};
        q[0].v[0] = c[0], q[0].v[1] = c[1], q[0].v[2] = c[2];
        q[1].v[0] = c[0], q[1].v[1] = c[2], q[1].v[2] = c[3];
        for (ScreenTriangle& t : q) {
            t.transparent = veil;
            t.depth = 1 / w;
            if (!veil)
                for (ScreenVertex& v : t.v) v.r = 0, v.g = 0.5f, v.b = 0;  // a green wall
        }
        return q;
    };
    std::vector<ScreenTriangle> scene = quad(0.2f, 1, false), veil = quad(0.5f, 0.5f, true);
    scene.insert(scene.end(), veil.begin(), veil.end());
    r.Draw(scene, {});
    for (int y = 1; y < 15; ++y)
        EXPECT_EQ(r.colour()[static_cast<size_t>(y * 16 + 7)], 0xFF80C080u) << y;
}

// Begin's clear is made band by band as Draw reaches each band: every pixel no triangle
// covers shows this frame's clear, none last frame's picture.
TEST(DepthRasterFill, EveryBandIsClearedForTheNewPicture) {
    constexpr int kW = 20, kH = 19;
    std::vector<ScreenTriangle> tris = Fixture(kW, kH);
    DepthRaster r;
    r.SetBandRows(4);
    r.Begin(0, 0, kW, kH, 0xFF102030u);
    r.Draw(tris, {});
    ASSERT_GT(r.pixelsFilled(), 0);
    // The next frame: another clear, one small triangle in one band, nothing in the rest.
    ScreenTriangle one;
    one.v[0] = {2, 2, 0.5f}, one.v[1] = {6, 2, 0.5f}, one.v[2] = {2, 5, 0.5f};
    std::vector<ScreenTriangle> next = {one};
    r.Begin(0, 0, kW, kH, 0xFF000000u);
    r.Draw(next, {});
    int stale = 0, drawn = 0;
    for (uint32_t px : std::span(r.colour().data(), kW * kH))
        px == 0xFF000000u ? 0 : px == 0xFFFFFFFFu ? ++drawn : ++stale;
    EXPECT_EQ(stale, 0);
    EXPECT_GT(drawn, 0);
    // Nor does a frame with nothing at all to draw keep anything of the last.
    r.Begin(0, 0, kW, kH, 0xFF0000FFu);
    r.Draw({}, {});
    for (uint32_t px : std::span(r.colour().data(), kW * kH)) ASSERT_EQ(px, 0xFF0000FFu);
}

}  // namespace
}  // namespace tp::sdl::test

// The textures of the 3D table: tiling felts for the five variants, wood, leather, carpet,
// wall and the five cloth pictures of the characters. Small and seamless, since the meshes
// repeat them; painted in light tones, as the materials' colours tint them.
#include <cmath>

#include "platform/art/ArtIds.h"
#include "platform/sdl/ArtBookPaint.h"

namespace tp::sdl::art_paint {

namespace {

// Value noise that repeats every `period` lattice cells, so a texture tiles seamlessly.
float TileNoise(float x, float y, int period, uint32_t seed) {
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
    const float ux = fx * fx * (3 - 2 * fx), uy = fy * fy * (3 - 2 * fy);
    auto at = [&](int i, int j) {
        return Grain(((i % period) + period) % period, ((j % period) + period) % period, seed);
    };
    const float a = at(ix, iy), b = at(ix + 1, iy), c = at(ix, iy + 1), d = at(ix + 1, iy + 1);
    return a + (b - a) * ux + (c - a) * uy + (a - b - c + d) * ux * uy;
}

// A texture painted pixel by pixel from a function of (x, y) in 0..size.
template <class F>
ArtPicture Tile(int size, F colourAt) {
    Pixmap pm(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            pm.Set(x, y, colourAt(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
    return {std::move(pm)};
}

ArtPicture Felt3d(Rgba base, uint32_t seed) {
    return Tile(128, [=](float x, float y) {
        const float n = 0.6f * TileNoise(x / 16, y / 16, 8, seed) +
                        0.4f * Grain(static_cast<int>(x), static_cast<int>(y), seed + 1);
        return Shade(base, 0.86f + 0.22f * n);
    });
}

ArtPicture Wood() {
    return Tile(128, [](float x, float y) {
        // Rings along x, bent by noise; the picture repeats on both axes.
        const float bend = TileNoise(x / 32, y / 16, 4, 7) * 3.0f;
        const float ring = 0.5f + 0.5f * std::sin((y / 128.0f * 10 + bend) * 2 * kPi);
        const float fine = Grain(static_cast<int>(x), static_cast<int>(y), 9);
        const float v = 0.74f + 0.18f * ring + 0.08f * fine;
        return Rgba{static_cast<uint8_t>(255 * v), static_cast<uint8_t>(232 * v),
                    static_cast<uint8_t>(214 * v), 255};
    });
}

ArtPicture Leather() {
    return Tile(64, [](float x, float y) {
        const float n = TileNoise(x / 4, y / 4, 16, 21);
        const bool stitch = std::fabs(y - 8) < 1.0f && std::fmod(x, 8.0f) < 5.0f;
        const float v = stitch ? 1.0f : 0.8f + 0.16f * n;
        return Rgba{static_cast<uint8_t>(255 * v), static_cast<uint8_t>(246 * v),
                    static_cast<uint8_t>(238 * v), 255};
    });
}

ArtPicture Carpet() {
    const Rgba red{118, 22, 34, 255}, deep{70, 10, 22, 255}, gold{196, 150, 70, 255};
    return Tile(128, [=](float x, float y) {
        // A diamond lattice with a medallion in each cell.
        const float u = std::fabs(std::fmod(x, 64.0f) - 32),
                    v = std::fabs(std::fmod(y, 64.0f) - 32);
        const float diamond = u + v;
        Rgba c = Mix(red, deep, diamond / 64.0f);
        if (std::fabs(diamond - 30) < 1.6f) c = gold;
        if (diamond < 7) c = Mix(gold, red, diamond / 7.0f);
        return Shade(c, 0.9f + 0.18f * Grain(static_cast<int>(x), static_cast<int>(y), 31));
    });
}

ArtPicture Wall() {
    const Rgba paper{200, 170, 140, 255}, stripe{176, 140, 108, 255};
    return Tile(128, [=](float x, float y) {
        const bool band = std::fmod(x, 32.0f) < 12;
        Rgba c = band ? stripe : paper;
        const float motif =
            std::fabs(std::fmod(y, 32.0f) - 16) + std::fabs(std::fmod(x, 32.0f) - 22);
        if (!band && motif < 5) c = Shade(paper, 0.88f);
        return Shade(c, 0.94f + 0.1f * TileNoise(x / 8, y / 8, 16, 41));
    });
}

// The five cloth pictures: plain shirt with pinstripes, a kurta with gold buttas, a check, a
// polka dot and a diagonal stripe.
ArtPicture Cloth(int i) {
    return Tile(64, [i](float x, float y) {
        const float fine = 0.93f + 0.1f * Grain(static_cast<int>(x), static_cast<int>(y), 50 + i);
        Rgba c;
        switch (i) {
            case 0:
                c = std::fmod(x, 8.0f) < 1 ? Rgba{120, 140, 200, 255} : Rgba{36, 52, 110, 255};
                break;
            case 1: {
                const float dx = std::fmod(x + (static_cast<int>(y / 16) % 2) * 8, 16.0f) - 8,
                            dy = std::fmod(y, 16.0f) - 8;
                c = dx * dx + dy * dy < 7 ? Rgba{230, 180, 80, 255} : Rgba{140, 24, 40, 255};
                break;
            }
            case 2: {
                const bool a = std::fmod(x, 16.0f) < 8, b = std::fmod(y, 16.0f) < 8;
                c = a && b ? Rgba{40, 110, 70, 255}
                           : (a || b ? Rgba{120, 170, 120, 255} : Rgba{230, 236, 220, 255});
                break;
            }
            case 3: {
                const float dx = std::fmod(x, 12.0f) - 6, dy = std::fmod(y, 12.0f) - 6;
                c = dx * dx + dy * dy < 5 ? Rgba{30, 30, 40, 255} : Rgba{236, 236, 240, 255};
                break;
            }
            default:
                c = std::fmod(x + y, 16.0f) < 6 ? Rgba{250, 200, 60, 255} : Rgba{30, 130, 140, 255};
                break;
        }
        return Shade(c, fine);
    });
}

}  // namespace

Family Textures3d() {
    Family f = {
        {art::Felt3d(art::kFeltSimple),
         [](Fonts&) {
             return Felt3d({30, 120, 66, 255}, 61);
         }},
        {art::Felt3d(art::kFeltJoker),
         [](Fonts&) {
             return Felt3d({100, 48, 146, 255}, 62);
         }},
        {art::Felt3d(art::kFeltPrivate),
         [](Fonts&) {
             return Felt3d({32, 68, 138, 255}, 63);
         }},
        {art::Felt3d(art::kFeltMuflis),
         [](Fonts&) {
             return Felt3d({144, 36, 48, 255}, 64);
         }},
        {art::Felt3d(art::kFeltHukam),
         [](Fonts&) {
             return Felt3d({180, 110, 30, 255}, 65);
         }},
        {art::kTex3dWood, [](Fonts&) { return Wood(); }},
        {art::kTex3dLeather, [](Fonts&) { return Leather(); }},
        {art::kTex3dCarpet, [](Fonts&) { return Carpet(); }},
        {art::kTex3dWall, [](Fonts&) { return Wall(); }},
    };
    for (int i = 0; i < art::kCloth3dCount; ++i)
        f.push_back({art::Cloth3d(i), [i](Fonts&) { return Cloth(i); }});
    return f;
}

}  // namespace tp::sdl::art_paint

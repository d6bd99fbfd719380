// The textures of the 3D table: tiling felts for the five variants, wood, leather, carpet,
// wall and the five cloth pictures of the characters. Small and seamless, since the meshes
// repeat them; painted in light tones, as the materials' colours tint them.
#include <cmath>

#include "platform/art/ArtIds.h"
#include "platform/art/Hairline3d.h"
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

// The characters' pictures are multiplied by their material's colour: the face and hands
// by the skin's, so they hold shades (255 leaves the skin as it is), the hair by a colour
// lifted to twice the hair's, so strands of about half brightness give the hair's own.

// Where a point of the head (x metres to the character's right, y metres over the jaw's
// hinge) falls on the face picture: u runs round the head from the back, so the face is in
// the middle, the character's right on the picture's left; v runs down from the crown.
struct HeadMap {
    int w, h;
    float top = 0.228f, span = 0.238f, halfWidth = 0.095f;
    Pt At(float x, float y) const {
        const float e = std::pow(std::min(1.0f, std::fabs(x) / halfWidth), 1.2f);
        const float turn = std::asin(e) / (2 * kPi) * static_cast<float>(w);
        return {0.5f * static_cast<float>(w) - std::copysign(turn, x),
                (top - y) / span * static_cast<float>(h)};
    }
    float Px(float metres) const { return metres / span * static_cast<float>(h); }
};

// A soft round patch blended in, strongest at the middle.
void Glow(Pixmap& pm, Pt c, float rx, float ry, Rgba colour, float strength) {
    for (int y = std::max(0, static_cast<int>(c.y - ry));
         y < std::min(pm.height(), static_cast<int>(c.y + ry) + 1); ++y)
        for (int x = std::max(0, static_cast<int>(c.x - rx));
             x < std::min(pm.width(), static_cast<int>(c.x + rx) + 1); ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - c.x) / rx,
                        dy = (static_cast<float>(y) + 0.5f - c.y) / ry;
            const float d = dx * dx + dy * dy;
            if (d < 1) pm.Blend(x, y, colour, strength * (1 - d) * (1 - d));
        }
}

ArtPicture Face3d(bool female) {
    const HeadMap map{256, 128};
    const float fw = female ? 0.95f : 1.0f;  // the woman's head is a little smaller
    auto at = [&](float x, float y) { return map.At(x * fw, y * fw); };
    Pixmap pm(256, 128, kWhite);
    // Skin with a faint mottle.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 256; ++x)
            pm.Set(x, y, Shade(kWhite, 0.95f + 0.05f * TileNoise(x / 8.0f, y / 8.0f, 32, 71)));
    // Scalp under the hairline, dark in case the hair's shell leaves a gap.
    for (int x = 0; x < 256; ++x) {
        const float a = (static_cast<float>(x) + 0.5f) / 256 * 2 * kPi;
        // A little past the shell's edge, fading: the fine hairs at the hairline.
        const float reach = art::HairlineDegrees(female, a) + 3;
        const float y = art::kHairMiddle + art::kHairRadius * std::cos(reach * kPi / 180);
        const float line = (map.top - y) / map.span * 128;
        for (int py = 0; py < 128; ++py) {
            const float k = std::clamp((line - static_cast<float>(py)) / 3, 0.0f, 1.0f);
            if (k > 0) pm.Blend(x, py, {70, 56, 50, 255}, k);
        }
    }
    // Shading: eye sockets, the sides of the nose, under the nose and the lower lip, the
    // jaw's line; a man's shaven shadow, a woman's cheeks.
    for (float side : {-1.0f, 1.0f}) {
        Glow(pm, at(side * 0.034f, 0.1f), 9, map.Px(0.02f), {196, 150, 140, 255}, 0.45f);
        Glow(pm, at(side * 0.013f, 0.082f), 3, map.Px(0.02f), {200, 150, 130, 255}, 0.35f);
        if (female)
            Glow(pm, at(side * 0.056f, 0.064f), 8, map.Px(0.016f), {255, 150, 150, 255}, 0.5f);
        Glow(pm, at(side * 0.07f, 0.03f), 10, map.Px(0.02f), {200, 160, 150, 255}, 0.35f);
    }
    if (!female) {
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 256; ++x) {
                const Pt mouth = at(0, 0.04f);
                const float dx = (static_cast<float>(x) - mouth.x) / 26,
                            dy = (static_cast<float>(y) - mouth.y) / map.Px(0.05f);
                // Round the mouth and along the jaw, fading at the cheeks.
                const float d = dx * dx + std::max(0.0f, dy + 0.25f) * std::max(0.0f, dy + 0.25f);
                if (d < 1 && y > mouth.y - map.Px(0.016f))
                    pm.Blend(x, y, {150, 140, 150, 255},
                             0.28f * (1 - d) * (0.6f + 0.4f * Grain(x, y, 77)));
            }
    }
    const Pt under = at(0, 0.058f);
    Glow(pm, under, 6, 2.2f, {150, 100, 90, 255}, 0.55f);
    for (float side : {-1.0f, 1.0f})
        Glow(pm, at(side * 0.009f, 0.06f), 1.8f, 1.4f, {90, 50, 45, 255}, 0.7f);
    Glow(pm, at(0, 0.025f), 6, 2.0f, {190, 150, 140, 255}, 0.4f);
    // Brows: thicker and straighter on the man, a thin arch on the woman.
    for (float side : {-1.0f, 1.0f}) {
        const Pt inner = at(side * 0.014f, female ? 0.122f : 0.12f),
                 peak = at(side * 0.036f, female ? 0.131f : 0.126f),
                 outer = at(side * 0.054f, female ? 0.12f : 0.121f);
        const float t = map.Px(female ? 0.0045f : 0.0075f);
        const Rgba ink = female ? Rgba{60, 42, 36, 255} : Rgba{52, 38, 32, 255};
        auto brow = [&](float px, float py) {
            return std::min(SdSegment(px, py, inner, peak, t),
                            SdSegment(px, py, peak, outer, t * 0.8f));
        };
        pm.Fill(std::min(inner.x, outer.x) - 3, peak.y - 5, std::max(inner.x, outer.x) + 3,
                inner.y + 5, brow, ink);
    }
    // Lips: the upper one darker, a line between, the lower fuller.
    const Pt mouth = at(0, 0.041f);
    const float mw = std::fabs(at(0.021f, 0.041f).x - mouth.x);
    const Rgba lip = female ? Rgba{214, 92, 104, 255} : Rgba{206, 140, 132, 255};
    pm.Fill(
        mouth.x - mw - 1, mouth.y - 5, mouth.x + mw + 1, mouth.y,
        [&](float px, float py) { return SdEllipse(px, py, mouth.x, mouth.y, mw, map.Px(0.006f)); },
        Shade(lip, 0.85f));
    pm.Fill(
        mouth.x - mw, mouth.y, mouth.x + mw, mouth.y + 5,
        [&](float px, float py) {
            return SdEllipse(px, py, mouth.x, mouth.y, mw * 0.85f, map.Px(0.008f));
        },
        lip);
    pm.Fill(
        mouth.x - mw - 1, mouth.y - 2, mouth.x + mw + 1, mouth.y + 2,
        [&](float px, float py) {
            return SdSegment(px, py, {mouth.x - mw, mouth.y - 0.3f}, {mouth.x + mw, mouth.y - 0.3f},
                             0.9f);
        },
        Shade(lip, 0.45f));
    if (female) {
        // A bindi between the brows.
        const Pt b = at(0, 0.118f);
        pm.Fill(
            b.x - 3, b.y - 3, b.x + 3, b.y + 3,
            [&](float px, float py) { return SdCircle(px, py, b.x, b.y, 1.5f); },
            Rgba{230, 40, 50, 255});
    }
    return {std::move(pm)};
}

// An eye as its quad shows it: the white between the lids, iris, pupil and a glint, the
// upper lid's line; transparent round it. The outer corner is on the left.
ArtPicture Eye3d(bool female) {
    Pixmap pm(32, 16, {0, 0, 0, 0});
    const float cx = 16, cy = 8.5f;
    auto almond = [=](float px, float py) {
        // The upper lid arches higher than the lower one.
        const float dx = (px - cx) / 14.0f;
        const float lid = py < cy ? 6.5f : 4.5f;
        return (std::sqrt(dx * dx + ((py - cy) / lid) * ((py - cy) / lid)) - 1.0f) * 4.0f;
    };
    pm.Fill(0, 0, 32, 16, almond, [&](float px, float) {
        return Mix(Rgba{236, 232, 226, 255}, Rgba{200, 180, 172, 255}, std::fabs(px - cx) / 16);
    });
    const Rgba iris = female ? Rgba{92, 58, 34, 255} : Rgba{80, 52, 30, 255};
    auto inside = [&](float px, float py, float d) { return std::max(d, almond(px, py)); };
    pm.Fill(
        8, 0, 26, 16,
        [&](float px, float py) { return inside(px, py, SdCircle(px, py, 17, 8, 5.2f)); },
        Shade(iris, 0.6f));
    pm.Fill(
        8, 0, 26, 16,
        [&](float px, float py) { return inside(px, py, SdCircle(px, py, 17, 8, 4.0f)); },
        [&](float, float py) { return Shade(iris, 0.85f + 0.05f * (py - 4)); });
    pm.Fill(
        12, 3, 22, 13,
        [&](float px, float py) { return inside(px, py, SdCircle(px, py, 17, 8, 2.0f)); },
        Rgba{14, 10, 10, 255});
    pm.Fill(
        16, 3, 22, 9, [](float px, float py) { return SdCircle(px, py, 18.8f, 6.2f, 1.0f); },
        kWhite);
    // The lid's line with lashes; a woman's is drawn out into a wing at the outer corner.
    const float t = female ? 2.4f : 1.6f;
    auto lidLine = [&](float px, float py) {
        const float dx = (px - cx) / 14.0f;
        if (std::fabs(dx) > 1.05f) return 9.0f;
        const float top = cy - 6.5f * std::sqrt(std::max(0.0f, 1 - dx * dx));
        return std::fabs(py - top) - t * 0.5f;
    };
    pm.Fill(0, 0, 32, 10, lidLine, Rgba{34, 22, 20, 255});
    if (female)
        pm.Fill(
            0, 0, 6, 10,
            [](float px, float py) {
                return SdSegment(px, py, {3.5f, 7.5f}, {0.8f, 4.5f}, 1.6f);
            },
            Rgba{34, 22, 20, 255});
    // A cut-out: half alpha or more shows, the rest is the face round the eye.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            Rgba c = pm.At(x, y);
            c.a = c.a >= 96 ? 255 : 0;
            pm.Set(x, y, c);
        }
    return {std::move(pm)};
}

// Strands running down the picture (from the crown); a ragged cut-out at the bottom, where
// the hair ends. `parting` is where a parting runs (in u), down from the crown's side.
ArtPicture Hair3d(int w, int h, float parting, float partFrom, uint32_t seed) {
    Pixmap pm(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            const float v = fy / static_cast<float>(h);
            // Strands: bright and dark threads that waver a little down their length.
            const float wave = 1.5f * std::sin(v * 6.0f + fx * 0.3f);
            const float strand = TileNoise((fx + wave) / 1.5f, fy / 24.0f, w * 2 / 3, seed);
            const float fine = Grain(x, y / 3, seed + 1);
            // A sheen across the crown, as light catches it.
            const float sheen = std::exp(-std::pow((v - 0.32f) / 0.12f, 2.0f));
            float b = 0.2f + 0.45f * strand + 0.1f * fine + 0.3f * sheen * strand;
            const float dp = std::fabs(fx + 0.5f - parting * static_cast<float>(w));
            if (v > partFrom && dp < 2.5f) b *= 0.35f + 0.26f * dp;
            const float end = 0.9f + 0.08f * TileNoise(fx / 2.0f, 0.5f, w / 2, seed + 2);
            const uint8_t a = v < end ? 255 : 0;
            const auto g = static_cast<uint8_t>(std::clamp(b, 0.0f, 1.0f) * 255);
            pm.Set(x, y, {g, g, g, a});
        }
    return {std::move(pm)};
}

// The hand's picture round it: the row of fingers shown by the grooves between them, on
// the back (u about 0.5) and the palm (u about 0), and the knuckles.
ArtPicture Hand3d() {
    Pixmap pm(32, 32, kWhite);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float v = (static_cast<float>(y) + 0.5f) / 32,
                        u = (static_cast<float>(x) + 0.5f) / 32;
            float k = 0.96f + 0.04f * Grain(x, y, 81);
            if (v > 0.56f)
                for (float g : {0.0f, 0.057f, -0.057f, 0.5f, 0.443f, 0.557f, 1.0f, 0.943f}) {
                    const float d = std::fabs(u - g) * 32;
                    if (d < 1.0f) k *= 0.68f + 0.32f * d;
                }
            if (std::fabs(v - 0.55f) < 0.04f && std::fabs(u - 0.5f) < 0.2f) k *= 0.9f;
            pm.Set(x, y, Shade(kWhite, k));
        }
    return {std::move(pm)};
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
    f.push_back({art::kTex3dFaceMale, [](Fonts&) { return Face3d(false); }});
    f.push_back({art::kTex3dFaceFemale, [](Fonts&) { return Face3d(true); }});
    f.push_back({art::kTex3dEyeMale, [](Fonts&) { return Eye3d(false); }});
    f.push_back({art::kTex3dEyeFemale, [](Fonts&) { return Eye3d(true); }});
    f.push_back({art::kTex3dHairShort, [](Fonts&) { return Hair3d(64, 64, 0.5625f, 0.15f, 91); }});
    f.push_back({art::kTex3dHairLong, [](Fonts&) { return Hair3d(64, 128, 0.5f, 0.0f, 93); }});
    f.push_back({art::kTex3dHand, [](Fonts&) { return Hand3d(); }});
    for (int i = 0; i < art::kCloth3dCount; ++i)
        f.push_back({art::Cloth3d(i), [i](Fonts&) { return Cloth(i); }});
    return f;
}

}  // namespace tp::sdl::art_paint

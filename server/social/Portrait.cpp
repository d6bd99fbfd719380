/*
 * Draws a face from an account id with no stored data. DrawPortrait seeds a number stream with the
 * id, draws all colours and proportions from it first, and then lets Painter lay shapes over one
 * another from back to front. Shapes are functions that answer a signed distance, which Painter
 * turns into soft edges. The size never enters the stream, so it changes only how finely the same
 * face is drawn.
 */
#include "server/social/Portrait.h"

#include <algorithm>
#include <cmath>

namespace tp::social {
namespace {

struct Colour {
    uint8_t r, g, b;
};

// splitmix64: a well-mixed stream from the id.
struct Seed {
    uint64_t state;
    // The addition wraps around at 64 bits, so every id works as a start, 0 and negative ones
    // included.
    uint64_t Next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // N comes from the array itself, so adding an entry to a palette changes the remainder and
    // with it the colours of existing accounts.
    template <size_t N>
    Colour Pick(const Colour (&list)[N]) {
        return list[Next() % N];
    }
    // The remainder runs from 0 to 999, so both ends can be reached. Between 0.20 and 0.25, a
    // remainder of 333 gives about 0.217.
    float Between(float lo, float hi) {
        return lo + (hi - lo) * static_cast<float>(Next() % 1000) / 999.0f;
    }
};

constexpr Colour kGrounds[] = {{46, 94, 170},  {176, 58, 72}, {40, 140, 110}, {120, 72, 160},
                               {214, 140, 40}, {60, 60, 80},  {20, 120, 150}, {150, 100, 60}};
constexpr Colour kSkins[] = {
    {241, 204, 170}, {224, 172, 130}, {198, 140, 98}, {160, 106, 70}, {120, 78, 52}};
constexpr Colour kHair[] = {{30, 24, 20},    {70, 44, 28}, {120, 80, 40},
                            {200, 170, 110}, {90, 90, 96}, {150, 40, 30}};
constexpr Colour kShirts[] = {{230, 230, 230}, {40, 40, 50},   {200, 60, 60},
                              {60, 120, 200},  {240, 190, 60}, {70, 160, 90}};

// Paints with antialiased edges in unit coordinates (0..1 across the picture's shorter side,
// centred), so every size gets the same portrait.
class Painter {
public:
    // Keeps a reference, so the image has to outlive the painter and keep its size.
    Painter(Rgba& img) : img_(img), unit_(static_cast<float>(std::min(img.width, img.height))) {}

    // inside(x, y) answers a signed distance in units: negative inside.
    template <class Shape>
    void Fill(Colour c, Shape inside) {
        // Half the surplus of the longer side goes to each edge. At 200 x 100 the unit is 100 and
        // ox is 50, so u runs from about -0.5 to 1.5 and the face stays in the middle.
        const float ox = (img_.width - unit_) / 2.0f, oy = (img_.height - unit_) / 2.0f;
        const float px = 1.0f / unit_;
        for (int y = 0; y < img_.height; ++y) {
            for (int x = 0; x < img_.width; ++x) {
                const float u = (x + 0.5f - ox) / unit_, v = (y + 0.5f - oy) / unit_;
                // The distance in pixels becomes coverage: a pixel centre on the edge gets 0.5,
                // one half a pixel inside gets 1, and one half a pixel outside gets 0.
                const float cover = std::clamp(0.5f - inside(u, v) / px, 0.0f, 1.0f);
                if (cover <= 0) continue;
                uint8_t* p = &img_.pixels[(static_cast<size_t>(y) * img_.width + x) * 4];
                p[0] = static_cast<uint8_t>(p[0] + (c.r - p[0]) * cover);
                p[1] = static_cast<uint8_t>(p[1] + (c.g - p[1]) * cover);
                p[2] = static_cast<uint8_t>(p[2] + (c.b - p[2]) * cover);
                p[3] = 255;
            }
        }
    }

private:
    Rgba& img_;
    float unit_;
};

// Zero on the outline and negative inside. For a circle this is the true distance: radius 0.08 and
// a point 0.10 from the centre give 0.02. For other ellipses it is an approximation, which is
// enough since Fill uses it only near the edge.
float Ellipse(float x, float y, float cx, float cy, float rx, float ry) {
    const float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return (std::sqrt(dx * dx + dy * dy) - 1.0f) * std::min(rx, ry);
}

}  // namespace

Rgba DrawPortrait(int64_t id, int width, int height) {
    Rgba img;
    img.width = width;
    img.height = height;
    // Every byte starts at 255, which makes the picture opaque; the ground loop below writes just
    // the three colours.
    img.pixels.assign(static_cast<size_t>(width) * height * 4, 255);
    Seed seed{static_cast<uint64_t>(id)};
    // The order of the draws is part of the result. Adding, removing or swapping one shifts the
    // stream for all that follow and changes the faces of existing accounts.
    const Colour ground = seed.Pick(kGrounds), skin = seed.Pick(kSkins), hair = seed.Pick(kHair),
                 shirt = seed.Pick(kShirts);
    const float faceW = seed.Between(0.20f, 0.25f), faceH = seed.Between(0.25f, 0.30f);
    const float hairTop = seed.Between(0.02f, 0.08f);
    const bool longHair = seed.Next() % 2 == 0;
    const float eyeGap = seed.Between(0.08f, 0.11f), smile = seed.Between(0.02f, 0.05f);

    for (size_t i = 0; i < img.pixels.size(); i += 4) {
        img.pixels[i] = ground.r;
        img.pixels[i + 1] = ground.g;
        img.pixels[i + 2] = ground.b;
    }
    // From here the order of fills is the depth: long hair lies behind the shirt, neck and face,
    // and the cap of hair comes after the face so that it covers the forehead.
    Painter p(img);
    if (longHair)
        p.Fill(hair, [&](float x, float y) {
            return Ellipse(x, y, 0.5f, 0.55f, faceW + 0.07f, faceH + 0.12f);
        });
    p.Fill(shirt, [&](float x, float y) { return Ellipse(x, y, 0.5f, 1.05f, 0.42f, 0.30f); });
    p.Fill(skin, [&](float x, float y) { return Ellipse(x, y, 0.5f, 0.78f, 0.08f, 0.08f); });
    p.Fill(skin, [&](float x, float y) { return Ellipse(x, y, 0.5f, 0.47f, faceW, faceH); });
    // The larger of two distances is the overlap of two shapes. As y grows downwards, y - 0.33 is
    // negative above that line, so only the part above it is painted.
    p.Fill(hair, [&](float x, float y) {
        // A cap of hair: the top of an ellipse cut off below the brow.
        return std::max(Ellipse(x, y, 0.5f, 0.40f, faceW + 0.02f, faceH - hairTop), y - 0.33f);
    });
    const Colour ink{30, 30, 36};
    // The eyes sit at equal distances from the middle: a gap of 0.1 puts them at 0.4 and 0.6. The
    // white goes first, the pupil over it.
    for (float side : {-1.0f, 1.0f}) {
        p.Fill({250, 250, 246}, [&](float x, float y) {
            return Ellipse(x, y, 0.5f + side * eyeGap, 0.45f, 0.035f, 0.024f);
        });
        p.Fill(ink, [&](float x, float y) {
            return Ellipse(x, y, 0.5f + side * eyeGap, 0.45f, 0.016f, 0.016f);
        });
    }
    p.Fill({180, 70, 70}, [&](float x, float y) {
        // A smile: the lower half of a thin ring.
        const float ring = std::abs(Ellipse(x, y, 0.5f, 0.56f, 0.07f, smile + 0.01f)) - 0.008f;
        // The absolute value above turns the ellipse into a band around its outline, and 0.56 - y
        // is negative only below the mouth's centre, which leaves the curve that turns up at the
        // ends.
        return std::max(ring, 0.56f - y);
    });
    return img;
}

}  // namespace tp::social

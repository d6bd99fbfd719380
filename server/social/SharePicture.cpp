/*
 * Paints the share picture pixel by pixel into an RGBA buffer. A pixel first gets a felt shade,
 * then is tested against three turned, rounded rectangles in drawing order, so a later card
 * overwrites an earlier one. Card lengths scale from the shorter side of the image, and nothing
 * but the two sizes goes in, so equal sizes give equal pixels.
 */
#include "server/social/SharePicture.h"

#include <algorithm>
#include <cmath>

namespace tp::social {
namespace {

struct Paint {
    Rgba& image;
    void Put(int x, int y, uint8_t r, uint8_t g, uint8_t b) {
        if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
        uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = 255;
    }
};

// Whether (x, y) lies in the rounded rectangle centred at (cx, cy), turned by angle.
bool InCard(float x, float y, float cx, float cy, float w, float h, float angle, float inset) {
    // Turns the offset back by the card's angle and folds it into one quadrant with fabs, so one
    // corner test serves all four corners.
    const float c = std::cos(angle), s = std::sin(angle);
    const float dx = x - cx, dy = y - cy;
    const float u = std::fabs(dx * c + dy * s), v = std::fabs(-dx * s + dy * c);
    const float hw = w / 2 - inset, hh = h / 2 - inset, radius = std::max(0.0f, w * 0.1f - inset);
    if (u > hw || v > hh) return false;
    const float ox = u - (hw - radius), oy = v - (hh - radius);
    return ox <= 0 || oy <= 0 || ox * ox + oy * oy <= radius * radius;
}

}  // namespace

Rgba DrawSharePicture(int width, int height) {
    Rgba image{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
    Paint paint{image};
    const float side = static_cast<float>(std::min(width, height));
    const float cw = side * 0.36f, ch = side * 0.52f;
    const float cx = width / 2.0f, cy = height * 0.55f;
    // Left, right, then the middle card over both, each turned out from the middle.
    const float angles[] = {-0.3f, 0.3f, 0.0f};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Felt, lighter in the middle.
            const float d = std::hypot(x - cx, y - cy) / std::hypot(cx, cy);
            const auto shade = static_cast<uint8_t>(std::clamp(120.0f - 60.0f * d, 40.0f, 120.0f));
            paint.Put(x, y, 16, shade, 44);
            for (int k = 0; k < 3; ++k) {
                const float a = angles[k];
                // At 0.3 radians a side card moves sideways by sin(0.3) * 2, about 0.59 card
                // widths, and down by 0.06 card heights.
                const float px = cx + std::sin(a) * cw * 2.0f, py = cy + std::fabs(a) * ch * 0.2f;
                if (!InCard(x, y, px, py, cw, ch, a, 0)) continue;
                // The same card shrunk by the inset: a pixel in the card but outside this one is
                // border, about 3.8 pixels wide when side is 315.
                const bool face = InCard(x, y, px, py, cw, ch, a, side * 0.012f);
                if (!face) {
                    paint.Put(x, y, 90, 90, 90);
                } else if (k == 2 && std::hypot(x - px, y - py) < cw * 0.22f) {
                    paint.Put(x, y, 200, 30, 40);  // the middle card's red pip
                } else {
                    paint.Put(x, y, 250, 248, 240);
                }
            }
        }
    }
    return image;
}

}  // namespace tp::social

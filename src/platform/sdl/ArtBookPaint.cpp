/*
 * Paints plates, text and card suits into a Pixmap the caller owns. The shapes are signed distance
 * functions, negative inside: SdStar and SdSuit return a distance for one point, and Suit hands
 * SdSuit to Pixmap::Fill to turn it into colour. Polygons with fixed corners are statics, built on
 * first use.
 */
#include "platform/sdl/ArtBookPaint.h"

namespace tp::sdl::art_paint {

void Plate(Pixmap& pm, float x, float y, float w, float h, float r, Rgba top, Rgba bottom, Rgba bc,
           float bw) {
    pm.Fill(
        x, y, x + w, y + h, [&](float px, float py) { return SdRoundRect(px, py, x, y, w, h, r); },
        bc);
    // Shrinking the radius by bw keeps the border even round the corners: r 24 with bw 3 leaves
    // 21. The gradient divides by ih, so h must exceed 2 * bw.
    const float ix = x + bw, iy = y + bw, iw = w - 2 * bw, ih = h - 2 * bw,
                ir = std::max(0.0f, r - bw);
    pm.Fill(
        ix, iy, ix + iw, iy + ih,
        [&](float px, float py) { return SdRoundRect(px, py, ix, iy, iw, ih, ir); },
        [&](float, float py) { return Mix(top, bottom, (py - iy) / ih); });
}

void Label(Pixmap& pm, Fonts& fonts, const std::string& text, int px, bool bold, float cx, float cy,
           Rgba c) {
    const Pixmap m = fonts.RenderMask(text, px, bold);
    if (m.width() <= 1) return;
    pm.BlendMask(m, static_cast<int>(std::lround(cx - m.width() / 2.0f)),
                 static_cast<int>(std::lround(cy - m.height() / 2.0f)), c);
}

float SdStar(float px, float py, float cx, float cy, float r, float inner) {
    // Rebuilt on each call, since the corners depend on the arguments.
    std::vector<Pt> v;
    for (int i = 0; i < 10; ++i) {
        const float a = -kPi / 2 + i * kPi / 5;
        const float rr = i % 2 ? r * inner : r;
        v.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
    }
    return SdPolygon(px, py, v);
}

namespace {

// Suit shapes of height s centred on (cx, cy); flipped draws them upside down.
float SdSuit(int suit, float px, float py, float cx, float cy, float s, bool flipped) {
    if (flipped) py = 2 * cy - py;
    const float x = (px - cx) / s, y = (py - cy) / s;  // unit space, the shape spans -0.5..0.5
    auto heart = [](float u, float v) {
        const float c = std::min(Len(u + 0.25f, v + 0.18f), Len(u - 0.25f, v + 0.18f)) - 0.27f;
        static const std::vector<Pt> tri{{-0.5f, -0.08f}, {0.5f, -0.08f}, {0.0f, 0.47f}};
        return std::min(c, SdPolygon(u, v, tri));
    };
    float d = 0;
    switch (suit) {
        case 3:
            d = heart(x, y + 0.02f);
            break;
        case 4: {
            static const std::vector<Pt> rh{{0, -0.5f}, {0.37f, 0}, {0, 0.5f}, {-0.37f, 0}};
            d = SdPolygon(x, y, rh);
            break;
        }
        case 1: {
            // The heart upside down, shrunk to 0.86 and moved up; multiplying by 0.86 afterwards
            // turns the result back into a distance in this unit space.
            const float body = heart(x / 0.86f, -(y + 0.1f) / 0.86f) * 0.86f;
            static const std::vector<Pt> stem{{0, 0.05f}, {-0.17f, 0.5f}, {0.17f, 0.5f}};
            d = std::min(body, SdPolygon(x, y, stem));
            break;
        }
        // Suit 2 lands here, as does a value outside 1..4.
        default: {
            const float c = std::min({Len(x, y + 0.25f) - 0.21f, Len(x + 0.23f, y + 0.06f) - 0.21f,
                                      Len(x - 0.23f, y + 0.06f) - 0.21f, Len(x, y - 0.0f) - 0.12f});
            static const std::vector<Pt> stem{{0, -0.02f}, {-0.16f, 0.5f}, {0.16f, 0.5f}};
            d = std::min(c, SdPolygon(x, y, stem));
            break;
        }
    }
    // Back from unit space to pixels: at s 40 a distance of 0.1 becomes 4.
    return d * s;
}

}  // namespace

void Suit(Pixmap& pm, int suit, float cx, float cy, float s, Rgba c, bool flipped) {
    pm.Fill(
        cx - s, cy - s, cx + s, cy + s,
        [&](float px, float py) { return SdSuit(suit, px, py, cx, cy, s, flipped); }, c);
}

}  // namespace tp::sdl::art_paint

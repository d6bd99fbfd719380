// The table's pictures: felts, avatars and flags, chips and coin, rings, the
// speech bubble, the pack mark, highlights, the logo, bars, the tick and the seat frame.
#include "platform/art/ArtIds.h"
#include "platform/sdl/ArtBookPaint.h"

namespace tp::sdl::art_paint {

namespace {

// A bold label centred on (cx, cy) with an outline width pixels wide round it.
void LabelOutlined(Pixmap& pm, Fonts& fonts, const std::string& text, int px, float cx, float cy,
                   Rgba c, Rgba outline, int width) {
    // The text is drawn once into a mask, and both the outline and the letters are stamped from
    // that same mask, so the two line up exactly.
    const Pixmap m = fonts.RenderMask(text, px, true);
    // A mask no wider than one pixel draws nothing, outline included.
    if (m.width() <= 1) return;
    const int x = static_cast<int>(std::lround(cx - m.width() / 2.0f));
    const int y = static_cast<int>(std::lround(cy - m.height() / 2.0f));
    // Stamps the mask at each whole-pixel offset inside a disc, so corners of the outline come out
    // round rather than square. A width of 3 makes 29 stamps, so the cost grows with the square of
    // the width.
    for (int dy = -width; dy <= width; ++dy)
        for (int dx = -width; dx <= width; ++dx)
            if (dx * dx + dy * dy <= width * width) pm.BlendMask(m, x + dx, y + dy, outline);
    // Goes on last, because the stamps also cover the middle of the letters.
    pm.BlendMask(m, x, y, c);
}

// Paints from back to front: shaded disc, edge spots, inner face, inner ring and dark rim. Later
// layers cover earlier ones, so the order is part of the picture.
ArtPicture Chip(Rgba base) {
    Pixmap pm(64, 64);
    const Rgba dark = Shade(base, 0.7f);
    pm.Fill(
        0, 0, 64, 64, [](float px, float py) { return SdCircle(px, py, 32, 32, 30.5f); },
        [&](float, float py) { return Mix(Shade(base, 1.15f), dark, py / 64.0f); });
    // Eight spots, 45 degrees apart. Each centre lies 26 from the middle with a radius of 4.2, so
    // a spot spans 21.8 to 30.2: clear of the inner face at 18 and within the disc's 30.5.
    for (int i = 0; i < 8; ++i) {
        const float a = i * kPi / 4;
        const float cx = 32 + 26 * std::cos(a), cy = 32 + 26 * std::sin(a);
        pm.Fill(
            cx - 6, cy - 6, cx + 6, cy + 6,
            [&](float px, float py) { return SdCircle(px, py, cx, cy, 4.2f); }, kWhite);
    }
    // The face reaches from y = 14 to y = 50, so (py - 14) / 36 runs the shading from 0 to 1 over
    // exactly its height.
    pm.Fill(
        10, 10, 54, 54, [](float px, float py) { return SdCircle(px, py, 32, 32, 18); },
        [&](float, float py) { return Mix(base, dark, (py - 14) / 36.0f); });
    pm.Fill(
        10, 10, 54, 54, [](float px, float py) { return SdRing(px, py, 32, 32, 15, 1.6f); },
        WithAlpha(kWhite, 200));
    // Follows the spots so that the dark rim runs unbroken over their outer ends.
    pm.Fill(
        0, 0, 64, 64, [](float px, float py) { return SdRing(px, py, 32, 32, 30, 1.5f); },
        Shade(base, 0.5f));
    return {std::move(pm)};
}

ArtPicture Coin() {
    Pixmap pm(64, 64);
    pm.Fill(
        0, 0, 64, 64, [](float px, float py) { return SdCircle(px, py, 32, 32, 30.5f); },
        [](float px, float py) {
            // The light is centred up and left of the coin's middle. The rim point farthest from
            // it is about 12.8 + 30.5 = 43.3 away, so dividing by 44 keeps the weight just under 1
            // and spreads the gradient over the whole coin.
            return Mix(Rgba{255, 232, 140, 255}, kGoldDark, Len(px - 24, py - 22) / 44.0f);
        });
    pm.Fill(
        0, 0, 64, 64, [](float px, float py) { return SdRing(px, py, 32, 32, 24, 2.2f); },
        Rgba{185, 125, 25, 255});
    pm.Fill(
        12, 12, 52, 52, [](float px, float py) { return SdStar(px, py, 32, 33, 15, 0.45f); },
        Rgba{190, 130, 25, 255});
    return {std::move(pm)};
}

enum class FeltPattern { Plain, Stars, Lattice, Stripes, Dots };

// Float colour for the per-pixel work of the big pictures.
struct Fc {
    // Has no alpha, since PackFc makes each pixel opaque.
    float r, g, b;
};
Fc ToFc(Rgba c) {
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f};
}
Fc Lerp(Fc x, Fc y, float t) {
    // Callers rely on this clamp: they pass raw edge distances and squared radii that run well
    // outside 0..1.
    t = std::clamp(t, 0.0f, 1.0f);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t};
}
Fc Times(Fc c, float f) {
    // The result may pass 1; nothing limits it until PackFc.
    return {c.r * f, c.g * f, c.b * f};
}
uint32_t PackFc(Fc c) {
    auto q = [](float v) {
        // Clamping comes before the scaling, so a channel of 1 gives 255.5 and truncates to 255.
        // Without it, a bright channel would spill into its neighbour's bits.
        return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    return 0xff000000u | (q(c.r) << 16) | (q(c.g) << 8) | q(c.b);
}

// Works out each pixel from the outside in: room, then wooden rim, then cloth. Each layer is mixed
// over the last by its edge coverage, and the pixel is packed once at the end.
ArtPicture Felt(Rgba baseColour, FeltPattern pattern, uint32_t seed) {
    constexpr int w = 1280, h = 720;
    // The cloth's radii are 32 and 30 less than the rim's, which leaves the band of wood. The
    // table's centre is 20 below the picture's, and the rim reaches from y = 88 to y = 672.
    constexpr float cx = 640, cy = 380, rimX = 572, rimY = 292, feltX = 540, feltY = 262;
    Pixmap pm(w, h);
    const Fc room = ToFc({34, 18, 26, 255}), roomEdge = ToFc({12, 6, 10, 255});
    const Fc woodLight = ToFc({150, 78, 32, 255}), woodDark = ToFc({66, 30, 12, 255});
    const Fc base = ToFc(baseColour), light = Times(base, 1.3f), deep = Times(base, 0.62f),
             gold = ToFc(kGold);
    auto& px = pm.pixels();
    for (int y = 0; y < h; ++y) {
        // Distances are taken at pixel centres, hence the half.
        const float fy = y + 0.5f;
        const float vy = (fy - cy) / 480.0f;
        // Depends on the row alone, 0 at the rim's top and 1 at its bottom, so the wood's shade is
        // found once per row.
        const float rimT = std::clamp((fy - (cy - rimY)) / (2 * rimY), 0.0f, 1.0f);
        const Fc woodRow = Lerp(woodLight, woodDark, rimT);
        for (int x = 0; x < w; ++x) {
            const float fx = x + 0.5f;
            const float vx = (fx - cx) / 760.0f;
            // The weight is a squared distance, so the room darkens slowly at first. At the top
            // left corner it is about 0.71 + 0.63 = 1.34, which Lerp cuts to the full edge colour.
            Fc c = Lerp(room, roomEdge, vx * vx + vy * vy);
            const float dRim = SdEllipse(fx, fy, cx, cy, rimX, rimY);
            // The distance is negative inside, and 0.5 - d serves as coverage: 0 at d = 0.5, one
            // half on the outline, 1 from d = -0.5 inwards. That gives a soft edge one pixel wide,
            // and the cloth and its gold line use the same test.
            if (dRim < 0.5f) {
                // Dividing x by 40 but y by 3 stretches the noise sideways into streaks of wood
                // grain.
                const float grain = Noise(fx / 40.0f, fy / 3.0f, seed);
                c = Lerp(c, Times(woodRow, 0.88f + 0.22f * grain), 0.5f - dRim);
                const float dFelt = SdEllipse(fx, fy, cx, cy, feltX, feltY);
                if (dFelt < 0.5f) {
                    // The 60 lifts the centre of the light to y = 320, above the table's own
                    // centre. At the cloth's lower edge ny is about 1.23, so the weight below
                    // passes 1 and the cloth there takes the full deep colour.
                    const float nx = (fx - cx) / feltX, ny = (fy - cy + 60) / feltY;
                    Fc fc = Lerp(light, deep, (nx * nx + ny * ny) * 0.8f);
                    float mark = 0.0f;
                    // Each case only sets mark, the strength of the pattern here. The brightening
                    // is applied once after the switch, where a mark of 1 adds 12 per cent.
                    switch (pattern) {
                        case FeltPattern::Plain:
                            break;
                        case FeltPattern::Stars: {
                            // Position within a 64-pixel cell, measured from the cell's middle.
                            const float gx = std::fmod(fx, 64.0f) - 32;
                            // Odd columns are shifted by half a cell, so neighbouring stars are
                            // staggered: x = 100 falls in column 1 and adds 32 to y.
                            const float gy =
                                std::fmod(fy + (static_cast<int>(fx / 64) % 2) * 32, 64.0f) - 32;
                            // Two thin diamonds, one lying and one standing, add up to a small
                            // four-pointed star. Half a pixel from the middle both ways, each
                            // gives 2.5 - 0.5 - 1.1 = 0.9, so the mark there is 1.8.
                            mark =
                                std::clamp(2.5f - std::fabs(gx) - std::fabs(gy) * 2.2f, 0.0f,
                                           1.0f) +
                                std::clamp(2.5f - std::fabs(gy) - std::fabs(gx) * 2.2f, 0.0f, 1.0f);
                            break;
                        }
                        case FeltPattern::Lattice: {
                            // u and v count along the two diagonals in periods of 36. The 2000
                            // keeps fx - fy above zero, since fmod keeps the sign of a negative
                            // value and the lines would then go wrong.
                            const float u = std::fmod((fx + fy) / 36.0f, 1.0f),
                                        v = std::fmod((fx - fy + 2000) / 36.0f, 1.0f);
                            // The smallest of the four is the distance to the nearest line as a
                            // share of a period. Times 36 it is back in pixels along a row, and
                            // the mark fades out at 1.6.
                            mark = std::clamp(1.6f - std::min({u, 1 - u, v, 1 - v}) * 36.0f, 0.0f,
                                              1.0f);
                            break;
                        }
                        case FeltPattern::Stripes:
                            // Half of every 28-pixel diagonal period is lit, at 0.45 of the full
                            // mark, which brightens it by 5.4 per cent.
                            mark = std::fmod((fx + fy) / 28.0f, 1.0f) < 0.5f ? 0.45f : 0.0f;
                            break;
                        case FeltPattern::Dots: {
                            const float gx = std::fmod(fx, 30.0f) - 15,
                                        gy = std::fmod(fy, 30.0f) - 15;
                            // A dot is full out to 2.2 pixels from its cell's middle and fades to
                            // nothing at 3.2.
                            mark = std::clamp(3.2f - std::sqrt(gx * gx + gy * gy), 0.0f, 1.0f);
                            break;
                        }
                    }
                    // The different seed keeps the cloth's grain from using the same seed as the
                    // wood's noise.
                    fc = Times(fc, (1.0f + 0.12f * mark) * (0.97f + 0.06f * Grain(x, y, seed + 7)));
                    // The absolute value turns an ellipse set in from the cloth's edge into a line
                    // along its outline, reaching 1.2 to either side before its soft edge.
                    const float line =
                        std::fabs(SdEllipse(fx, fy, cx, cy, feltX - 34, feltY - 30)) - 1.2f;
                    if (line < 0.5f) fc = Lerp(fc, gold, (0.5f - line) * 0.7f);
                    // Darker towards the rim, as a padded edge throws a shadow.
                    const float edge = std::clamp(1.0f + dFelt / 18.0f, 0.0f, 1.0f);
                    fc = Times(fc, 1.0f - 0.35f * (1 - edge));
                    // Mixed over the wood already in c, so the cloth's soft edge blends into the
                    // rim rather than the room.
                    c = Lerp(c, fc, 0.5f - dFelt);
                }
            }
            px[static_cast<size_t>(y) * w + x] = PackFc(c);
        }
    }
    return {std::move(pm)};
}

// A negative style gives a plain silhouette in shades of the backdrop; styles 0 to 2 add a hair
// shape and a face. The layers go back to front.
ArtPicture Avatar(Rgba back, Rgba skin, Rgba hair, int style) {
    Pixmap pm(128, 128);
    // Used both as the backdrop and to clip the shoulders.
    auto inCircle = [](float px, float py) { return SdCircle(px, py, 64, 64, 62); };
    pm.Fill(0, 0, 128, 128, inCircle,
            [&](float, float py) { return Mix(Shade(back, 1.2f), Shade(back, 0.75f), py / 128); });
    const Rgba shirt = style < 0 ? Shade(back, 1.35f) : Shade(back, 0.55f);
    pm.Fill(
        0, 60, 128, 128,
        [&](float px, float py) {
            // The larger of two distances is the overlap of the shapes. The shoulder ellipse runs
            // down to y = 164, past the picture, and the circle trims it.
            return std::max(SdEllipse(px, py, 64, 126, 46, 38), inCircle(px, py));
        },
        shirt);
    // Must precede the face, which would otherwise be hidden behind it.
    if (style == 2)  // long hair behind the face
        pm.Fill(
            30, 20, 98, 100,
            [](float px, float py) { return SdRoundRect(px, py, 36, 26, 56, 62, 24); }, hair);
    pm.Fill(
        30, 20, 98, 90, [](float px, float py) { return SdEllipse(px, py, 64, 54, 23, 26); },
        style < 0 ? Shade(back, 1.35f) : skin);
    // The silhouette's head and shoulders share one shade and merge; it gets no hair, eyes or
    // mouth.
    if (style < 0) return {std::move(pm)};
    if (style == 0)  // short hair cap
        pm.Fill(
            38, 24, 90, 50,
            [](float px, float py) {
                // The second term is positive below y = 40, so only the ellipse's top is kept and
                // the face stays uncovered.
                return std::max(SdEllipse(px, py, 64, 48, 25, 26), py - 40.0f);
            },
            hair);
    if (style == 1)
        pm.Fill(
            38, 24, 90, 50,
            [](float px, float py) {
                // A smaller ellipse cut at y = 36 rather than 40 leaves more forehead showing.
                return std::max(SdEllipse(px, py, 64, 44, 24, 20), py - 36.0f);
            },
            hair);
    if (style == 2)
        pm.Fill(
            38, 24, 90, 50,
            [](float px, float py) {
                // The front part of the long hair, drawn over the face while the rest lies behind
                // it.
                return std::max(SdEllipse(px, py, 64, 48, 25, 25), py - 38.0f);
            },
            hair);
    const Rgba eye{40, 30, 30, 255};
    // Both eyes sit 9 pixels from the face's centre line at x = 64.
    for (float ex : {55.0f, 73.0f})
        pm.Fill(
            ex - 4, 48, ex + 4, 58,
            [ex](float px, float py) { return SdEllipse(px, py, ex, 53, 2.6f, 3.2f); }, eye);
    // Keeping only the part of a ring at or below y = 66 leaves a smiling arc.
    pm.Fill(
        50, 58, 78, 76,
        [](float px, float py) { return std::max(SdRing(px, py, 64, 60, 10, 2.4f), 66.0f - py); },
        Rgba{170, 60, 60, 255});
    return {std::move(pm)};
}

ArtPicture Ring(int size, float thickness, Rgba top, Rgba bottom) {
    Pixmap pm(size, size);
    // Half the thickness and two spare pixels come off the radius, so the soft outer edge isn't
    // cut by the picture: 128 and 9 give 64 - 4.5 - 2 = 57.5, with the outer edge at 62.
    const float c = size / 2.0f, r = c - thickness / 2 - 2;
    pm.Fill(
        0, 0, size, size, [&](float px, float py) { return SdRing(px, py, c, c, r, thickness); },
        [&](float, float py) { return Mix(top, bottom, py / size); });
    return {std::move(pm)};
}

// Values 0 and 1 have their own designs; any other value takes the last branch.
ArtPicture Flag(int which) {
    Pixmap pm(96, 64);
    if (which == 0) {
        const Rgba green{1, 102, 52, 255};
        pm.Fill(
            0, 0, 96, 64, [](float px, float py) { return SdRoundRect(px, py, 0, 0, 96, 64, 4); },
            [&](float px, float) { return px < 24 ? kWhite : green; });
        pm.Fill(
            36, 10, 84, 56,
            [](float px, float py) {
                // Negating the second distance cuts that circle out of the first. It is set up and
                // to the right, so the crescent opens that way.
                return std::max(SdCircle(px, py, 60, 34, 15), -SdCircle(px, py, 65, 30, 13));
            },
            kWhite);
        pm.Fill(
            60, 16, 80, 36, [](float px, float py) { return SdStar(px, py, 69, 27, 6, 0.42f); },
            kWhite);
    } else if (which == 1) {
        pm.Fill(
            0, 0, 96, 64, [](float px, float py) { return SdRoundRect(px, py, 0, 0, 96, 64, 4); },
            [](float, float py) {
                return py < 21.3f   ? Rgba{255, 153, 51, 255}
                       : py < 42.7f ? kWhite
                                    : Rgba{19, 136, 8, 255};
            });
        pm.Fill(
            36, 20, 60, 44, [](float px, float py) { return SdRing(px, py, 48, 32, 8, 1.6f); },
            Rgba{0, 0, 128, 255});
        // Twelve spokes, 30 degrees apart, run from the centre out to the ring's radius of 8.
        for (int i = 0; i < 12; ++i) {
            const float a = i * kPi / 6;
            const Pt b{48 + 8 * std::cos(a), 32 + 8 * std::sin(a)};
            pm.Fill(
                36, 20, 60, 44,
                [&](float px, float py) {
                    return SdSegment(px, py, Pt{48, 32}, b, 0.9f);
                },
                Rgba{0, 0, 128, 255});
        }
    } else {
        pm.Fill(
            0, 0, 96, 64, [](float px, float py) { return SdRoundRect(px, py, 0, 0, 96, 64, 4); },
            [](float, float py) {
                // Thirteen stripes, each about 4.9 pixels high. Even ones are red, so the first
                // and the last both are.
                return static_cast<int>(py / (64.0f / 13)) % 2 ? kWhite : Rgba{178, 34, 52, 255};
            });
        // Starting at -4 puts the left and top roundings outside the picture, so of this panel's
        // own corners only the lower right one shows as round.
        pm.Fill(
            0, 0, 42, 35, [](float px, float py) { return SdRoundRect(px, py, -4, -4, 46, 39, 4); },
            Rgba{60, 59, 110, 255});
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 5; ++i) {
                // Odd rows move 3 pixels right. The rightmost dot is centred at 5 + 32 + 3 = 40
                // and ends at 41.6, just inside the panel's edge at 42.
                const float cx = 5 + i * 8.0f + (j % 2) * 3, cy = 5 + j * 8.0f;
                pm.Fill(
                    cx - 3, cy - 3, cx + 3, cy + 3,
                    [&](float px, float py) { return SdCircle(px, py, cx, cy, 1.6f); }, kWhite);
            }
    }
    return {std::move(pm)};
}

ArtPicture Bar(Rgba top, Rgba bottom, Rgba border) {
    Pixmap pm(64, 24);
    Plate(pm, 0, 0, 64, 24, 12, top, bottom, border, 1.5f);
    return {std::move(pm), 12, 12.0f};
}

ArtPicture Glow(Rgba c) {
    Pixmap pm(160, 160);
    auto& px = pm.pixels();
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 160; ++x) {
            const float d = SdRoundRect(x + 0.5f, y + 0.5f, 14, 14, 132, 132, 26);
            // Brightest on the outline, falling by a factor of e every 5 pixels both ways, a
            // little dimmer inside. At the picture's edge, 14 pixels out, about 6 per cent is
            // left. The value never passes 1, so the cast to a byte below cannot wrap.
            const float a = std::exp(-std::fabs(d) / 5.0f) * (d < 0 ? 0.9f : 1.0f);
            px[static_cast<size_t>(y) * 160 + x] =
                Pixmap::Pack(WithAlpha(c, static_cast<uint8_t>(std::lround(a * 255))));
        }
    return {std::move(pm)};
}

// The table's small pieces painted outright.
ArtPicture SpeechBubble(Rgba fill, Rgba edge) {
    // The whole outline shape is painted in the edge colour, then a smaller copy in the fill
    // colour, and what stays uncovered is the border.
    Pixmap pm(160, 100);
    pm.Fill(
        0, 0, 160, 100,
        [](float px, float py) {
            // Static because this runs for every pixel and the points never change. The tail
            // starts at y = 70, inside the body that ends at 79, so the union shows no seam.
            static const std::vector<Pt> tail{{28, 70}, {62, 70}, {22, 98}};
            return std::min(SdRoundRect(px, py, 1, 1, 158, 78, 18), SdPolygon(px, py, tail));
        },
        edge);
    pm.Fill(
        0, 0, 160, 100,
        [](float px, float py) {
            // The body is inset by 2 pixels but the tip by 5, as a narrow point needs more room
            // for its border.
            static const std::vector<Pt> tail{{31, 70}, {59, 70}, {26, 93}};
            return std::min(SdRoundRect(px, py, 3, 3, 154, 74, 16), SdPolygon(px, py, tail));
        },
        fill);
    return ArtPicture{std::move(pm)};
}

ArtPicture PackMark(Fonts& fonts) {
    Pixmap pm(120, 48);
    Plate(pm, 0, 0, 120, 48, 12, {190, 30, 40, 235}, {130, 14, 24, 235}, WithAlpha(kWhite, 230),
          2.5f);
    Label(pm, fonts, "PACKED", 22, true, 60, 24, kWhite);
    return ArtPicture{std::move(pm)};
}

// Three fanned cards over the game's name.
ArtPicture Logo(Fonts& fonts) {
    Pixmap pm(512, 200);
    for (int i = 0; i < 3; ++i) {
        // The cards turn by -0.32, 0 and 0.32 radians about centres 34 pixels apart. They are
        // painted left to right, so each overlaps the one before.
        const float ang = (i - 1) * 0.32f, cx = 256 + (i - 1) * 34.0f, cy = 74;
        const float ca = std::cos(ang), sa = std::sin(ang);
        // Turns an offset from the card's centre by its angle and gives the place in the picture.
        auto corner = [&](float u, float v) {
            return Pt{cx + u * ca - v * sa, cy + u * sa + v * ca};
        };
        const std::vector<Pt> outer{corner(-30, -42), corner(30, -42), corner(30, 42),
                                    corner(-30, 42)};
        const std::vector<Pt> inner{corner(-27, -39), corner(27, -39), corner(27, 39),
                                    corner(-27, 39)};
        // Taking 1.5 off the distance grows the card by that much and rounds its corners. With the
        // inner shape 3 pixels smaller, the border is 4.5 wide.
        pm.Fill(
            180, 10, 332, 140, [&](float px, float py) { return SdPolygon(px, py, outer) - 1.5f; },
            Rgba{90, 70, 40, 255});
        pm.Fill(
            180, 10, 332, 140, [&](float px, float py) { return SdPolygon(px, py, inner); },
            kWhite);
        const Pt c = corner(0, 0);
        // Only a position and size are passed, not the card's angle.
        Suit(pm, i == 1 ? 3 : (i == 0 ? 1 : 4), c.x, c.y, 34, i == 0 ? kCardBlack : kCardRed);
    }
    LabelOutlined(pm, fonts, "TEEN PATTI", 64, 256, 160, {255, 214, 90, 255}, {80, 30, 10, 255}, 3);
    return ArtPicture{std::move(pm)};
}

ArtPicture Tick() {
    Pixmap pm(48, 48);
    pm.Fill(
        0, 0, 48, 48, [](float px, float py) { return SdCircle(px, py, 24, 24, 22.5f); },
        Rgba{40, 170, 70, 255});
    pm.Fill(
        0, 0, 48, 48,
        [](float px, float py) {
            // Both strokes share the point (21, 33), so their union is one unbroken tick.
            return std::min(SdSegment(px, py, {13, 25}, {21, 33}, 5),
                            SdSegment(px, py, {21, 33}, {35, 16}, 5));
        },
        kWhite);
    return ArtPicture{std::move(pm)};
}

// A gold frame whose inside stays see-through behind a dark veil.
ArtPicture SeatFrame() {
    Pixmap pm(96, 96);
    Plate(pm, 1, 1, 94, 94, 22, kGold, kGoldDark, {90, 60, 20, 255}, 1.5f);
    // Covers the plate's gold middle, so that only the border keeps its colour before the veil is
    // mixed in.
    pm.Fill(
        0, 0, 96, 96, [](float px, float py) { return SdRoundRect(px, py, 6, 6, 84, 84, 17); },
        Rgba{0, 0, 0, 255});
    auto& p = pm.pixels();
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) {
            const float d = SdRoundRect(x + 0.5f, y + 0.5f, 6, 6, 84, 84, 17);
            if (d < 0.5f) {
                const Rgba veil{14, 10, 20, 170};
                const Rgba old = Pixmap::Unpack(p[static_cast<size_t>(y) * 96 + x]);
                // Written straight to the pixel because the inside has to become less opaque,
                // which painting over it would not do. From half a pixel inside the outline the
                // veil replaces the old pixel fully; across the edge it is mixed by coverage.
                p[static_cast<size_t>(y) * 96 + x] =
                    Pixmap::Pack(Mix(old, veil, std::clamp(0.5f - d, 0.0f, 1.0f)));
            }
        }
    return ArtPicture{std::move(pm), 28, 14.0f};
}

}  // namespace

// A felt for each kind of table.
Family Felts() {
    // Each entry pairs an id with a function, so building the list paints nothing. The seeds
    // differ, which gives each felt its own grain.
    return {
        {art::kFeltSimple,
         [](Fonts&) {
             return Felt({24, 112, 62, 255}, FeltPattern::Plain, 11);
         }},
        {art::kFeltJoker,
         [](Fonts&) {
             return Felt({96, 44, 140, 255}, FeltPattern::Stars, 12);
         }},
        {art::kFeltPrivate,
         [](Fonts&) {
             return Felt({28, 62, 130, 255}, FeltPattern::Lattice, 13);
         }},
        {art::kFeltMuflis,
         [](Fonts&) {
             return Felt({138, 32, 44, 255}, FeltPattern::Stripes, 14);
         }},
        {art::kFeltHukam,
         [](Fonts&) {
             return Felt({176, 104, 26, 255}, FeltPattern::Dots, 15);
         }},
    };
}

// The three avatars, the default one and the flags.
Family AvatarsAndFlags() {
    Family f = {
        {art::Avatar(0),
         [](Fonts&) {
             return Avatar({232, 126, 40, 255}, {244, 206, 168, 255}, {60, 36, 20, 255}, 0);
         }},
        {art::Avatar(1),
         [](Fonts&) {
             return Avatar({52, 132, 218, 255}, {206, 156, 114, 255}, {24, 20, 20, 255}, 1);
         }},
        {art::Avatar(2),
         [](Fonts&) {
             return Avatar({176, 70, 190, 255}, {160, 108, 76, 255}, {30, 18, 10, 255}, 2);
         }},
        {art::kAvatarDefault,
         [](Fonts&) {
             // Skin and hair can stay empty, since a negative style never paints with them.
             return Avatar({112, 118, 130, 255}, {}, {}, -1);
         }},
    };
    // Captured by value, because the function is called after the loop variable is gone.
    for (int i = 0; i < 3; ++i) f.push_back({art::Flag(i), [i](Fonts&) { return Flag(i); }});
    return f;
}

// Chips, coin, rings, bubble, pack mark, highlights, logo, bars, tick and seat frame.
Family TablePieces() {
    // PackMark and Logo take the fonts themselves and go in by name; the others are wrapped to
    // ignore them.
    return {
        {art::kChip,
         [](Fonts&) {
             return Chip({200, 34, 44, 255});
         }},
        {art::kCoin, [](Fonts&) { return Coin(); }},
        {art::kRing, [](Fonts&) { return Ring(128, 9, kWhite, kWhite); }},
        {art::kRingSplash,
         [](Fonts&) {
             return Ring(256, 14, {255, 236, 160, 255}, {226, 150, 30, 255});
         }},
        {art::kBubble,
         [](Fonts&) {
             return SpeechBubble(kWhite, {150, 150, 160, 255});
         }},
        {art::kChatBubble,
         [](Fonts&) {
             return SpeechBubble({14, 16, 26, 245}, {200, 170, 90, 255});
         }},
        {art::kPackMark, PackMark},
        {art::kHighlightWin,
         [](Fonts&) {
             return Glow({255, 214, 64, 255});
         }},
        {art::kHighlightSide,
         [](Fonts&) {
             return Glow({70, 200, 255, 255});
         }},
        {art::kLogo, Logo},
        {art::kBarBack,
         [](Fonts&) {
             return Bar({26, 18, 24, 235}, {50, 38, 46, 235}, {10, 6, 8, 255});
         }},
        {art::kBarFill,
         [](Fonts&) {
             return Bar({140, 230, 90, 255}, {40, 150, 40, 255}, {30, 100, 30, 255});
         }},
        {art::kTick, [](Fonts&) { return Tick(); }},
        {art::kSeatFrame, [](Fonts&) { return SeatFrame(); }},
    };
}

}  // namespace tp::sdl::art_paint

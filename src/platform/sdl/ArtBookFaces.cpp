// Faces: the player portraits made from a seed (name or id), the dealer, and the features
// (eyes, brows, nose, mouth) the court cards' figures share.
#include "platform/art/ArtIds.h"
#include "platform/sdl/ArtBookPaint.h"

namespace tp::sdl::art_paint {

// Distances are fractions of f.size, so one routine serves the small court heads and the large
// portraits. The fixed minimums stop thin strokes from fading on small faces: the eye radius stays
// at 1.2 once size falls below about 9.2.
void FaceFeatures(Pixmap& pm, const FaceSpot& f) {
    const float s = f.size;  // half the face's width
    const float ey = f.cy - 0.02f * s, dx = 0.40f * s, er = std::max(1.2f, 0.13f * s);
    for (float side : {-1.0f, 1.0f}) {
        const float ex = f.cx + side * dx;
        // Whites are drawn first, under the pupil. Court heads (size 11.5) miss them, while
        // portraits get them, their narrowest head being 20.
        if (s >= 14) {
            pm.Fill(
                ex - er * 2, ey - er * 2, ex + er * 2, ey + er * 2,
                [&](float px, float py) { return SdEllipse(px, py, ex, ey, er * 1.5f, er); },
                Rgba{250, 250, 246, 255});
        }
        pm.Fill(
            ex - er * 2, ey - er * 2, ex + er * 2, ey + er * 2,
            [&](float px, float py) { return SdCircle(px, py, ex, ey, er * 0.85f); }, f.ink);
        const float by = ey - 0.22f * s, bw = std::max(1.0f, 0.07f * s);
        // Multiplying by side mirrors the brow, so inner points to the nose on both sides. Since y
        // grows downwards, the outer end sits slightly lower.
        const Pt inner{ex - side * 0.12f * s, by + (f.female ? 0.02f : 0.0f) * s};
        const Pt outer{ex + side * 0.20f * s, by + 0.03f * s};
        pm.Fill(
            ex - 0.3f * s, by - s * 0.1f, ex + 0.3f * s, by + s * 0.1f,
            [&](float px, float py) {
                return SdSegment(px, py, inner, outer, bw * (f.female ? 0.8f : 1.3f));
            },
            f.brow);
    }
    const Rgba shadow = Shade(f.skin, 0.78f);
    // A small ring cut off above f.cy + 0.26 * s leaves its lower arc, which reads as the
    // underside of the nose.
    pm.Fill(
        f.cx - 0.2f * s, f.cy, f.cx + 0.2f * s, f.cy + 0.5f * s,
        [&](float px, float py) {
            return std::max(
                SdRing(px, py, f.cx, f.cy + 0.22f * s, 0.12f * s, std::max(1.0f, 0.06f * s)),
                f.cy + 0.26f * s - py);
        },
        shadow);
    const float my = f.cy + 0.50f * s, mw = (f.female ? 0.24f : 0.28f) * s;
    // The lips go down before the mouth line, which would otherwise be hidden beneath them.
    if (f.female)
        pm.Fill(
            f.cx - mw - 2, my - 0.15f * s, f.cx + mw + 2, my + 0.15f * s,
            [&](float px, float py) { return SdEllipse(px, py, f.cx, my, mw, 0.08f * s + 0.6f); },
            f.lips);
    pm.Fill(
        f.cx - mw - 2, my - 0.2f * s, f.cx + mw + 2, my + 0.2f * s,
        [&](float px, float py) {
            // The smile is the bottom of a ring centred above the mouth. At size 22 the centre is
            // 5.5 above my and the radius 6.6, so the arc dips to 1.1 below my; the other two
            // terms trim it in height and to mw at the sides.
            return std::max(
                SdRing(px, py, f.cx, my - 0.25f * s, 0.30f * s, std::max(1.0f, 0.06f * s)),
                std::max(my - 0.06f * s - py, std::fabs(px - f.cx) - mw));
        },
        f.female ? Shade(f.lips, 0.7f) : Shade(f.skin, 0.55f));
}

namespace {

// Everything that tells one portrait from another.
struct Look {
    bool female = false;
    Rgba back, skin, hair, cloth, trim;
    // The face field indexes HeadOf's table directly and must stay 0 to 3. A hair_style outside 0
    // to 3 takes the default branch. Outfit 0 has a trimmed neckline, 1 a deeper opening, 2 a
    // cloth-coloured collar and 3 a white one.
    int face = 0, hair_style = 0, beard = 0, outfit = 0;
    bool glasses = false, earrings = false, bindi = false, necklace = false;
};

// This is the 32-bit FNV-1a hash. Reading bytes as unsigned char gives the same result whether
// plain char is signed or not, and an empty string simply yields the starting value.
uint32_t HashOf(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

// Draws successive small numbers from the seed's hash.
struct Dice {
    // The state is the whole source of randomness, so equal starting values give equal draws.
    // Unsigned overflow wraps by definition, which the mixing in Next relies on.
    uint32_t state;
    uint32_t Next() {
        state += 0x9e3779b9u;
        uint32_t z = state;
        z = (z ^ (z >> 16)) * 0x85ebca6bu;
        z = (z ^ (z >> 13)) * 0xc2b2ae35u;
        return z ^ (z >> 16);
    }
    // Gives 0 to n - 1. n must be positive, as zero would divide by zero.
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
    template <size_t N>
    Rgba Pick(const Rgba (&from)[N]) {
        // The table's length sets the range, so adding or removing a colour changes what existing
        // seeds pick from it.
        return from[Below(static_cast<int>(N))];
    }
};

constexpr Rgba kSkins[] = {{255, 224, 196, 255}, {241, 198, 160, 255}, {224, 172, 128, 255},
                           {198, 140, 98, 255},  {160, 106, 70, 255},  {118, 78, 52, 255}};
// Order matters here: LookFor treats entry 5 as the rare grey and draws the others from 0 to 4,
// and the dealer takes entry 0.
constexpr Rgba kHairs[] = {{28, 22, 20, 255},  {58, 36, 22, 255},   {96, 60, 32, 255},
                           {140, 70, 36, 255}, {200, 160, 90, 255}, {150, 146, 142, 255}};
constexpr Rgba kBacks[] = {{232, 126, 40, 255}, {52, 132, 218, 255}, {176, 70, 190, 255},
                           {40, 160, 120, 255}, {214, 70, 80, 255},  {90, 100, 200, 255},
                           {200, 160, 40, 255}, {60, 150, 170, 255}};
constexpr Rgba kCloths[] = {{230, 230, 236, 255}, {40, 50, 80, 255},    {170, 30, 50, 255},
                            {30, 110, 80, 255},   {240, 190, 60, 255},  {90, 60, 150, 255},
                            {20, 24, 30, 255},    {230, 120, 150, 255}, {60, 130, 200, 255}};

// The order of the draws is part of the result. Adding, removing or moving one shifts the numbers
// that later traits receive, and known players' portraits change.
Look LookFor(const std::string& seed, bool female) {
    // The flipped bits give a man and a woman with the same seed different sequences, so they do
    // not share colours and face by rule.
    Dice d{HashOf(seed) ^ (female ? 0x5bd1e995u : 0u)};
    Look l;
    l.female = female;
    l.back = d.Pick(kBacks);
    l.skin = d.Pick(kSkins);
    // One draw in eight gives grey hair; otherwise a second draw picks among the first five. The
    // grey case therefore uses one number fewer, which moves the draws that follow.
    l.hair = d.Below(8) == 0 ? kHairs[5] : kHairs[d.Below(5)];
    l.cloth = d.Pick(kCloths);
    l.trim = d.Pick(kCloths);
    l.face = d.Below(4);
    l.hair_style = d.Below(5);
    l.beard = female ? 0 : std::max(0, d.Below(6) - 3);  // none, moustache, short or full beard
    l.outfit = d.Below(4);
    l.glasses = d.Below(5) == 0;
    l.earrings = female && d.Below(2) == 0;
    l.bindi = female && d.Below(3) == 0;
    l.necklace = female && d.Below(2) == 0;
    return l;
}

// The face's centre on the 128-pixel canvas, 6 above the circle's centre at (64, 64) to leave room
// for the shoulders.
constexpr float kCx = 64, kCy = 58;

struct Head {
    float rx, ry, jaw;  // jaw: how square the chin is, 0..1
};

// Women's heads are 1 pixel smaller in both radii with a softer jaw: shape 3 goes from {23, 27,
// 0.6} to {22, 26, 0.24}.
Head HeadOf(const Look& l) {
    static constexpr Head shapes[] = {
        {22, 28, 0.0f}, {24, 26, 0.1f}, {21, 30, 0.25f}, {23, 27, 0.6f}};
    Head h = shapes[l.face];
    if (l.female) h = {h.rx - 1, h.ry - 1, h.jaw * 0.4f};
    return h;
}

// Blends an oval's distance with a rounded box's: jaw 0 gives the plain oval, and higher values
// push the chin's corners out. Where the oval reads 4 and the box -1, a jaw of 0.6 gives 1, still
// just outside.
float SdHead(float px, float py, const Head& h) {
    const float oval = SdEllipse(px, py, kCx, kCy, h.rx, h.ry);
    const float box = SdRoundRect(px, py, kCx - h.rx, kCy - h.ry, 2 * h.rx, 2 * h.ry, h.rx * 0.8f);
    return oval + (box - oval) * h.jaw;
}

// Runs before the neck, clothes and head, which then cover its middle. The darker shade sets it
// apart from the front hair. Men have none.
void BackHair(Pixmap& pm, const Look& l, const Head& h) {
    if (!l.female) return;
    const Rgba c = Shade(l.hair, 0.85f);
    auto fill = [&](auto sdf) { pm.Fill(0, 0, 128, 128, sdf, c); };
    switch (l.hair_style) {
        case 0:  // long and straight
            fill([&](float px, float py) {
                return SdRoundRect(px, py, kCx - h.rx - 7, kCy - h.ry - 4, 2 * h.rx + 14, 74, 20);
            });
            break;
        case 1:  // bob
            fill([&](float px, float py) {
                return std::max(SdEllipse(px, py, kCx, kCy + 2, h.rx + 8, h.ry + 5), py - 82);
            });
            break;
        case 2:  // bun
            fill([&](float px, float py) { return SdCircle(px, py, kCx, kCy - h.ry - 4, 12); });
            break;
        case 3:  // long and wavy
            fill([&](float px, float py) {
                // Shifts the outline sideways by up to 2.5 pixels as y changes, repeating about
                // every 18 rows, which makes the waves.
                const float wave = 2.5f * std::sin(py * 0.35f);
                return SdEllipse(px + wave, py, kCx, kCy + 20, h.rx + 11, h.ry + 24);
            });
            break;
        default:  // ponytail over one shoulder
            fill([&](float px, float py) {
                return std::min(SdEllipse(px, py, kCx, kCy, h.rx + 4, h.ry + 3),
                                SdEllipse(px, py, kCx + h.rx + 4, kCy + 26, 8, 24));
            });
            break;
    }
}

void FrontHair(Pixmap& pm, const Look& l, const Head& h) {
    const float top = kCy - h.ry;
    // The cap is an ellipse larger than the head by grow, kept above line, which acts as the
    // hairline.
    auto cap = [&](float px, float py, float line, float grow) {
        return std::max(SdEllipse(px, py, kCx, kCy - 2, h.rx + grow, h.ry + grow), py - line);
    };
    auto fill = [&](auto sdf) { pm.Fill(0, 0, 128, 128, sdf, l.hair); };
    if (l.female) {
        // A bun lifts the hairline by 4 pixels, as the hair is drawn back.
        const float line = top + 16 + (l.hair_style == 2 ? -4 : 0);
        fill([&](float px, float py) {
            // A lock runs from near the crown down to one temple. The -SdHead - 6 term holds it to
            // within 6 pixels of the head's edge or outside it, so it does not cover the middle of
            // the forehead.
            const float part = SdSegment(px, py, {kCx + 6, top - 2}, {kCx - h.rx, line + 8}, 9);
            return std::min(cap(px, py, line, 3), std::max(part, -SdHead(px, py, h) - 6));
        });
        return;
    }
    switch (l.hair_style) {
        case 0:  // short crop
            fill([&](float px, float py) { return cap(px, py, top + 13, 2); });
            break;
        case 1:  // quiff
            fill([&](float px, float py) {
                return std::min(cap(px, py, top + 12, 2),
                                SdEllipse(px, py, kCx - 4, top + 1, h.rx * 0.8f, 8));
            });
            break;
        case 2:  // curls
            fill([&](float px, float py) {
                float d = cap(px, py, top + 12, 2);
                for (int i = 0; i <= 6; ++i) {
                    // Angles run from 1.05 to 1.95 pi, the upper arc because y grows downwards; i
                    // = 3 gives 1.5 pi, the very top. The cut at kCy - 4 afterwards keeps the
                    // curls above the eyes.
                    const float a = kPi * (1.05f + 0.9f * i / 6.0f);
                    d = std::min(d, SdCircle(px, py, kCx + (h.rx + 1) * std::cos(a),
                                             kCy - 2 + (h.ry + 1) * std::sin(a), 6.5f));
                }
                return std::max(d, py - (kCy - 4));
            });
            break;
        case 3:  // cropped close
            // Bypasses the fill helper because it needs hair colour mixed with skin, so the scalp
            // seems to show through.
            pm.Fill(
                0, 0, 128, 128, [&](float px, float py) { return cap(px, py, top + 10, 0.5f); },
                Mix(l.hair, l.skin, 0.35f));
            break;
        default:  // swept to the side with sideburns
            fill([&](float px, float py) {
                const float sweep =
                    SdSegment(px, py, {kCx - h.rx, top + 12}, {kCx + h.rx, top + 4}, 8);
                const float burns =
                    std::min(SdRoundRect(px, py, kCx - h.rx - 1, kCy - 16, 5, 20, 2),
                             SdRoundRect(px, py, kCx + h.rx - 4, kCy - 16, 5, 20, 2));
                return std::min({cap(px, py, top + 9, 2), sweep, burns});
            });
            break;
    }
}

// Takes the circle test as a parameter because InCircle is defined further down. The shoulders are
// 100 wide near the canvas's bottom, where the circle narrows, so without the clip they would
// spill outside it.
void Clothes(Pixmap& pm, const Look& l, float inCircle(float, float)) {
    auto clip = [&](float d, float px, float py) { return std::max(d, inCircle(px, py)); };
    const Rgba cloth = l.cloth, shade = Shade(l.cloth, 0.8f);
    pm.Fill(
        0, 80, 128, 128,
        [&](float px, float py) { return clip(SdEllipse(px, py, kCx, 129, 50, 38), px, py); },
        [&](float px, float) { return Mix(cloth, shade, std::fabs(px - kCx) / 50); });
    const Rgba skinShade = Shade(l.skin, 0.82f);
    // The neck opening is skin colour painted over the cloth, so it must follow the body. Outfit 1
    // takes its point down to y 111 instead of 101.
    const std::vector<Pt> vee{
        {kCx - 11, 92}, {kCx + 11, 92}, {kCx, l.outfit == 1 ? 111.0f : 101.0f}};
    pm.Fill(
        0, 85, 128, 128, [&](float px, float py) { return SdPolygon(px, py, vee); }, skinShade);
    if (l.outfit == 2 || l.outfit == 3) {  // a collar, and a jacket's lapels over it
        const Rgba collar = l.outfit == 3 ? Rgba{244, 244, 248, 255} : Shade(cloth, 1.15f);
        for (float side : {-1.0f, 1.0f}) {
            const std::vector<Pt> c{
                {kCx + side * 12, 89}, {kCx + side * 2, 101}, {kCx + side * 15, 99}};
            pm.Fill(
                0, 83, 128, 128, [&](float px, float py) { return SdPolygon(px, py, c); }, collar);
        }
        // The long tie is for men; the dealer wears outfit 3 as a woman, which leaves her collar
        // free for the bow tie.
        if (l.outfit == 3 && !l.female) {
            const std::vector<Pt> tie{{kCx - 3, 99}, {kCx + 3, 99}, {kCx + 5, 128}, {kCx - 5, 128}};
            pm.Fill(
                0, 95, 128, 128, [&](float px, float py) { return SdPolygon(px, py, tie); },
                l.trim);
        }
    }
    if (l.outfit == 0)  // a trimmed neckline
        pm.Fill(
            0, 85, 128, 128,
            [&](float px, float py) { return std::max(SdRing(px, py, kCx, 91, 13, 3), 91 - py); },
            l.trim);
    if (l.necklace)
        for (int i = -3; i <= 3; ++i) {
            // Seven beads hang on an arc around pi / 2, which points down: the middle one is at
            // (64, 98) and the end ones near (56, 96) and (72, 96).
            const float a = kPi / 2 + i * 0.22f, x = kCx + 13 * std::cos(a),
                        y = 89 + 9 * std::sin(a);
            pm.Fill(
                0, 80, 128, 128, [&](float px, float py) { return SdCircle(px, py, x, y, 1.6f); },
                kGold);
        }
}

void Extras(Pixmap& pm, const Look& l, const Head& h) {
    if (l.beard > 0) {
        const Rgba c = Shade(l.hair, 1.05f);
        pm.Fill(
            0, 0, 128, 128,
            [&](float px, float py) {
                const float tache = SdRoundRect(px, py, kCx - 9, kCy + 8.5f, 18, 4.5f, 2.2f);
                if (l.beard == 1) return tache;
                const float chin = std::max(SdHead(px, py, {h.rx + 1, h.ry + 1, h.jaw}),
                                            (l.beard == 2 ? kCy + 14 : kCy + 4) - py);
                // The hole for the mouth is cut from the chin hair alone; the moustache is joined
                // afterwards and stays whole.
                return std::min(tache, std::max(chin, -SdEllipse(px, py, kCx, kCy + 15, 6, 3)));
            },
            c);
    }
    if (l.glasses)
        for (float side : {-1.0f, 1.0f})
            pm.Fill(
                0, 0, 128, 128,
                [&](float px, float py) {
                    // The 0.40 * h.rx offset matches the eye spacing in FaceFeatures, which
                    // receives h.rx as its size. Change one and the lenses no longer sit over the
                    // eyes.
                    const float lens =
                        SdRing(px, py, kCx + side * 0.40f * h.rx, kCy - 0.5f, 5.5f, 1.6f);
                    return std::min(
                        lens, SdSegment(px, py, {kCx - 3, kCy - 1}, {kCx + 3, kCy - 1}, 1.4f));
                },
                Rgba{30, 30, 36, 255});
    if (l.earrings)
        for (float side : {-1.0f, 1.0f})
            pm.Fill(
                0, 0, 128, 128,
                [&](float px, float py) {
                    // Placed at the head's side and just under the ear, which ends at kCy + 9.5.
                    return SdCircle(px, py, kCx + side * (h.rx + 0.5f), kCy + 10, 2.4f);
                },
                kGold);
    if (l.bindi)
        pm.Fill(
            0, 0, 128, 128,
            [&](float px, float py) { return SdCircle(px, py, kCx, kCy - 0.36f * h.ry, 1.8f); },
            Rgba{190, 20, 40, 255});
}

float InCircle(float px, float py) {
    return SdCircle(px, py, 64, 64, 62);
}

// Layers go from back to front, so the order of calls decides what hides what. Hair behind comes
// before neck and clothes, the face before front hair and features, and the white rim last to
// cover the circle's edge.
void PaintLook(Pixmap& pm, const Look& l) {
    pm.Fill(0, 0, 128, 128, InCircle, [&](float px, float py) {
        const float glow = Len(px - 64, py - 44) / 90;
        return Mix(Shade(l.back, 1.25f), Shade(l.back, 0.7f), glow);
    });
    const Head h = HeadOf(l);
    BackHair(pm, l, h);
    // Both ends of the neck are hidden later, the top by the head and the bottom by the clothes
    // and their opening.
    pm.Fill(
        0, 70, 128, 128,
        [&](float px, float py) { return SdRoundRect(px, py, kCx - 10, kCy + 10, 20, 30, 7); },
        Shade(l.skin, 0.85f));
    Clothes(pm, l, InCircle);
    // Ears are centred on the head's side edge and painted before it, so the head covers their
    // inner halves.
    for (float side : {-1.0f, 1.0f})  // ears
        pm.Fill(
            0, 0, 128, 128,
            [&](float px, float py) {
                return SdEllipse(px, py, kCx + side * h.rx, kCy + 3, 4, 6.5f);
            },
            Shade(l.skin, 0.92f));
    pm.Fill(
        0, 0, 128, 128, [&](float px, float py) { return SdHead(px, py, h); },
        [&](float px, float py) {
            // The lightest point is at (58, 50), up and left of the face's centre, which gives the
            // skin a lit side.
            return Mix(Shade(l.skin, 1.05f), Shade(l.skin, 0.9f),
                       Len(px - kCx + 6, py - kCy + 8) / 36);
        });
    FrontHair(pm, l, h);
    const Rgba ink{34, 26, 24, 255}, lips{196, 84, 96, 255};
    FaceFeatures(pm, {kCx, kCy, h.rx, ink, Shade(l.hair, 0.8f), l.skin, lips, l.female});
    Extras(pm, l, h);
    pm.Fill(
        0, 0, 128, 128, [](float px, float py) { return SdRing(px, py, 64, 64, 61.5f, 2.5f); },
        WithAlpha(kWhite, 200));
}

// The croupier: a dark-haired dealer in a waistcoat and bow tie, in a gold ring.
ArtPicture Dealer() {
    // A fixed look with no seed, so the dealer is the same each time. Fields not set here keep
    // their defaults, such as face 0 and no glasses.
    Look l;
    l.female = true;
    l.back = {26, 86, 60, 255};
    l.skin = kSkins[2];
    l.hair = kHairs[0];
    l.cloth = {24, 24, 30, 255};
    l.trim = {190, 20, 40, 255};
    l.hair_style = 2;
    l.outfit = 3;
    l.earrings = true;
    Pixmap pm(128, 128);
    PaintLook(pm, l);
    // Painted over the finished portrait. The two wings meet in a point at (64, 98), and the round
    // knot that follows covers the join.
    for (float side : {-1.0f, 1.0f}) {  // the bow tie
        const std::vector<Pt> wing{{kCx, 98}, {kCx + side * 11, 92}, {kCx + side * 11, 104}};
        pm.Fill(
            40, 90, 90, 120, [&](float px, float py) { return SdPolygon(px, py, wing); }, l.trim);
    }
    pm.Fill(
        40, 90, 90, 120, [](float px, float py) { return SdCircle(px, py, kCx, 98, 3); },
        Shade(l.trim, 0.75f));
    // The gold ring is wider than the white rim PaintLook left and lies over it, so it must come
    // last.
    pm.Fill(
        0, 0, 128, 128, [](float px, float py) { return SdRing(px, py, 64, 64, 61, 5); },
        [](float, float py) {
            return Mix(Rgba{255, 226, 130, 255}, kGoldDark, py / 128);
        });
    return {std::move(pm)};
}

}  // namespace

// Returns nothing when the id does not parse as a portrait. Otherwise the picture depends on the
// parsed seed and sex alone, so the same id gives the same face.
std::optional<ArtPicture> PaintPortrait(const std::string& id) {
    bool female = false;
    std::string seed;
    if (!art::ParsePortrait(id, seed, female)) return std::nullopt;
    Pixmap pm(128, 128);
    PaintLook(pm, LookFor(seed, female));
    return ArtPicture{std::move(pm)};
}

// The entry holds a function, so the dealer is painted when that is called, not when the list is
// built.
Family Dealers() {
    return {{art::kDealer, [](Fonts&) { return Dealer(); }}};
}

}  // namespace tp::sdl::art_paint

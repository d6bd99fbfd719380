// Panel and button skins, the round icons and the renderer's own widgets.
#include "platform/art/ArtIds.h"
#include "platform/sdl/ArtBookPaint.h"

namespace tp::sdl::art_paint {

namespace {

// Paints a 96-pixel plate inset by one pixel. The rounded corner ends 25 pixels in (inset 1 plus
// radius 24), inside the 28 handed over with the picture; a much larger radius would push the
// curve into the part a nine-slice stretches.
ArtPicture Skin(Rgba top, Rgba bottom, Rgba border, float borderWidth, bool gloss) {
    Pixmap pm(96, 96);
    Plate(pm, 1, 1, 94, 94, 24, top, bottom, border, borderWidth);
    if (gloss)
        pm.Fill(
            6, 5, 90, 44, [](float px, float py) { return SdRoundRect(px, py, 6, 5, 84, 40, 19); },
            [](float, float py) {
                // Alpha starts at 70 on the top edge and loses 1.8 per pixel: 34 at py 25 and zero
                // just before py 44, where the fill box ends. The max matters because converting a
                // negative float to uint8_t is undefined.
                return WithAlpha(kWhite,
                                 static_cast<uint8_t>(std::max(0.0f, 70 - (py - 5) * 1.8f)));
            });
    return {std::move(pm), 28, 14.0f};
}

// Icons: a dark badge with a gold rim and a white glyph.
Pixmap Badge() {
    Pixmap pm(64, 64);
    pm.Fill(
        0, 0, 64, 64, [](float px, float py) { return SdCircle(px, py, 32, 32, 30.5f); }, kGold);
    // The dark disc goes over the gold one; radii 30.5 and 28 leave a rim 2.5 pixels wide. In the
    // opposite order the gold would hide the dark face.
    pm.Fill(
        0, 0, 64, 64, [](float px, float py) { return SdCircle(px, py, 32, 32, 28); },
        [](float, float py) {
            return Mix(Rgba{70, 40, 90, 255}, Rgba{30, 16, 42, 255}, py / 64);
        });
    return pm;
}

template <class Sdf>
ArtPicture Icon(Sdf glyph) {
    Pixmap pm = Badge();
    pm.Fill(4, 4, 60, 60, glyph, kWhite);
    return {std::move(pm)};
}

float SdSpeaker(float px, float py) {
    // Static because this runs for one point at a time: the polygon is built on the first call and
    // reused afterwards.
    static const std::vector<Pt> v{{15, 26}, {22, 26}, {31, 17}, {31, 47}, {22, 38}, {15, 38}};
    return SdPolygon(px, py, v);
}

// Icon glyphs, in the badge's 64-pixel space.
float GlyphSoundOn(float px, float py) {
    // Taking min joins shapes, taking max keeps only their overlap. The two rings start as full
    // circles, and the next two lines cut them down to arcs on the right.
    float w = std::min(SdRing(px, py, 30, 32, 9, 3), SdRing(px, py, 30, 32, 16, 3));
    w = std::max(w, 36.0f - px);
    // Keeps a wedge of 45 degrees either side of the horizontal. At (46, 32) this term is -16 and
    // the one above -10, so the outer arc survives; at (30, 48) they are 16 and 6, so it is cut.
    w = std::max(w, std::fabs(py - 32) - (px - 30) * 1.0f);
    return std::min(SdSpeaker(px, py), w);
}
float GlyphSoundOff(float px, float py) {
    return std::min({SdSpeaker(px, py), SdSegment(px, py, {37, 26}, {49, 38}, 3.5f),
                     SdSegment(px, py, {37, 38}, {49, 26}, 3.5f)});
}
float GlyphSettings(float px, float py) {
    const float dx = px - 32, dy = py - 32, r = Len(dx, dy), th = std::atan2(dy, dx);
    // The outer radius changes with the angle: sin(th * 8) gives eight teeth, and tripling it
    // before the clamp flattens their tops and gaps to radius 17 and 9. At r 15 a tooth gives -2,
    // inside, and a gap gives 6, outside.
    const float teeth = 13.0f + 4.0f * std::clamp(std::sin(th * 8) * 3.0f, -1.0f, 1.0f);
    return std::max(r - teeth, 5.5f - r);
}
float GlyphStore(float px, float py) {
    const float bag = SdRoundRect(px, py, 19, 27, 26, 21, 3);
    // The ring is centred on the bag's top edge at y 27 and cut there, leaving a half hoop that
    // stands on the bag.
    const float handle = std::max(SdRing(px, py, 32, 27, 6.5f, 2.8f), py - 27.0f);
    return std::min(bag, handle);
}
float GlyphHome(float px, float py) {
    static const std::vector<Pt> roof{{15, 32}, {32, 16}, {49, 32}};
    const float body = SdRoundRect(px, py, 21, 30, 22, 18, 1);
    const float door = SdRoundRect(px, py, 29, 38, 6, 11, 1);
    // Negating door and taking max subtracts it from the house, so the badge shows through. The
    // door runs to y 49, one pixel below the body, which keeps the opening from closing at the
    // bottom.
    return std::max(std::min(SdPolygon(px, py, roof), body), -door);
}
float GlyphBack(float px, float py) {
    return std::min({SdSegment(px, py, {20, 32}, {45, 32}, 4.5f),
                     SdSegment(px, py, {20, 32}, {31, 21}, 4.5f),
                     SdSegment(px, py, {20, 32}, {31, 43}, 4.5f)});
}
float GlyphClose(float px, float py) {
    return std::min(SdSegment(px, py, {21, 21}, {43, 43}, 5),
                    SdSegment(px, py, {43, 21}, {21, 43}, 5));
}
float GlyphPlus(float px, float py) {
    return std::min(SdSegment(px, py, {18, 32}, {46, 32}, 6),
                    SdSegment(px, py, {32, 18}, {32, 46}, 6));
}
// The same bar as in GlyphPlus, so the two icons match as a pair; change both together.
float GlyphMinus(float px, float py) {
    return SdSegment(px, py, {18, 32}, {46, 32}, 6);
}
float GlyphInvite(float px, float py) {
    const float head = SdCircle(px, py, 27, 24, 6.5f);
    // The ellipse is cut at y 45, just above its centre, which leaves a flat-bottomed dome for the
    // shoulders.
    const float body = std::max(SdEllipse(px, py, 27, 46, 13, 13), py - 45.0f);
    const float plus = std::min(SdSegment(px, py, {40, 30}, {50, 30}, 3.5f),
                                SdSegment(px, py, {45, 25}, {45, 35}, 3.5f));
    return std::min({head, body, plus});
}
float GlyphShare(float px, float py) {
    return std::min({SdCircle(px, py, 22, 32, 5), SdCircle(px, py, 42, 21, 5),
                     SdCircle(px, py, 42, 43, 5), SdSegment(px, py, {22, 32}, {42, 21}, 2.5f),
                     SdSegment(px, py, {22, 32}, {42, 43}, 2.5f)});
}

// A badge with a letter on it.
ArtPicture LetterIcon(Fonts& fonts, const char* letter) {
    Pixmap pm = Badge();
    // Label draws nothing when the mask is at most one pixel wide; the result is then a bare
    // badge.
    Label(pm, fonts, letter, 36, true, 32, 32, kWhite);
    return ArtPicture{std::move(pm)};
}

// A speech balloon with three dots.
ArtPicture ChatIcon() {
    Pixmap pm = Badge();
    pm.Fill(
        4, 4, 60, 60,
        [](float px, float py) {
            static const std::vector<Pt> tail{{21, 37}, {30, 37}, {18, 48}};
            return std::min(SdRoundRect(px, py, 15, 17, 34, 23, 7), SdPolygon(px, py, tail));
        },
        kWhite);
    // The dots go on after the white balloon, or it would cover them. Their centre at y 28.5 is
    // the middle of the balloon (17 + 23 / 2).
    for (float x : {24.0f, 32.0f, 40.0f})
        pm.Fill(
            x - 3, 26, x + 3, 32,
            [x](float px, float py) { return SdCircle(px, py, x, 28.5f, 2.2f); },
            Rgba{50, 28, 66, 255});
    return ArtPicture{std::move(pm)};
}

// A parcel with a red ribbon.
ArtPicture GiftIcon() {
    Pixmap pm = Badge();
    pm.Fill(
        4, 4, 60, 60,
        [](float px, float py) {
            return std::min({SdRoundRect(px, py, 19, 30, 26, 17, 2),
                             SdRoundRect(px, py, 16, 23, 32, 8, 2), SdRing(px, py, 27, 19, 4, 2.5f),
                             SdRing(px, py, 37, 19, 4, 2.5f)});
        },
        kWhite);
    // The ribbon runs from y 23 to 47, exactly from the lid's top to the parcel's bottom (30 +
    // 17). It is painted after the white shapes so that it lies on top.
    pm.Fill(
        4, 4, 60, 60, [](float px, float py) { return SdRoundRect(px, py, 30, 23, 4, 24, 0); },
        Rgba{220, 50, 70, 255});
    return ArtPicture{std::move(pm)};
}

// The renderer's own widgets.
ArtPicture SliderKnob() {
    Pixmap pm(48, 48);
    // The shadow comes first and sits two pixels lower than the knob, so the knob covers most of
    // it. Its bottom at y 47 still fits the 48-pixel picture.
    pm.Fill(
        0, 0, 48, 48, [](float px, float py) { return SdCircle(px, py, 24, 26, 21); },
        Rgba{0, 0, 0, 90});
    pm.Fill(
        0, 0, 48, 48, [](float px, float py) { return SdCircle(px, py, 24, 24, 20); }, kGoldDark);
    pm.Fill(
        0, 0, 48, 48, [](float px, float py) { return SdCircle(px, py, 24, 24, 17.5f); },
        [](float, float py) {
            return Mix(Rgba{255, 250, 236, 255}, Rgba{226, 214, 190, 255}, py / 48);
        });
    return ArtPicture{std::move(pm)};
}

ArtPicture InputBox(Rgba top, Rgba bottom, Rgba border, float borderWidth) {
    Pixmap pm(64, 64);
    Plate(pm, 1, 1, 62, 62, 12, top, bottom, border, borderWidth);
    return ArtPicture{std::move(pm), 16, 8.0f};
}

}  // namespace

// Panel and button skins, as nine-slice pictures.
Family Skins() {
    struct S {
        const char* id;
        Rgba top, bottom, border;
        float borderWidth;
        bool gloss;
    };
    const S skins[] = {
        {art::kPanel, {104, 36, 70, 245}, {54, 16, 38, 245}, kGold, 3, false},
        {art::kPanelDark, {32, 30, 44, 232}, {16, 15, 24, 240}, {96, 92, 120, 255}, 2, false},
        {art::kButtonGreen, {70, 196, 84, 255}, {24, 122, 46, 255}, {16, 80, 30, 255}, 2, true},
        {art::kButtonRed, {230, 74, 60, 255}, {150, 24, 26, 255}, {100, 14, 16, 255}, 2, true},
        {art::kButtonBlue, {72, 142, 236, 255}, {30, 70, 164, 255}, {18, 44, 110, 255}, 2, true},
        {art::kButtonGold, {255, 216, 96, 255}, {206, 136, 26, 255}, {140, 88, 14, 255}, 2, true},
        {art::kButtonGrey, {178, 178, 184, 255}, {108, 108, 118, 255}, {70, 70, 78, 255}, 2, true},
    };
    Family f;
    // The painters outlive this function and its local table, so each closure holds its own copy
    // of the row; a capture by reference would dangle.
    for (const S& s : skins)
        f.push_back({s.id, [s](Fonts&) {
                         return Skin(s.top, s.bottom, s.border, s.borderWidth, s.gloss);
                     }});
    return f;
}

// The round icons: a glyph on the badge, or a letter, or a picture of their own.
// The heart gift: two lobes and a point, red shading to dark with a soft highlight.
ArtPicture GiftHeart() {
    Pixmap pm(96, 96);
    auto heart = [](float px, float py) {
        // The triangle's top corners are buried in the lobes: (10, 40) is about 19.9 from (29,
        // 34), under the radius of 21. Smaller lobes would let those corners stick out.
        static const std::vector<Pt> point{{10, 40}, {86, 40}, {48, 88}};
        return std::min(
            {SdCircle(px, py, 29, 34, 21), SdCircle(px, py, 67, 34, 21), SdPolygon(px, py, point)});
    };
    pm.Fill(0, 0, 96, 96, heart, [](float, float py) {
        return Mix(Rgba{255, 80, 110, 255}, Rgba{150, 0, 30, 255}, py / 96);
    });
    pm.Fill(
        14, 18, 44, 44, [](float px, float py) { return SdCircle(px, py, 29, 31, 9); },
        Rgba{255, 255, 255, 110});
    return {std::move(pm)};
}

// A particle: white, opaque at the centre and fading to nothing at its edge.
ArtPicture ParticleSoft() {
    Pixmap pm(32, 32);
    pm.Fill(
        0, 0, 32, 32, [](float px, float py) { return SdCircle(px, py, 16, 16, 15.5f); },
        [](float px, float py) {
            // t is 1 at the centre and 0 at radius 15.5, and squaring it makes the fade drop
            // faster near the middle: halfway out t is 0.5 and the alpha 63. The clamp keeps the
            // cast within 0..255.
            const float t = std::clamp(1.0f - Len(px - 16, py - 16) / 15.5f, 0.0f, 1.0f);
            return WithAlpha(kWhite, static_cast<uint8_t>(255 * t * t));
        });
    return {std::move(pm)};
}

// The clap: two palms meeting, with the strokes of the clap round them.
ArtPicture GiftClap() {
    Pixmap pm(96, 96);
    const Rgba skin{246, 196, 150, 255}, shade{214, 150, 104, 255};
    // The right palm mirrors the left about x 48, and they overlap between x 46 and 50, where the
    // one painted second lies on top. As statics they can be used in the lambdas without a
    // capture.
    static const std::vector<Pt> left{{20, 84}, {30, 34}, {44, 22}, {50, 30}, {46, 86}};
    static const std::vector<Pt> right{{76, 84}, {66, 34}, {52, 22}, {46, 30}, {50, 86}};
    pm.Fill(
        0, 0, 96, 96, [](float px, float py) { return SdPolygon(px, py, left); }, shade);
    pm.Fill(
        0, 0, 96, 96, [](float px, float py) { return SdPolygon(px, py, right); }, skin);
    pm.Fill(
        0, 0, 96, 96,
        [](float px, float py) {
            return std::min({SdSegment(px, py, {48, 4}, {48, 14}, 3),
                             SdSegment(px, py, {26, 12}, {32, 20}, 3),
                             SdSegment(px, py, {70, 12}, {64, 20}, 3)});
        },
        kGold);
    return {std::move(pm)};
}

// The donkey: a long grey head with tall ears, a pale muzzle and dark eyes.
ArtPicture GiftDonkey() {
    Pixmap pm(96, 96);
    const Rgba coat{150, 140, 132, 255}, pale{214, 206, 196, 255}, ink{30, 26, 28, 255};
    // The ears mirror each other about x 48, and their lower corners lie inside the head's
    // ellipse, so no gap shows at the base.
    static const std::vector<Pt> earL{{30, 34}, {20, 2}, {40, 28}};
    static const std::vector<Pt> earR{{66, 34}, {76, 2}, {56, 28}};
    pm.Fill(
        0, 0, 96, 96,
        [](float px, float py) {
            return std::min({SdPolygon(px, py, earL), SdPolygon(px, py, earR),
                             SdEllipse(px, py, 48, 46, 24, 28)});
        },
        coat);
    pm.Fill(
        0, 0, 96, 96, [](float px, float py) { return SdEllipse(px, py, 48, 74, 22, 18); }, pale);
    // Eyes and nostrils come last: the nostrils at y 76 lie on the muzzle, which would cover them
    // if it were painted later.
    pm.Fill(
        0, 0, 96, 96,
        [](float px, float py) {
            return std::min({SdCircle(px, py, 38, 42, 4), SdCircle(px, py, 58, 42, 4),
                             SdEllipse(px, py, 40, 76, 3, 4), SdEllipse(px, py, 56, 76, 3, 4)});
        },
        ink);
    return {std::move(pm)};
}

// A spiky burst of n points round (cx, cy): its points at r, its inner corners at inner * r,
// every other point a little shorter, as a comic's sound words are drawn.
std::vector<Pt> Burst(float cx, float cy, float rx, float ry, float inner, int n) {
    std::vector<Pt> v;
    for (int i = 0; i < 2 * n; ++i) {
        const float a = -kPi / 2 + i * kPi / n;
        // Odd steps are inner corners; even ones are points that alternate between full length and
        // 86 percent. This closes evenly only for an even n: with 12, six points are long and six
        // short, while an odd n puts two long ones side by side.
        const float k = i % 2 ? inner : (i % 4 == 0 ? 1.0f : 0.86f);
        v.push_back({cx + rx * k * std::cos(a), cy + ry * k * std::sin(a)});
    }
    return v;
}

// The Phat: a comic burst, red round orange to yellow, with the word on it.
ArtPicture GiftPhat(Fonts& fonts) {
    Pixmap pm(192, 144);
    static const std::vector<Pt> outer = Burst(96, 72, 94, 70, 0.68f, 12);
    static const std::vector<Pt> inner = Burst(96, 72, 76, 54, 0.7f, 12);
    pm.Fill(
        0, 0, 192, 144, [](float px, float py) { return SdPolygon(px, py, outer); },
        Rgba{196, 28, 30, 255});
    pm.Fill(
        0, 0, 192, 144, [](float px, float py) { return SdPolygon(px, py, inner); },
        [](float px, float py) {
            // Dividing by the inner burst's own radii makes the shading follow its oval: d is 1 at
            // (172, 72) and also at (96, 126).
            const float d = std::clamp(Len((px - 96) / 76, (py - 72) / 54), 0.0f, 1.0f);
            return Mix(Rgba{255, 240, 120, 255}, Rgba{255, 140, 30, 255}, d);
        });
    // The word, with a dark edge so it reads on the yellow.
    for (int dx = -2; dx <= 2; dx += 2)
        for (int dy = -2; dy <= 2; dy += 2)
            Label(pm, fonts, "PHAT!", 40, true, 96.0f + dx, 72.0f + dy, Rgba{90, 10, 12, 255});
    // The loops above leave nine dark copies, one of them dead centre; the white word must come
    // last to cover that one and leave the others as an outline.
    Label(pm, fonts, "PHAT!", 40, true, 96, 72, Rgba{255, 255, 255, 255});
    return {std::move(pm)};
}

// The gun: a dark pistol seen from the side, facing right, with a wooden grip.
ArtPicture GiftGun() {
    Pixmap pm(128, 80);
    const Rgba steel{58, 62, 72, 255}, edge{120, 128, 142, 255}, wood{122, 72, 36, 255};
    static const std::vector<Pt> grip{{26, 30}, {50, 30}, {46, 74}, {22, 76}, {16, 70}};
    // The grip goes first because the steel frame, from y 28 to 36, has to cover its top end at y
    // 30.
    pm.Fill(
        0, 0, 128, 80, [](float px, float py) { return SdPolygon(px, py, grip); }, wood);
    pm.Fill(
        0, 0, 128, 80,
        [](float px, float py) {
            return std::min({SdRoundRect(px, py, 14, 12, 108, 20, 4),  // slide and barrel
                             SdRoundRect(px, py, 20, 28, 40, 8, 3),    // frame over the grip
                             SdRing(px, py, 58, 40, 9, 3)});           // trigger guard
        },
        steel);
    pm.Fill(
        0, 0, 128, 80, [](float px, float py) { return SdRoundRect(px, py, 16, 14, 104, 4, 2); },
        edge);
    pm.Fill(
        0, 0, 128, 80,
        [](float px, float py) {
            return std::min({SdSegment(px, py, {56, 34}, {54, 44}, 2.5f),  // trigger
                             SdRoundRect(px, py, 116, 8, 6, 5, 1)});       // front sight
        },
        steel);
    // The grooves come after the light strip on the slide, so they cut across it.
    for (float x : {24.0f, 30.0f, 36.0f})
        pm.Fill(
            x - 2, 14, x + 2, 30,
            [x](float px, float py) {
                return SdSegment(px, py, {x, 15}, {x, 29}, 1.2f);
            },
            Rgba{30, 32, 38, 255});
    return {std::move(pm)};
}

// The muzzle flash: white at the heart, yellow and orange spikes out from it.
ArtPicture GiftGunFlash() {
    Pixmap pm(64, 64);
    static const std::vector<Pt> spikes = Burst(32, 32, 31, 24, 0.4f, 8);
    pm.Fill(
        0, 0, 64, 64, [](float px, float py) { return SdPolygon(px, py, spikes); },
        [](float px, float py) {
            // Measured in plain pixels, not scaled to the oval: the side points reach d 1, while
            // the top point, 24 pixels out, stops at about 0.77 and stays yellower.
            const float d = std::clamp(Len(px - 32, py - 32) / 31, 0.0f, 1.0f);
            return Mix(Rgba{255, 250, 210, 255}, Rgba{255, 120, 20, 230}, d);
        });
    pm.Fill(
        0, 0, 64, 64, [](float px, float py) { return SdCircle(px, py, 32, 32, 8); }, kWhite);
    return {std::move(pm)};
}

// A shot through glass: a dark hole in a pale rim, cracks running out from it, each edged in
// grey so it reads on the dark seats and the light cards alike.
float SdCracks(float px, float py, float thickness) {
    static const float angles[] = {0.3f, 1.2f, 2.0f, 2.9f, 3.7f, 4.6f, 5.5f};
    float d = 1e9f;
    for (int i = 0; i < 7; ++i) {
        // (i * 5) % 3 runs 0, 2, 1, 0, 2, 1, 0, which gives lengths of 21, 29, 25, 21, 29, 25 and
        // 21. They look uneven yet repeat on each call, so the two passes in GiftBulletHole line
        // up.
        const float a = angles[i], r = 21.0f + 8.0f * static_cast<float>((i * 5) % 3) / 2.0f;
        // The midpoint is turned by 0.12 radians, which puts a kink in the crack.
        const Pt mid{32 + 0.55f * r * std::cos(a + 0.12f), 32 + 0.55f * r * std::sin(a + 0.12f)};
        const Pt end{32 + r * std::cos(a), 32 + r * std::sin(a)};
        d = std::min({d, SdSegment(px, py, {32, 32}, mid, thickness),
                      SdSegment(px, py, mid, end, thickness * 0.75f)});
    }
    return std::min(d, SdRing(px, py, 32, 32, 14, thickness * 0.8f));
}

ArtPicture GiftBulletHole() {
    Pixmap pm(64, 64);
    // The same cracks are painted twice, wide and dark, then narrow and pale, so a dark edge stays
    // visible on both sides.
    pm.Fill(
        0, 0, 64, 64, [](float px, float py) { return SdCracks(px, py, 2.6f); },
        Rgba{40, 40, 50, 170});
    pm.Fill(
        0, 0, 64, 64, [](float px, float py) { return SdCracks(px, py, 1.1f); },
        Rgba{240, 244, 252, 255});
    pm.Fill(
        0, 0, 64, 64, [](float px, float py) { return SdCircle(px, py, 32, 32, 10); },
        Rgba{228, 230, 238, 255});
    pm.Fill(
        0, 0, 64, 64, [](float px, float py) { return SdCircle(px, py, 32, 32, 6.5f); },
        [](float px, float py) {
            return Mix(Rgba{10, 10, 14, 255}, Rgba{70, 70, 80, 255}, Len(px - 30, py - 30) / 8);
        });
    return {std::move(pm)};
}

Family Icons() {
    struct G {
        const char* id;
        float (*glyph)(float, float);
    };
    const G glyphs[] = {
        {art::kIconSoundOn, GlyphSoundOn},   {art::kIconSoundOff, GlyphSoundOff},
        {art::kIconSettings, GlyphSettings}, {art::kIconStore, GlyphStore},
        {art::kIconHome, GlyphHome},         {art::kIconBack, GlyphBack},
        {art::kIconClose, GlyphClose},       {art::kIconPlus, GlyphPlus},
        {art::kIconMinus, GlyphMinus},       {art::kIconInvite, GlyphInvite},
        {art::kIconShare, GlyphShare},
    };
    Family f;
    // Copies the function pointer into the closure, since the glyphs table ends with this call.
    // Nothing is painted until an entry's paint is called.
    for (const G& g : glyphs)
        f.push_back({g.id, [glyph = g.glyph](Fonts&) { return Icon(glyph); }});
    f.push_back({art::kIconHelp, [](Fonts& fonts) { return LetterIcon(fonts, "?"); }});
    f.push_back({art::kIconInfo, [](Fonts& fonts) { return LetterIcon(fonts, "i"); }});
    f.push_back({art::kIconChat, [](Fonts&) { return ChatIcon(); }});
    f.push_back({art::kIconGift, [](Fonts&) { return GiftIcon(); }});
    // From here on the pictures bring their own pixmap size and have no badge behind them.
    f.push_back({art::kGiftHeart, [](Fonts&) { return GiftHeart(); }});
    f.push_back({art::kGiftClap, [](Fonts&) { return GiftClap(); }});
    f.push_back({art::kGiftDonkey, [](Fonts&) { return GiftDonkey(); }});
    f.push_back({art::kGiftPhat, [](Fonts& fonts) { return GiftPhat(fonts); }});
    f.push_back({art::kGiftGun, [](Fonts&) { return GiftGun(); }});
    f.push_back({art::kGiftGunFlash, [](Fonts&) { return GiftGunFlash(); }});
    f.push_back({art::kGiftBulletHole, [](Fonts&) { return GiftBulletHole(); }});
    f.push_back({art::kParticleSoft, [](Fonts&) { return ParticleSoft(); }});
    return f;
}

// The back end's own parts.
Family Widgets() {
    return {
        {kSliderKnob, [](Fonts&) { return SliderKnob(); }},
        {kInputBox,
         [](Fonts&) {
             return InputBox({250, 250, 250, 255}, {232, 232, 236, 255}, {130, 130, 140, 255}, 2);
         }},
        {kInputBoxFocused,
         [](Fonts&) {
             // The border grows from 2 to 3 pixels, but Plate takes that width from the inside, so
             // the outline keeps its size when one box replaces the other.
             return InputBox({255, 255, 255, 255}, {240, 244, 255, 255}, {50, 120, 230, 255}, 3);
         }},
    };
}

}  // namespace tp::sdl::art_paint

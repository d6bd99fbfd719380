// The court cards' figures: a Jack, Queen or King in each suit's colours, painted once as the
// upper half and turned about for the lower half, as court cards are printed.
#include "platform/sdl/ArtBookPaint.h"

namespace tp::sdl::art_paint {

namespace {

// The frame the figure stands in, clear of the corner indices.
constexpr float kFx = 41, kFy = 8, kFw = 58, kFh = 184;
// The two halves tile the frame exactly: kHalfW equals kFw and kHalfH is half of kFh (184 / 2 =
// 92). Change one pair without the other and the halves overlap or leave a gap.
constexpr int kHalfW = 58, kHalfH = 92;

struct Dress {
    Rgba robe, robe2, ink, skin, hair;
};

// Rank must be 9, 10 or 11 (jack, queen, king) and suit 1 to 4, because both index the tables
// unchecked. Entry 0 of the two robe tables is a filler, and a king reads skins[2] and hairs[2].
Dress DressOf(int rank, int suit) {
    const bool red = suit == 3 || suit == 4;
    static constexpr Rgba robes[] = {
        {}, {34, 58, 140, 255}, {26, 110, 70, 255}, {186, 28, 44, 255}, {140, 40, 120, 255}};
    static constexpr Rgba seconds[] = {
        {}, {60, 130, 200, 255}, {34, 60, 130, 255}, {40, 70, 150, 255}, {200, 44, 60, 255}};
    static constexpr Rgba skins[] = {
        {246, 212, 180, 255}, {250, 222, 196, 255}, {236, 196, 158, 255}};
    static constexpr Rgba hairs[] = {{120, 70, 30, 255}, {200, 150, 60, 255}, {235, 232, 226, 255}};
    const Rgba ink = red ? Rgba{120, 18, 28, 255} : kCardBlack;
    Dress d{robes[suit], seconds[suit], ink, skins[rank - 9], hairs[rank - 9]};
    if (rank == 10) std::swap(d.robe, d.robe2);  // the queens wear the second colour
    return d;
}

// Passes the whole half canvas as the fill area, so callers need no box and a shape that runs past
// an edge is cut there.
void Fill(Pixmap& pm, auto sdf, auto paint) {
    pm.Fill(0, 0, kHalfW, kHalfH, sdf, paint);
}

// Shoulders and robe: a front panel of the second colour edged in gold, a gold sash, a gold
// collar; and the suit beside the head, as the printed courts carry it.
void Robe(Pixmap& pm, const Dress& d, int suit) {
    const float cx = kHalfW / 2.0f;
    // The ellipse is centred at y 102, below the canvas, so just its upper part shows and the
    // shoulders begin at y 56.
    Fill(
        pm, [&](float px, float py) { return SdEllipse(px, py, cx, 102, 29, 46); },
        [&](float px, float) {
            return Mix(d.robe, Shade(d.robe, 0.65f), std::fabs(px - cx) / 29);
        });
    // The gold panel goes down first and the narrower one over it: 20 wide against 16, starting at
    // y 56 against 58. That leaves a 2-pixel gold edge at the sides and top; both panels run off
    // the bottom.
    Fill(
        pm, [&](float px, float py) { return SdRoundRect(px, py, cx - 10, 56, 20, 44, 6); }, kGold);
    Fill(
        pm, [&](float px, float py) { return SdRoundRect(px, py, cx - 8, 58, 16, 44, 5); },
        d.robe2);
    Fill(
        pm,
        [&](float px, float py) {
            return SdSegment(px, py, {4, 70}, {54, 92}, 5);
        },
        kGold);
    Fill(
        pm,
        [&](float px, float py) {
            return SdSegment(px, py, {4, 70}, {54, 92}, 2);
        },
        Shade(kGold, 0.8f));
    // The larger of two distances keeps what lies in both shapes, so 52 - py drops the ring above
    // y 52 and leaves the collar's lower arc.
    Fill(
        pm, [&](float px, float py) { return std::max(SdRing(px, py, cx, 50, 11, 3.5f), 52 - py); },
        kGold);
    Suit(pm, suit, 48, 11, 11, d.ink);
}

// Hair, beard and headwear by rank.
void HeadAndCrown(Pixmap& pm, const Dress& d, int rank) {
    const float cx = kHalfW / 2.0f, cy = 34, rx = 11.5f, ry = 13.5f;
    if (rank == 10)  // the queen's hair falls to her shoulders
        Fill(
            pm,
            [&](float px, float py) { return SdRoundRect(px, py, cx - 16, cy - 12, 32, 42, 11); },
            d.hair);
    Fill(
        pm, [&](float px, float py) { return SdRoundRect(px, py, cx - 4.5f, cy + 8, 9, 12, 3); },
        Shade(d.skin, 0.85f));
    Fill(
        pm, [&](float px, float py) { return SdEllipse(px, py, cx, cy, rx, ry); }, d.skin);
    if (rank == 11)  // the king's beard
        Fill(
            pm,
            [&](float px, float py) {
                // The beard is an ellipse slightly larger than the face, kept below cy + 4. The
                // negated small ellipse then cuts a hole in it for the mouth.
                const float beard =
                    std::max(SdEllipse(px, py, cx, cy + 6, rx + 1, ry + 3), cy + 4 - py);
                return std::max(beard, -SdEllipse(px, py, cx, cy + 7.5f, 3, 1.6f));
            },
            d.hair);
    if (rank == 9)  // the jack's curls under his cap
        Fill(
            pm,
            [&](float px, float py) {
                return std::min(SdCircle(px, py, cx - rx, cy + 2, 4.5f),
                                SdCircle(px, py, cx + rx, cy + 2, 4.5f));
            },
            d.hair);
    // The size passed is 11.5, below the 14 at which FaceFeatures adds eye whites, so the courts
    // get plain dark eyes.
    FaceFeatures(pm,
                 {cx, cy, rx, d.ink, Shade(d.hair, 0.6f), d.skin, {200, 70, 80, 255}, rank == 10});
    if (rank == 9) {  // cap with a feather
        // The dome is cut flat at cy - 6 = 28, and the gold band painted next spans y 25 to 29,
        // which hides the cut.
        Fill(
            pm,
            [&](float px, float py) {
                return std::max(SdEllipse(px, py, cx, cy - 8, rx + 4, 8), py - (cy - 6));
            },
            d.robe2);
        Fill(
            pm,
            [&](float px, float py) {
                return SdRoundRect(px, py, cx - rx - 3, cy - 9, 2 * rx + 6, 4, 2);
            },
            kGold);
        Fill(
            pm,
            [&](float px, float py) {
                return SdSegment(px, py, {cx + 6, cy - 12}, {cx + 16, cy - 26}, 3.5f);
            },
            Mix(d.robe, kWhite, 0.3f));
        return;
    }
    // The base sits 3 pixels below the top of the face, so no gap opens between head and crown.
    const float base = cy - ry + 3, tall = rank == 11 ? 14.0f : 10.0f,
                half = rank == 11 ? 11.0f : 9.0f;
    std::vector<Pt> crown{{cx - half, base}, {cx - half, base - tall}};
    // Each turn adds a valley and then a tip, half / 2 further right. For the king, half is 11, so
    // tips stand at x 18, 23.5, 29, 34.5 and 40; the last is straight above the right base corner,
    // which closes the outline.
    for (int i = 1; i <= 4; ++i) {
        const float x = cx - half + i * half / 2;
        crown.push_back({x - half / 4, base - tall * 0.45f});
        crown.push_back({x, base - tall});
    }
    crown.push_back({cx + half, base});
    Fill(
        pm, [&](float px, float py) { return SdPolygon(px, py, crown); },
        [&](float, float py) {
            return Mix(Rgba{255, 226, 120, 255}, kGoldDark, (base - py) / tall);
        });
    for (float jx : {cx - half / 2, cx, cx + half / 2})
        Fill(
            pm, [&](float px, float py) { return SdCircle(px, py, jx, base - 3, 1.6f); }, d.robe2);
}

// What each holds: the king a sword, the queen a flower, the jack a halberd.
void Emblem(Pixmap& pm, const Dress& d, int rank) {
    if (rank == 11) {
        Fill(
            pm,
            [](float px, float py) {
                return SdSegment(px, py, {50, 26}, {50, 92}, 3);
            },
            Rgba{214, 220, 230, 255});
        Fill(
            pm,
            [](float px, float py) {
                return SdSegment(px, py, {44, 64}, {56, 64}, 3);
            },
            kGold);
        return;
    }
    if (rank == 10) {
        // Five petals stand 72 degrees apart, 4 pixels from (9, 58); the first is at (13, 58). The
        // gold centre must follow them to cover the place where they meet.
        for (int i = 0; i < 5; ++i) {
            const float a = i * 2 * kPi / 5, x = 9 + 4 * std::cos(a), y = 58 + 4 * std::sin(a);
            Fill(
                pm, [&](float px, float py) { return SdCircle(px, py, x, y, 3.2f); },
                Mix(d.robe, kWhite, 0.45f));
        }
        Fill(
            pm, [](float px, float py) { return SdCircle(px, py, 9, 58, 2.2f); }, kGold);
        Fill(
            pm,
            [](float px, float py) {
                return SdSegment(px, py, {9, 63}, {12, 92}, 1.6f);
            },
            Rgba{40, 120, 60, 255});
        return;
    }
    Fill(
        pm,
        [](float px, float py) {
            return SdSegment(px, py, {9, 14}, {9, 92}, 2.4f);
        },
        Rgba{130, 86, 40, 255});
    // The blade is painted after the shaft and reaches up to y 8, so it hides the shaft's top end
    // at y 14.
    const std::vector<Pt> blade{{9, 8}, {16, 20}, {9, 24}, {4, 18}};
    Fill(
        pm, [&](float px, float py) { return SdPolygon(px, py, blade); }, Rgba{214, 220, 230, 255});
}

// Lays src on dst with its corner at (x0, y0). The pixel's alpha becomes the blend weight (128
// gives about 0.5) while the colour is made opaque, so alpha is not counted twice. Clear pixels
// are skipped and leave dst as it was.
void Over(Pixmap& dst, const Pixmap& src, int x0, int y0) {
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            const Rgba c = src.At(x, y);
            if (c.a > 0) dst.Blend(x0 + x, y0 + y, WithAlpha(c, 255), c.a / 255.0f);
        }
}

}  // namespace

// The frame's ground comes first, then the two halves, then the gold bar over their seam, and the
// outline last so that robes cannot cover it. Coordinates are fixed card pixels; rank and suit
// have the ranges DressOf needs.
void CourtFigure(Pixmap& card, int rank, int suit) {
    const Dress d = DressOf(rank, suit);
    card.Fill(
        kFx, kFy, kFx + kFw, kFy + kFh,
        [](float px, float py) { return SdRoundRect(px, py, kFx, kFy, kFw, kFh, 5); },
        [](float, float py) {
            return Mix(Rgba{252, 242, 214, 255}, Rgba{244, 226, 186, 255},
                       std::fabs(py - 100) / 92);
        });
    Pixmap half(kHalfW, kHalfH);
    Robe(half, d, suit);
    HeadAndCrown(half, d, rank);
    Emblem(half, d, rank);
    Pixmap turned(kHalfW, kHalfH);
    // Reversing both axes gives a half turn, not a mirror image: the sword's pixel at (50, 26)
    // lands at (7, 65), so the lower figure holds it on the opposite side.
    for (int y = 0; y < kHalfH; ++y)
        for (int x = 0; x < kHalfW; ++x) turned.Set(kHalfW - 1 - x, kHalfH - 1 - y, half.At(x, y));
    Over(card, half, static_cast<int>(kFx), static_cast<int>(kFy));
    Over(card, turned, static_cast<int>(kFx), static_cast<int>(kFy) + kHalfH);
    card.Fill(
        kFx, 96, kFx + kFw, 104,
        [](float px, float py) {
            return SdSegment(px, py, {kFx + 1, 100}, {kFx + kFw - 1, 100}, 1.5f);
        },
        kGold);
    // The outline reaches 0.9 pixels to either side of the frame's edge, so the fill area is 2
    // pixels larger than the frame to keep the outer part from being cut off.
    card.Fill(
        kFx - 2, kFy - 2, kFx + kFw + 2, kFy + kFh + 2,
        [](float px, float py) {
            return std::fabs(SdRoundRect(px, py, kFx, kFy, kFw, kFh, 5)) - 0.9f;
        },
        d.ink);
}

}  // namespace tp::sdl::art_paint

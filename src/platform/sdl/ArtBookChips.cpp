// Chip stacks: a column in front of a seat, one chip per level, and the pot's heap, more
// and taller columns per level; chips seen from above at an angle, edge stripes on the sides.
#include <array>

#include "platform/art/ArtIds.h"
#include "platform/sdl/ArtBookPaint.h"

namespace tp::sdl::art_paint {

namespace {

constexpr std::array<Rgba, 5> kChipColours{Rgba{200, 34, 44, 255}, Rgba{40, 90, 200, 255},
                                           Rgba{30, 150, 70, 255}, Rgba{232, 184, 56, 255},
                                           Rgba{140, 60, 170, 255}};

// One chip lying flat, centred on (cx, cy), rx wide.
void FlatChip(Pixmap& pm, float cx, float cy, float rx, Rgba c) {
    const float ry = rx * 0.42f, edge = std::min(7.0f, rx * 0.28f);
    const Rgba side = Shade(c, 0.62f);
    pm.Fill(
        cx - rx - 1, cy - ry - 1, cx + rx + 1, cy + ry + edge + 1,
        [&](float px, float py) {
            const float band = std::max(std::fabs(px - cx) - rx, std::max(cy - py, py - cy - edge));
            return std::min(band, SdEllipse(px, py, cx, cy + edge, rx, ry));
        },
        [&](float px, float py) {  // white stripes round the edge, its lower rim in shade
            const float u = std::asin(std::clamp((px - cx) / rx, -1.0f, 1.0f)) / kPi * 4.0f;
            const Rgba band = std::fmod(u + 12.0f, 1.0f) < 0.25f ? Rgba{236, 236, 240, 255} : side;
            return Mix(band, Shade(side, 0.6f), (py - cy - edge * 0.5f) / (ry + edge * 0.5f));
        });
    pm.Fill(  // the dark seam under the chip, so chips in a column read one by one
        cx - rx - 1, cy, cx + rx + 1, cy + ry + edge + 2,
        [&](float px, float py) {
            return std::max(std::fabs(SdEllipse(px, py, cx, cy + edge, rx, ry)) - 1.2f,
                            cy + edge - py);
        },
        Shade(c, 0.3f));
    pm.Fill(
        cx - rx - 1, cy - ry - 1, cx + rx + 1, cy + ry + 1,
        [&](float px, float py) { return SdEllipse(px, py, cx, cy, rx, ry); },
        [&](float, float py) { return Mix(Shade(c, 1.2f), c, (py - cy + ry) / (2 * ry)); });
    pm.Fill(
        cx - rx, cy - ry, cx + rx, cy + ry,
        [&](float px, float py) {
            return std::fabs(SdEllipse(px, py, cx, cy, rx * 0.68f, ry * 0.68f)) - 0.7f;
        },
        WithAlpha(kWhite, 200));
}

// A column of n chips whose bottom chip sits at (cx, baseY).
void Column(Pixmap& pm, float cx, float baseY, float rx, int n, size_t colour, float step) {
    for (int j = 0; j < n; ++j)
        FlatChip(pm, cx, baseY - j * step, rx,
                 kChipColours[(colour + (j % 3 == 2)) % kChipColours.size()]);
}

// A column on a tall canvas (64x96), so a stake of six chips stands as tall as the seat's label.
ArtPicture SeatStack(int level) {
    Pixmap pm(64, 96);
    Column(pm, 32, 74, 28, level, static_cast<size_t>(level - 1) / 2, 8.0f);
    return {std::move(pm)};
}

// Level 1: one short column; each level adds chips, then columns (up to five).
ArtPicture PotStack(int level) {
    static constexpr std::array<Pt, 5> bases{Pt{48, 80}, Pt{26, 84}, Pt{70, 84}, Pt{36, 66},
                                             Pt{60, 66}};
    Pixmap pm(96, 96);
    const int columns = std::min(5, 1 + level / 2 + level / 5);
    std::array<int, 5> order{3, 4, 0, 1, 2};  // back columns first
    for (int k : order) {
        if (k >= columns) continue;
        const int n = 2 + level + (k * 3) % 4 - k / 2;
        Column(pm, bases[static_cast<size_t>(k)].x, bases[static_cast<size_t>(k)].y, 17,
               std::max(1, n), static_cast<size_t>(k), 5.1f);
    }
    return {std::move(pm)};
}

}  // namespace

Family ChipStacks() {
    Family f{{art::kChipStack, [](Fonts&) { return PotStack(4); }}};
    for (int n = 1; n <= art::kSeatStackMax; ++n)
        f.push_back({art::SeatStack(n), [n](Fonts&) { return SeatStack(n); }});
    for (int n = 1; n <= art::kPotStackMax; ++n)
        f.push_back({art::PotStack(n), [n](Fonts&) { return PotStack(n); }});
    return f;
}

}  // namespace tp::sdl::art_paint

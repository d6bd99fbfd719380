// Chip stacks: a column in front of a seat, one chip per level, and the pot's heap, more
// and taller columns per level; chips seen from above at an angle, edge stripes on the sides.
#include <array>
#include <utility>
#include <vector>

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

// The store's packs, each its own picture on a 96-pixel canvas, richer as the pack grows:
// chip columns, then gold coins, a purse, a chest, gold bars and a crowned hoard.
constexpr Rgba kCoinGold{240, 192, 64, 255};

// A gold coin lying flat, its rim in shade, centred on (cx, cy), rx wide.
void FlatCoin(Pixmap& pm, float cx, float cy, float rx) {
    const float ry = rx * 0.42f, edge = std::max(2.0f, rx * 0.22f);
    pm.Fill(
        cx - rx - 1, cy - ry - 1, cx + rx + 1, cy + ry + edge + 1,
        [&](float px, float py) {
            const float band = std::max(std::fabs(px - cx) - rx, std::max(cy - py, py - cy - edge));
            return std::min(band, SdEllipse(px, py, cx, cy + edge, rx, ry));
        },
        Shade(kCoinGold, 0.62f));
    pm.Fill(
        cx - rx - 1, cy - ry - 1, cx + rx + 1, cy + ry + 1,
        [&](float px, float py) { return SdEllipse(px, py, cx, cy, rx, ry); },
        [&](float px, float) {
            return Mix(Shade(kCoinGold, 1.15f), Shade(kCoinGold, 0.85f), (px - cx + rx) / (2 * rx));
        });
    pm.Fill(
        cx - rx, cy - ry, cx + rx, cy + ry,
        [&](float px, float py) {
            return std::fabs(SdEllipse(px, py, cx, cy, rx * 0.7f, ry * 0.7f)) - 0.6f;
        },
        Shade(kCoinGold, 0.7f));
}

// A column of n coins whose bottom coin sits at (cx, baseY).
void CoinColumn(Pixmap& pm, float cx, float baseY, float rx, int n) {
    for (int j = 0; j < n; ++j) FlatCoin(pm, cx, baseY - j * rx * 0.3f, rx);
}

// A coin standing face on, with its star.
void StandingCoin(Pixmap& pm, float cx, float cy, float r) {
    pm.Fill(
        cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1,
        [&](float px, float py) { return SdCircle(px, py, cx, cy, r); },
        [&](float px, float py) {
            return Mix(Rgba{255, 236, 150, 255}, kGoldDark,
                       Len(px - cx + r * 0.3f, py - cy + r * 0.4f) / (r * 1.6f));
        });
    pm.Fill(
        cx - r, cy - r, cx + r, cy + r,
        [&](float px, float py) {
            return SdRing(px, py, cx, cy, r * 0.8f, std::max(1.2f, r * 0.08f));
        },
        Rgba{185, 125, 25, 255});
    pm.Fill(
        cx - r, cy - r, cx + r, cy + r,
        [&](float px, float py) { return SdStar(px, py, cx, cy + r * 0.04f, r * 0.5f, 0.45f); },
        Rgba{190, 130, 25, 255});
}

// A heap of loose coins, its top at y, w wide round cx.
void CoinHeap(Pixmap& pm, float cx, float y, float w) {
    pm.Fill(
        cx - w / 2 - 1, y - 1, cx + w / 2 + 1, y + w * 0.4f + 1,
        [&](float px, float py) { return SdEllipse(px, py, cx, y + w * 0.32f, w / 2, w * 0.32f); },
        Shade(kCoinGold, 0.8f));
    for (int k = 0; k < 9; ++k) {
        const float t = static_cast<float>(k % 3) - 1.0f, row = static_cast<float>(k / 3);
        FlatCoin(pm, cx + t * w * 0.26f + (row == 1 ? w * 0.1f : 0),
                 y + w * 0.12f + row * w * 0.07f, w * 0.13f);
    }
}

ArtPicture PackChips(int columns) {
    Pixmap pm(96, 96);
    static constexpr std::array<Pt, 3> bases{Pt{48, 78}, Pt{26, 82}, Pt{70, 82}};
    static constexpr std::array<int, 3> heights{3, 5, 4};
    for (int k = columns - 1; k >= 0; --k) {
        const auto i = static_cast<size_t>(k);
        const int n = heights[i] + (columns - 1) * 2;
        Column(pm, bases[i].x, bases[i].y - (columns == 1 ? 0 : 6), columns == 1 ? 24 : 18, n,
               i + static_cast<size_t>(columns), columns == 1 ? 8.0f : 6.0f);
    }
    return {std::move(pm)};
}

ArtPicture PackCoins() {
    Pixmap pm(96, 96);
    CoinColumn(pm, 30, 80, 17, 7);
    CoinColumn(pm, 64, 82, 17, 10);
    StandingCoin(pm, 47, 64, 18);
    return {std::move(pm)};
}

ArtPicture PackPurse() {
    Pixmap pm(96, 96);
    const Rgba cloth{150, 92, 44, 255};
    pm.Fill(
        8, 20, 88, 94,
        [](float px, float py) {
            const float body = SdEllipse(px, py, 48, 64, 34, 28);
            const float neck = SdRoundRect(px, py, 38, 22, 20, 20, 6);
            return std::min(body, neck);
        },
        [&](float px, float py) {
            return Mix(Shade(cloth, 1.25f), Shade(cloth, 0.7f), Len(px - 36, py - 50) / 50);
        });
    pm.Fill(
        30, 30, 66, 40, [](float px, float py) { return SdRoundRect(px, py, 32, 32, 32, 6, 3); },
        Rgba{200, 40, 50, 255});  // the cord
    pm.Fill(
        36, 14, 60, 26, [](float px, float py) { return SdEllipse(px, py, 48, 20, 13, 6); },
        Shade(cloth, 0.9f));
    StandingCoin(pm, 48, 66, 17);
    return {std::move(pm)};
}

ArtPicture PackChest() {
    Pixmap pm(96, 96);
    const Rgba wood{132, 74, 36, 255};
    CoinHeap(pm, 48, 22, 70);
    pm.Fill(
        10, 44, 86, 90, [](float px, float py) { return SdRoundRect(px, py, 12, 46, 72, 42, 4); },
        [&](float, float py) { return Mix(Shade(wood, 1.2f), Shade(wood, 0.7f), (py - 46) / 42); });
    for (float y : {46.0f, 84.0f})
        pm.Fill(
            10, y - 2, 86, y + 6,
            [y](float px, float py) { return SdRoundRect(px, py, 12, y, 72, 4, 1); }, kGold);
    for (float x : {12.0f, 80.0f})
        pm.Fill(
            x - 2, 44, x + 6, 90,
            [x](float px, float py) { return SdRoundRect(px, py, x, 46, 4, 42, 1); }, kGold);
    pm.Fill(
        40, 54, 56, 72, [](float px, float py) { return SdRoundRect(px, py, 42, 56, 12, 14, 3); },
        kGoldDark);
    pm.Fill(
        44, 60, 52, 68, [](float px, float py) { return SdCircle(px, py, 48, 62, 2.2f); },
        Rgba{40, 20, 10, 255});
    return {std::move(pm)};
}

// One gold bar seen from the front and above, its top face at (x, y), w wide.
void GoldBar(Pixmap& pm, float x, float y, float w) {
    const float h = w * 0.32f, inset = w * 0.14f;
    const std::vector<Pt> top{
        {x + inset, y}, {x + w - inset, y}, {x + w, y + h * 0.55f}, {x, y + h * 0.55f}};
    const std::vector<Pt> front{
        {x, y + h * 0.55f}, {x + w, y + h * 0.55f}, {x + w, y + h * 1.3f}, {x, y + h * 1.3f}};
    pm.Fill(
        x - 1, y - 1, x + w + 1, y + h * 1.3f + 1,
        [&](float px, float py) { return SdPolygon(px, py, front); },
        [&](float, float py) { return Mix(kCoinGold, kGoldDark, (py - y) / (h * 1.3f)); });
    pm.Fill(
        x - 1, y - 1, x + w + 1, y + h * 0.6f + 1,
        [&](float px, float py) { return SdPolygon(px, py, top); }, Rgba{255, 230, 140, 255});
}

ArtPicture PackBars() {
    Pixmap pm(96, 96);
    for (int i = 0; i < 3; ++i) GoldBar(pm, 4 + i * 30.0f, 66, 28);
    for (int i = 0; i < 2; ++i) GoldBar(pm, 19 + i * 30.0f, 48, 28);
    GoldBar(pm, 34, 30, 28);
    return {std::move(pm)};
}

ArtPicture PackHoard() {
    Pixmap pm(96, 96);
    Column(pm, 16, 86, 13, 6, 1, 5.0f);
    Column(pm, 80, 86, 13, 7, 4, 5.0f);
    CoinHeap(pm, 48, 52, 72);
    static const std::vector<Pt> crown{{24, 46}, {24, 22}, {36, 34}, {48, 14},
                                       {60, 34}, {72, 22}, {72, 46}};
    pm.Fill(
        20, 10, 76, 50, [](float px, float py) { return SdPolygon(px, py, crown); },
        [](float, float py) {
            return Mix(Rgba{255, 226, 120, 255}, kGoldDark, (py - 14) / 32);
        });
    const std::array<std::pair<Pt, Rgba>, 3> gems{{{Pt{36, 40}, Rgba{40, 110, 220, 255}},
                                                   {Pt{48, 38}, Rgba{210, 30, 50, 255}},
                                                   {Pt{60, 40}, Rgba{30, 170, 90, 255}}}};
    for (const auto& gem : gems) {
        const Pt at = gem.first;  // clang 14 cannot capture a structured binding
        pm.Fill(
            at.x - 5, at.y - 5, at.x + 5, at.y + 5,
            [at](float px, float py) { return SdCircle(px, py, at.x, at.y, 3.6f); }, gem.second);
    }
    return {std::move(pm)};
}

}  // namespace

Family StorePacks() {
    Family f;
    for (int n = 1; n <= 3; ++n)
        f.push_back({art::StorePack(n), [n](Fonts&) { return PackChips(n); }});
    f.push_back({art::StorePack(4), [](Fonts&) { return PackCoins(); }});
    f.push_back({art::StorePack(5), [](Fonts&) { return PackPurse(); }});
    f.push_back({art::StorePack(6), [](Fonts&) { return PackChest(); }});
    f.push_back({art::StorePack(7), [](Fonts&) { return PackBars(); }});
    f.push_back({art::StorePack(8), [](Fonts&) { return PackHoard(); }});
    return f;
}

Family ChipStacks() {
    Family f{{art::kChipStack, [](Fonts&) { return PotStack(4); }}};
    for (int n = 1; n <= art::kSeatStackMax; ++n)
        f.push_back({art::SeatStack(n), [n](Fonts&) { return SeatStack(n); }});
    for (int n = 1; n <= art::kPotStackMax; ++n)
        f.push_back({art::PotStack(n), [n](Fonts&) { return PotStack(n); }});
    return f;
}

}  // namespace tp::sdl::art_paint

// The playing cards: the 52 faces, the back and the joker.
#include <array>

#include "platform/art/ArtIds.h"
#include "platform/sdl/ArtBookPaint.h"

namespace tp::sdl::art_paint {

namespace {

// Turns a picture half way round, so that the lower corner's label reads upside down: the pixel at
// (0, 0) lands on (width - 1, height - 1).
Pixmap Rotated180(const Pixmap& m) {
    Pixmap out(m.width(), m.height());
    for (int y = 0; y < m.height(); ++y)
        for (int x = 0; x < m.width(); ++x)
            out.Set(m.width() - 1 - x, m.height() - 1 - y, m.At(x, y));
    return out;
}

std::string RankLabel(int rank) {
    static const std::array<const char*, 13> names{"2", "3",  "4", "5", "6", "7", "8",
                                                   "9", "10", "J", "Q", "K", "A"};
    // Rank 0 is the two and rank 12 the ace; a rank outside that range takes the nearest end, so
    // 13 reads "A".
    return names[static_cast<size_t>(std::clamp(rank, 0, 12))];
}

// The painters below also use plain numbers that fit this size, such as the centre (70, 100), so a
// new size means changing those too.
constexpr int kCardW = 140, kCardH = 200;

Pixmap CardPaper() {
    Pixmap pm(kCardW, kCardH);
    Plate(pm, 0, 0, kCardW, kCardH, 14, {255, 255, 255, 255}, {242, 240, 234, 255},
          {120, 120, 128, 255}, 2);
    return pm;
}

ArtPicture CardFace(Fonts& fonts, int rank, int suit) {
    Pixmap pm = CardPaper();
    const Rgba ink = (suit == 3 || suit == 4) ? kCardRed : kCardBlack;
    const std::string label = RankLabel(rank);
    // "10" is the one label with two characters and is set smaller to fit the corner.
    const int rankPx = label.size() > 1 ? 36 : 42;
    const Pixmap m = fonts.RenderMask(label, rankPx, true);
    const float cornerX = 26;
    pm.BlendMask(m, static_cast<int>(cornerX - m.width() / 2.0f), 2, ink);
    Suit(pm, suit, cornerX, 66, 26, ink);
    // The same corner seen from the other end: a mask 20 wide and 40 high starts at x = 140 - 26 -
    // 10 = 104 and y = 200 - 2 - 40 = 158.
    pm.BlendMask(Rotated180(m), static_cast<int>(kCardW - cornerX - m.width() / 2.0f),
                 kCardH - 2 - m.height(), ink);
    Suit(pm, suit, kCardW - cornerX, kCardH - 66, 26, ink, true);
    // Ranks 9 to 11 are the jack, queen and king; the ace falls to the branch below and gets a
    // larger pip than the number cards.
    if (rank >= 9 && rank <= 11)
        CourtFigure(pm, rank, suit);
    else
        Suit(pm, suit, 80, 104, rank == 12 ? 92 : 70, ink);
    return {std::move(pm)};
}

ArtPicture CardBack() {
    Pixmap pm = CardPaper();
    const float x = 9, y = 9, w = kCardW - 18, h = kCardH - 18;
    const Rgba red{160, 20, 38, 255}, redDark{110, 10, 26, 255}, line{215, 90, 100, 255};
    pm.Fill(
        x, y, x + w, y + h, [&](float px, float py) { return SdRoundRect(px, py, x, y, w, h, 8); },
        [&](float px, float py) {
            // u and v run from 0 to 1 between neighbouring lines of the two diagonal sets. Inside
            // the panel px - py can fall to about -182, and fmod keeps the sign, so 400 is added
            // to hold v positive.
            const float u = std::fmod((px + py) / 14.0f, 1.0f),
                        v = std::fmod((px - py + 400) / 14.0f, 1.0f);
            // How far the pixel is from the nearest line of either set: u = 0.9 gives 0.1 * 14 =
            // 1.4, which the clamp below turns into 0.8, mostly base colour.
            const float edge = std::min({u, 1 - u, v, 1 - v}) * 14.0f;
            const Rgba base = Mix(red, redDark, Len(px - 70, py - 100) / 110.0f);
            return Mix(line, base, std::clamp(edge - 0.6f, 0.0f, 1.0f));
        });
    pm.Fill(
        40, 70, 100, 130, [](float px, float py) { return SdEllipse(px, py, 70, 100, 28, 28); },
        [](float, float py) {
            // The disc spans y 72 to 128, so the fraction runs from 0 at its top to 1 at its
            // bottom.
            return Mix(Rgba{255, 226, 130, 255}, kGoldDark, (py - 72) / 56.0f);
        });
    pm.Fill(
        40, 70, 100, 130, [](float px, float py) { return SdRing(px, py, 70, 100, 23, 2); },
        redDark);
    Suit(pm, 1, 70, 100, 26, redDark);
    return {std::move(pm)};
}

ArtPicture CardJoker(Fonts& fonts) {
    Pixmap pm = CardPaper();
    const Rgba purple{110, 40, 160, 255};
    pm.Fill(
        10, 8, 44, 42, [](float px, float py) { return SdStar(px, py, 26, 24, 15, 0.45f); },
        purple);
    // The first star turned about the card's centre: (140 - 26, 200 - 24) = (114, 176).
    pm.Fill(
        96, 158, 130, 192, [](float px, float py) { return SdStar(px, py, 114, 176, 15, 0.45f); },
        purple);
    pm.Fill(
        20, 40, 120, 140, [](float px, float py) { return SdStar(px, py, 70, 88, 46, 0.42f); },
        [](float px, float py) {
            return Mix(Rgba{255, 200, 40, 255}, Rgba{230, 60, 90, 255},
                       Len(px - 70, py - 88) / 46.0f);
        });
    Label(pm, fonts, "JOKER", 28, true, 70, 152, purple);
    return {std::move(pm)};
}

}  // namespace

// The 52 faces, the back and the joker.
Family Cards() {
    Family f;
    // Rank and suit are captured by value because the painters run long after these loops end.
    // Suits count from 1, ranks from 0.
    for (int rank = 0; rank < 13; ++rank)
        for (int suit = 1; suit <= 4; ++suit)
            f.push_back({art::CardFace(rank, suit),
                         [rank, suit](Fonts& fonts) { return CardFace(fonts, rank, suit); }});
    f.push_back({art::kCardBack, [](Fonts&) { return CardBack(); }});
    f.push_back({art::kCardJoker, [](Fonts& fonts) { return CardJoker(fonts); }});
    return f;
}

}  // namespace tp::sdl::art_paint

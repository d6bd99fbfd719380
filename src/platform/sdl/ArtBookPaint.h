// What the art book's painters share: the palette, plates, labels and suit shapes, and the
// families of pictures the book registers (each a table of ids and painters, in its own
// file). Internal to the SDL back end. Thread rule: the thread that owns the Fonts.
#pragma once

#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdl/ArtBook.h"
#include "platform/sdl/Fonts.h"
#include "platform/sdl/Pixmap.h"

namespace tp::sdl::art_paint {

inline constexpr float kPi = std::numbers::pi_v<float>;

inline constexpr Rgba kWhite{255, 255, 255, 255};
inline constexpr Rgba kCardRed{205, 22, 34, 255};
inline constexpr Rgba kCardBlack{22, 22, 30, 255};
inline constexpr Rgba kGold{228, 182, 72, 255};
inline constexpr Rgba kGoldDark{170, 118, 30, 255};

// Rounded rect with a border of width bw in colour bc, filled by a vertical gradient.
void Plate(Pixmap& pm, float x, float y, float w, float h, float r, Rgba top, Rgba bottom, Rgba bc,
           float bw);
// A text mask centred on (cx, cy), painted in c.
void Label(Pixmap& pm, Fonts& fonts, const std::string& text, int px, bool bold, float cx, float cy,
           Rgba c);
// A five-pointed star of radius r round (cx, cy), its inner corners at inner * r.
float SdStar(float px, float py, float cx, float cy, float r, float inner);
// A suit (1..4) of height s centred on (cx, cy) in colour c; flipped draws it upside down.
void Suit(Pixmap& pm, int suit, float cx, float cy, float s, Rgba c, bool flipped = false);

// Where a face sits and how it is coloured: centre, half its width, ink of the eyes, brows,
// skin (for the nose's shade) and lips (painted for the female form).
struct FaceSpot {
    float cx, cy, size;
    Rgba ink, brow, skin, lips;
    bool female;
};
// Eyes, brows, nose and mouth of a face.
void FaceFeatures(Pixmap& pm, const FaceSpot& f);
// The figure of a court card (rank 9 Jack, 10 Queen, 11 King) on its card.
void CourtFigure(Pixmap& card, int rank, int suit);
// The portrait an art::Portrait id names; nothing for any other id.
std::optional<ArtPicture> PaintPortrait(const std::string& id);

// One picture of the book: its id and how it is painted (the fonts are there for the ones with
// text).
struct Entry {
    std::string id;
    std::function<ArtPicture(Fonts&)> paint;
};
using Family = std::vector<Entry>;

// The families, in ArtBookCards.cpp, ArtBookTable.cpp, ArtBookChips.cpp (stacks and the
// store's packs), ArtBookFaces.cpp and ArtBookIcons.cpp.
Family Cards();
Family Felts();
Family AvatarsAndFlags();
Family TablePieces();
Family Dealers();
Family ChipStacks();
Family StorePacks();
Family Skins();
Family Icons();
Family Widgets();
// The textures of the 3D table, in ArtBook3d.cpp.
Family Textures3d();

}  // namespace tp::sdl::art_paint

/*
 * Gathers the painters of the listed families into one map by id at construction and runs one only
 * when its picture is asked for. Lookups try the map first and then the portrait ids, which are
 * parsed from the id itself. Nothing painted is kept here, so asking twice paints twice.
 */
#include "platform/sdl/ArtBook.h"

#include "platform/art/ArtIds.h"
#include "platform/sdl/ArtBookPaint.h"

namespace tp::sdl {

using namespace art_paint;

ArtBook::ArtBook(Fonts& fonts) : fonts_(fonts) {
    // Each stored painter holds this to reach fonts_, so the book must stay at its address; an id
    // given twice keeps the later painter.
    for (Family (*family)() : {Cards, Felts, AvatarsAndFlags, TablePieces, ChipStacks, StorePacks,
                               Dealers, Skins, Icons, Widgets, Textures3d})
        for (Entry& e : family())
            painters_[e.id] = [this, paint = std::move(e.paint)] { return paint(fonts_); };
}

std::vector<std::string> ArtBook::Ids() const {
    std::vector<std::string> ids;
    for (auto& [id, painter] : painters_) ids.push_back(id);
    return ids;
}

std::optional<ArtPicture> ArtBook::Paint(const std::string& id) const {
    auto it = painters_.find(id);
    if (it == painters_.end()) return PaintPortrait(id);
    return it->second();
}

bool ArtBook::Knows(const std::string& id) const {
    std::string seed;
    bool female = false;
    return painters_.count(id) != 0 || art::ParsePortrait(id, seed, female);
}

ArtPicture ArtBook::Placeholder() {
    Pixmap pm(64, 64, {255, 0, 255, 255});
    pm.Fill(
        0, 0, 64, 64,
        [](float px, float py) {
            // The smaller of the two distances joins both diagonals into one shape.
            return std::min(SdSegment(px, py, {0, 0}, {64, 64}, 4),
                            SdSegment(px, py, {64, 0}, {0, 64}, 4));
        },
        Rgba{0, 0, 0, 255});
    return {std::move(pm)};
}

}  // namespace tp::sdl

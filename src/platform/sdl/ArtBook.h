// The game's pictures, painted by the program: every id of platform/art/ArtIds.h plus the
// back end's own parts (slider knob, input box). A picture is painted when first asked for,
// so start-up pays only for what the first screen shows.
// Thread rule: the thread that owns the Fonts.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdl/Fonts.h"
#include "platform/sdl/Pixmap.h"

namespace tp::sdl {

struct ArtPicture {
    Pixmap pixmap{1, 1};
    // Nine-slice inset in picture pixels (0: the picture is stretched whole) and the size of
    // that inset on the canvas, so rounded corners keep their shape at any rect size.
    int border = 0;
    float canvasBorder = 0.0f;
};

// Ids the renderer uses for its own widgets.
inline constexpr const char* kSliderKnob = "sdl_knob";
inline constexpr const char* kInputBox = "sdl_field";
inline constexpr const char* kInputBoxFocused = "sdl_field_focus";

class ArtBook {
public:
    explicit ArtBook(Fonts& fonts);

    // Every fixed id the book can paint, in id order (portraits, one per seed, are not listed).
    std::vector<std::string> Ids() const;
    bool Knows(const std::string& id) const;
    // The picture of an id; nothing for an unknown id.
    std::optional<ArtPicture> Paint(const std::string& id) const;
    // What an unknown id is drawn as: magenta with a black cross.
    static ArtPicture Placeholder();

private:
    Fonts& fonts_;
    std::map<std::string, std::function<ArtPicture()>> painters_;
};

}  // namespace tp::sdl

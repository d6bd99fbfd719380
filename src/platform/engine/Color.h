#pragma once

#include <string>

namespace tp::engine {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

// Art is made by the platform back end and looked up by id ("card_12_3", "back", ...);
// an empty id draws nothing (or the plain colour for an Image).
struct Sprite {
    std::string id;
    bool empty() const { return id.empty(); }
    friend bool operator==(const Sprite&, const Sprite&) = default;
};

}  // namespace tp::engine

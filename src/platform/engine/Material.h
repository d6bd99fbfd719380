// How a mesh is painted: a colour (its alpha is the opacity), an optional texture by art id,
// and the rendering mode, which game code also sets through the float property "_Mode"
// (0 opaque, 3 transparent). Transparent surfaces are drawn after the opaque ones, far to
// near, and do not hide what lies behind them.
// Thread rule: main thread of the owning engine only.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Color.h"

namespace tp::engine {

enum class RenderMode { Opaque = 0, Transparent = 3 };

struct Material {
    Color color;
    std::string texture;  // art id; empty: the colour alone
    RenderMode mode = RenderMode::Opaque;
    // Faces seen from behind are drawn too (cloth, cards, leaves), not culled.
    bool doubleSided = false;
    // Unlit materials keep their colour whatever the light (labels, screens).
    bool unlit = false;

    // "_Mode" as the game sets it: 3 (or more) is transparent, anything lower opaque. Other
    // names are ignored.
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    bool transparent() const { return mode == RenderMode::Transparent; }
    float opacity() const { return color.a; }
};

}  // namespace tp::engine

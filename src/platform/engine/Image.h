// A picture (or a plain coloured rectangle) filling its RectTransform.
// Radial fill draws only fillAmount of a full turn, from the top, clockwise by default
// (turn rings, the splash ring); horizontal fill draws the left part (the level bar).
// Thread rule: main thread of the owning engine only.
#pragma once

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"

namespace tp::engine {

class Image : public Component {
public:
    enum class FillMethod { None, Radial360, Horizontal };

    Sprite sprite;
    Color color;
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1.0f;  // 0..1
    bool fillClockwise = true;
    bool raycastTarget = false;  // when set, taps on it stop here (panels block what is behind)
    bool preserveAspect = false;
};

}  // namespace tp::engine

// A text label drawn inside its RectTransform.
// Thread rule: main thread of the owning engine only.
#pragma once

#include <string>

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"

namespace tp::engine {

class Text : public Component {
public:
    enum class Align { Left, Center, Right };

    std::string text;
    int fontSize = 24;  // pixels on the 1280x720 canvas
    Color color;
    Align align = Align::Center;
    bool bold = false;
    bool wrap = false;  // wrap on word boundaries at the rect width
};

}  // namespace tp::engine

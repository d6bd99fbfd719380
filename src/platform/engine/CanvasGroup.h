// Alpha and interactivity for an object and everything under it (fades, blocked panels).
#pragma once

#include "platform/engine/Component.h"

namespace tp::engine {

class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

}  // namespace tp::engine

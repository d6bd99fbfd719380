// Alpha and interactivity for an object and everything under it (fades, blocked panels).
// Thread rule: main thread of the owning engine only.
#pragma once

#include "platform/engine/Component.h"

namespace tp::engine {

class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

class GameObject;
// False when the object or an ancestor has an enabled CanvasGroup that is not interactable.
bool GroupsAllowInteraction(const GameObject& obj);

}  // namespace tp::engine

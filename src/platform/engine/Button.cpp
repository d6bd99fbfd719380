#include "platform/engine/Button.h"

#include "platform/engine/CanvasGroup.h"
#include "platform/engine/GameObject.h"

namespace tp::engine {

bool Button::Press() {
    if (!isActiveAndEnabled() || !interactable || !GroupsAllowInteraction(gameObject()))
        return false;
    // A copy: a listener may replace the listeners.
    const auto listeners = onClick_;
    for (auto& fn : listeners)
        if (fn) fn();
    return true;
}

}  // namespace tp::engine

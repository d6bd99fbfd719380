// A button: a tap on it runs its click listeners, in the order added. Normal, pressed and
// disabled looks are drawn by the back end from `interactable` and the press state.
// Thread rule: main thread of the owning engine only.
#pragma once

#include <functional>
#include <vector>

#include "platform/engine/Component.h"

namespace tp::engine {

class Button : public Component {
public:
    bool interactable = true;

    void AddListener(std::function<void()> fn) { onClick_.push_back(std::move(fn)); }
    void RemoveAllListeners() { onClick_.clear(); }
    // Runs the listeners when the button is enabled, active in the hierarchy, interactable
    // and not blocked by a CanvasGroup; answers whether it ran.
    bool Press();

    // Back end state for the pressed look.
    bool heldDown = false;

private:
    std::vector<std::function<void()>> onClick_;
};

}  // namespace tp::engine

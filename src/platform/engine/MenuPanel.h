// A panel shown and hidden through its animator integer: 1 plays the showing clip, 0 the
// hiding one, and a timed step deactivates the panel once the hiding clip has run.
// ShowPanel/HidePanel/IsShowing also work on plain objects (no MenuPanel): they switch the
// object at once. Part of the UI model: menus, the table screen and the scenes all use it.
// Thread rule: the game's main thread of the owning engine only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace tp::engine {

class MenuPanel : public Component {
public:
    // The animator integer and how long the hiding clip runs before the panel goes.
    std::string param = "Show";
    float hideSeconds = 0.2f;
    // The object whose animator plays the clips: the panel itself unless set (a dimmed cover
    // whose first child is the panel that moves).
    GameObject* animated = nullptr;

    TP_OPERATIONS(MenuPanel)

public:
    void OnEnable() override;

    void Show();
    void Hide();
    // Hidden logically, the hiding clip still running.
    bool hiding() const { return hiding_; }

private:
    Sequence HideAfterClip();
    void SetParam(int value);

    bool hiding_ = false;
    SequenceHandle hideStep_;
};

void ShowPanel(GameObject* obj);
void HidePanel(GameObject* obj);
// Active in the hierarchy and not on its way out.
bool IsShowing(const GameObject* obj);

// Whether a is drawn after b, so over it where they meet (depth first from the scene's roots).
bool DrawnOver(const GameObject* a, const GameObject* b);

// One panel the back key may close: whether it is open, and how it closes.
struct BackStep {
    const GameObject* panel = nullptr;
    bool open = false;
    std::function<void()> close;
};
// Closes the open panel drawn on top of the others (the one the player sees in front), so
// stacked panels close one press at a time from the top; false when none is open.
bool CloseTopmost(const std::vector<BackStep>& steps);

}  // namespace tp::engine

/*
 * Shows and hides panels by setting an animator integer and, for hiding, deactivating the object
 * after a timed sequence. The hiding flag ties Show, Hide and OnEnable together: it marks a hide
 * that has begun but not yet deactivated the panel. The free functions below pick between a panel
 * and a plain object, and find the open panel drawn in front for the back key.
 */
#include "platform/engine/MenuPanel.h"

#include <algorithm>
#include <vector>

#include "platform/engine/Animator.h"

namespace tp::engine {

void MenuPanel::BindOperations(OpTable<MenuPanel>& ops) {
    ops.Bind("Show", &MenuPanel::Show);
    ops.Bind("Hide", &MenuPanel::Hide);
}

void MenuPanel::OnEnable() {
    // A hide cut short by a parent going inactive finishes now.
    if (hiding_) {
        hideStep_ = StartSequence(HideAfterClip());
        return;
    }
    // Also when someone activates the panel directly: it still animates in.
    SetParam(1);
}

void MenuPanel::Show() {
    if (hiding_) {
        StopSequence(hideStep_);
        // Cleared before any activation, or OnEnable would resume the hide instead of showing the
        // panel.
        hiding_ = false;
        if (gameObject().activeInHierarchy()) {
            // The object never went inactive, so no OnEnable is due to set the integer.
            SetParam(1);
            return;
        }
    }
    gameObject().SetActive(true);
}

void MenuPanel::Hide() {
    GameObject& obj = gameObject();
    if (!obj.activeSelf() || hiding_) return;
    if (!obj.activeInHierarchy()) {
        obj.SetActive(false);  // nothing on screen to animate
        return;
    }
    hiding_ = true;
    SetParam(0);
    hideStep_ = StartSequence(HideAfterClip());
}

Sequence MenuPanel::HideAfterClip() {
    co_await Wait(hideSeconds);
    // Cleared before deactivating, so the next OnEnable takes the showing branch.
    hiding_ = false;
    gameObject().SetActive(false);
}

void MenuPanel::SetParam(int value) {
    GameObject* target = animated != nullptr ? animated : &gameObject();
    if (auto* anim = target->GetComponent<Animator>()) anim->SetInteger(param, value);
}

void ShowPanel(GameObject* obj) {
    if (!obj) return;
    if (auto* panel = obj->GetComponent<MenuPanel>())
        panel->Show();
    else
        obj->SetActive(true);
}

void HidePanel(GameObject* obj) {
    if (!obj) return;
    if (auto* panel = obj->GetComponent<MenuPanel>())
        panel->Hide();
    else
        obj->SetActive(false);
}

bool IsShowing(const GameObject* obj) {
    if (!obj || !obj->activeInHierarchy()) return false;
    const auto* panel = obj->GetComponent<MenuPanel>();
    return !panel || !panel->hiding();
}

namespace {

// The object's place in the drawing walk: its root's sibling index, then each one down.
std::vector<size_t> DrawPath(const GameObject* obj) {
    // A root at index 0 whose third child is obj gives {0, 2}.
    std::vector<size_t> path;
    for (; obj != nullptr; obj = obj->parent()) path.push_back(obj->siblingIndex());
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace

bool DrawnOver(const GameObject* a, const GameObject* b) {
    if (a == nullptr || b == nullptr) return b == nullptr && a != nullptr;
    // Paths compare element by element and a prefix is smaller: {0, 2} < {0, 2, 1}, so a child
    // counts as over its parent, and an object is not over itself.
    return DrawPath(b) < DrawPath(a);
}

bool CloseTopmost(const std::vector<BackStep>& steps) {
    const BackStep* top = nullptr;
    // A later step replaces the choice only when drawn strictly over it, and an open step without
    // a panel loses to one that has a panel.
    for (const BackStep& step : steps)
        if (step.open && (top == nullptr || DrawnOver(step.panel, top->panel))) top = &step;
    if (top == nullptr) return false;
    // An open step without a close action still counts as handled.
    if (top->close) top->close();
    return true;
}

}  // namespace tp::engine

/*
 * Turns what the back end queues between frames into one frame's input. The Queue calls only
 * append to the current engine's lists; ProcessInput moves those lists out first, so input queued
 * while it runs waits for the next step. It then resolves taps through HitTest, and after them
 * feeds text and keys to the field left with the focus. Without a current engine, queued input is
 * dropped and the getters answer false.
 */
#include "platform/engine/Input.h"

#include <algorithm>

#include "platform/engine/Button.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/EngineImpl.h"
#include "platform/engine/Image.h"
#include "platform/engine/InputField.h"
#include "platform/engine/Slider.h"

namespace tp::engine {

bool Input::GetKeyDown(Key k) {
    auto* impl = CurrentImplOrNull();
    if (!impl) return false;
    return std::find(impl->keysDown.begin(), impl->keysDown.end(), k) != impl->keysDown.end();
}

void Input::QueueKeyDown(Key k) {
    if (auto* impl = CurrentImplOrNull()) impl->queuedKeys.push_back(k);
}

void Input::QueueTap(float x, float y) {
    if (auto* impl = CurrentImplOrNull()) impl->queuedTaps.push_back({x, y});
}

void Input::QueuePointerDown(float x, float y) {
    if (auto* impl = CurrentImplOrNull()) impl->queuedPresses.push_back({x, y});
}

bool Input::GetPointerDown(float* x, float* y) {
    auto* impl = CurrentImplOrNull();
    if (!impl || impl->pressesDown.empty()) return false;
    if (x) *x = impl->pressesDown.front().x;
    if (y) *y = impl->pressesDown.front().y;
    return true;
}

void Input::QueueText(const std::string& utf8) {
    if (auto* impl = CurrentImplOrNull()) impl->queuedText.push_back(utf8);
}

namespace {
// Disabled components do not count, so a disabled Slider lets the tap through, while an enabled
// one that is not interactable still catches it.
bool ReceivesTaps(const GameObject& o) {
    for (auto& c : o.components()) {
        if (!c->enabled()) continue;
        Component* p = c.get();
        if (dynamic_cast<Button*>(p) || dynamic_cast<Slider*>(p) || dynamic_cast<InputField*>(p))
            return true;
        if (auto* img = dynamic_cast<Image*>(p); img && img->raycastTarget) return true;
    }
    return false;
}

void Walk(GameObject& o, float x, float y, GameObject*& hit) {
    if (!o.activeSelf() || o.destroyed()) return;
    // One enabled group that does not block raycasts takes the object and its whole subtree out of
    // the hit test.
    for (auto* g : o.GetComponents<CanvasGroup>())
        if (g->enabled() && !g->blocksRaycasts) return;
    // Later in draw order is drawn on top, so the last match wins.
    if (ReceivesTaps(o) && o.WorldRect().Contains(x, y)) hit = &o;
    const auto children = o.children();
    for (auto* ch : children) Walk(*ch, x, y, hit);
}

template <class T>
T* EnabledComponent(GameObject& o) {
    for (auto* c : o.GetComponents<T>())
        if (c->enabled()) return c;
    return nullptr;
}
}  // namespace

GameObject* Input::HitTest(float x, float y) {
    GameObject* hit = nullptr;
    for (auto* root : SceneManager::DrawRoots()) Walk(*root, x, y, hit);
    return hit;
}

void Engine::Impl::ProcessInput() {
    keysDown = std::move(queuedKeys);
    queuedKeys.clear();
    auto taps = std::move(queuedTaps);
    queuedTaps.clear();
    pressesDown = std::move(queuedPresses);
    queuedPresses.clear();
    auto texts = std::move(queuedText);
    queuedText.clear();
    // Input is always answered with a fresh picture, whatever it changed.
    if (!keysDown.empty() || !taps.empty() || !texts.empty() || !pressesDown.empty())
        redrawAsked = true;

    // Taps go before text, so text queued in the same frame lands in the field just tapped.
    for (auto& tap : taps) {
        GameObject* target = Input::HitTest(tap.x, tap.y);
        InputField* field = target ? EnabledComponent<InputField>(*target) : nullptr;
        if (auto* f = focused.get(); f && f != field)
            f->EndEdit();  // a tap elsewhere ends the edit
        if (!target) continue;
        // Only the first match acts: Button, then Slider, then InputField. A blocking Image
        // matches none and just absorbs the tap.
        if (auto* b = EnabledComponent<Button>(*target)) {
            b->Press();
        } else if (auto* s = EnabledComponent<Slider>(*target)) {
            if (s->interactable && GroupsAllowInteraction(*target)) {
                const auto r = target->WorldRect();
                // A track at x 100, 200 wide, tapped at 150 gives 0.25; a track without width
                // gives 0 instead of dividing by zero.
                const float t = r.w > 0 ? std::clamp((tap.x - r.x) / r.w, 0.0f, 1.0f) : 0.0f;
                s->SetFromFraction(t);
            }
        } else if (field && field->interactable && GroupsAllowInteraction(*target)) {
            field->Focus();
        }
    }

    InputField* f = focused.get();
    // A disabled or inactive field keeps the focus here but gets neither text nor keys.
    if (f && !f->isActiveAndEnabled()) f = nullptr;
    for (auto& t : texts)
        if (f) f->Type(t);
    // Text went in first, so typing and Enter in one frame submit the whole text; keys after Enter
    // no longer edit the field.
    for (Key k : keysDown) {
        if (!f) break;
        if (k == Key::Backspace) f->Backspace();
        if (k == Key::Enter) {
            f->EndEdit();
            f = nullptr;
        }
    }
}

}  // namespace tp::engine

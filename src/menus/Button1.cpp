#include "menus/Button1.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"

namespace tp {

void Button1::BindOperations(engine::OpTable<Button1>& ops) {
    ops.Bind("OnMouseDown", &Button1::OnMouseDown);
}

void Button1::OnMouseDown() {
    // The wait runs on an object of its own at the scene's root: the tapped object may be
    // hidden at once (the character choice closes on the tap), which ends its own waits.
    engine::GameObject* waiter = engine::GameObject::Create("Button1Wait");
    auto& w = waiter->AddComponent<Button1>();
    w.effectToPlay = effectToPlay;
    w.effectPos_x = effectPos_x;
    w.effectPos_y = effectPos_y;
    w.effectPos_z = effectPos_z;
    w.StartSequence(w.SpawnEffect());
}

engine::Sequence Button1::SpawnEffect() {
    co_await engine::Wait(0.4f);
    if (auto* effect = engine::SceneManager::Instantiate(effectToPlay)) {
        effect->transform.SetLocalPosition({effectPos_x, effectPos_y, effectPos_z});
        effect->transform.SetLocalRotation({});
        // An effect the UI draws (one with a rect) is centred on (x, y) of the canvas.
        effect->rect.x = effectPos_x - effect->rect.w / 2;
        effect->rect.y = effectPos_y - effect->rect.h / 2;
    }
    engine::GameObject::Destroy(&gameObject());
}

}  // namespace tp

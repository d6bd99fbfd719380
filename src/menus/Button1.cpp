#include "menus/Button1.h"

#include "platform/engine/Scene.h"

namespace tp {

void Button1::BindOperations(engine::OpTable<Button1>& ops) {
    ops.Bind("OnMouseDown", &Button1::OnMouseDown);
}

void Button1::OnMouseDown() {
    StartSequence(SpawnEffect());
}

engine::Sequence Button1::SpawnEffect() {
    co_await engine::Wait(0.4f);
    if (auto* effect = engine::SceneManager::Instantiate(effectToPlay)) {
        effect->transform.SetLocalPosition({effectPos_x, effectPos_y, effectPos_z});
        effect->transform.SetLocalRotation({});
    }
}

}  // namespace tp

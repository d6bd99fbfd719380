#include "menus/OneShotEffect.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Time.h"

namespace tp {

void OneShotEffect::Update() {
    age_ += engine::Time::deltaTime();
    bool done = true;
    for (const engine::ParticleSystem* ps :
         gameObject().GetComponentsInChildren<engine::ParticleSystem>())
        done = done && ps->isDone();
    // Done counts once the systems have begun: they start on the first frame they show.
    played_ = played_ || !done;
    if ((played_ && done) || age_ >= seconds) engine::GameObject::Destroy(&gameObject());
}

}  // namespace tp

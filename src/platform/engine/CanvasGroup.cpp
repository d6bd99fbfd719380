/*
 * Walks from an object up through its ancestors; one enabled group that is not interactable is
 * enough to refuse.
 */
#include "platform/engine/CanvasGroup.h"

#include "platform/engine/GameObject.h"

namespace tp::engine {

bool GroupsAllowInteraction(const GameObject& obj) {
    for (const GameObject* o = &obj; o; o = o->parent()) {
        for (auto* g : o->GetComponents<CanvasGroup>())
            if (g->enabled() && !g->interactable) return false;
    }
    return true;
}

}  // namespace tp::engine

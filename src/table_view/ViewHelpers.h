// Small helpers of the online table's screen objects: showing, testing and labelling objects
// that may be missing.
#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/Text.h"

namespace tp::view {

inline void SetActive(engine::GameObject* obj, bool on) {
    if (obj != nullptr) obj->SetActive(on);
}

inline bool Active(const engine::GameObject* obj) {
    return obj != nullptr && obj->activeInHierarchy();
}

// The label of a panel or bubble: the Text of its first child.
inline engine::Text* FirstChildText(engine::GameObject* obj) {
    if (obj == nullptr || obj->child(0) == nullptr) return nullptr;
    return obj->child(0)->GetComponent<engine::Text>();
}

}  // namespace tp::view

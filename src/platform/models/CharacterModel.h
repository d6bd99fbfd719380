// The 3D characters made by the program: a person on the jointed rig (engine CharacterRig),
// body, head with face and hair, hands, in one of the cloth pictures. The cloth material is
// the one a seat dresses and turns translucent when its player packs.
// Thread rule: main thread of the owning engine only.
#pragma once

#include <memory>

#include "platform/engine/Color.h"

namespace tp::engine {
class CharacterRig;
class GameObject;
struct Material;
}  // namespace tp::engine

namespace tp::models {

inline constexpr int kClothCount = 5;

struct CharacterLook {
    bool female = false;
    int cloth = 0;  // 0 to kClothCount - 1
    engine::Color skin{0.86f, 0.64f, 0.48f, 1};
    engine::Color hair{0.12f, 0.08f, 0.06f, 1};
    // The cloth material to wear (a seat's two characters share one); none: a new one in the
    // cloth picture `cloth`.
    std::shared_ptr<engine::Material> clothMaterial;
};

struct Character {
    engine::GameObject* root = nullptr;
    engine::CharacterRig* rig = nullptr;
    std::shared_ptr<engine::Material> cloth;
};

// Builds the character standing on its root's origin, facing +z, with a box collider round
// it for taps; its Animator's "State" picks the pose.
Character BuildCharacter(engine::GameObject* parent, const CharacterLook& look);

}  // namespace tp::models

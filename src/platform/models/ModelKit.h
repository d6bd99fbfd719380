// Small helpers the model builders share: a material by colour and texture, and a part (a
// child object with a mesh) at a place.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/Color.h"
#include "platform/engine/Math3d.h"

namespace tp::engine {
class GameObject;
struct Material;
struct Mesh;
}  // namespace tp::engine

namespace tp::models {

std::shared_ptr<engine::Material> Paint(engine::Color colour, const std::string& texture = {});
engine::GameObject* Part(engine::GameObject* parent, const std::string& name,
                         std::shared_ptr<const engine::Mesh> mesh,
                         std::shared_ptr<engine::Material> material, engine::Vec3 at);
// Marks every renderer under root static (furniture that never moves).
void MarkStatic(engine::GameObject* root);

}  // namespace tp::models

#include "platform/models/ModelKit.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Material.h"
#include "platform/engine/MeshRenderer.h"

namespace tp::models {

std::shared_ptr<engine::Material> Paint(engine::Color colour, const std::string& texture) {
    auto m = std::make_shared<engine::Material>();
    m->color = colour;
    m->texture = texture;
    return m;
}

engine::GameObject* Part(engine::GameObject* parent, const std::string& name,
                         std::shared_ptr<const engine::Mesh> mesh,
                         std::shared_ptr<engine::Material> material, engine::Vec3 at) {
    engine::GameObject* o = engine::GameObject::Create(name, parent);
    o->transform.SetLocalPosition(at);
    o->AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(material));
    return o;
}

void MarkStatic(engine::GameObject* root) {
    for (auto* r : root->GetComponentsInChildren<engine::MeshRenderer>(true)) r->isStatic = true;
}

}  // namespace tp::models

// Draws a mesh at its object's place with a material. Mesh and material are shared: several
// renderers can show one mesh, and a part that keeps a material (a seat's cloth) changes
// every renderer that uses it.
// Thread rule: main thread of the owning engine only.
#pragma once

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Material.h"
#include "platform/engine/Mesh.h"

namespace tp::engine {

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<const Mesh> m, std::shared_ptr<Material> mat)
        : mesh(std::move(m)), material(std::move(mat)) {}

    std::shared_ptr<const Mesh> mesh;
    std::shared_ptr<Material> material = std::make_shared<Material>();
    // Set on what does not move or change while the view holds still (the room, the table):
    // a back end may keep its picture from frame to frame and redraw only the rest.
    bool isStatic = false;
};

}  // namespace tp::engine

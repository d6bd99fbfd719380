#include "platform/models/CharacterModel.h"

#include <algorithm>

#include "platform/art/ArtIds.h"
#include "platform/engine/CharacterRig.h"
#include "platform/engine/Collider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Material.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/models/ModelKit.h"

namespace tp::models {

using engine::GameObject;
using engine::Mesh;
using engine::Vec3;

namespace {

// One set of meshes for every character: limbs are drawn from shared shapes.
struct Shapes {
    std::shared_ptr<const Mesh> pelvis = std::make_shared<Mesh>(Mesh::Box({0.32f, 0.16f, 0.2f}));
    std::shared_ptr<const Mesh> torso =
        std::make_shared<Mesh>(Mesh::Cylinder(0.15f, 0.46f, 12, 0.19f));
    std::shared_ptr<const Mesh> neck = std::make_shared<Mesh>(Mesh::Cylinder(0.05f, 0.12f, 8));
    std::shared_ptr<const Mesh> head = std::make_shared<Mesh>(Mesh::Sphere(0.11f, 8, 12));
    std::shared_ptr<const Mesh> eye = std::make_shared<Mesh>(Mesh::Sphere(0.014f, 3, 6));
    std::shared_ptr<const Mesh> upperArm =
        std::make_shared<Mesh>(Mesh::Cylinder(0.045f, 0.28f, 8, 0.055f));
    std::shared_ptr<const Mesh> foreArm =
        std::make_shared<Mesh>(Mesh::Cylinder(0.035f, 0.25f, 8, 0.042f));
    std::shared_ptr<const Mesh> hand = std::make_shared<Mesh>(Mesh::Sphere(0.045f, 4, 8));
    std::shared_ptr<const Mesh> thigh =
        std::make_shared<Mesh>(Mesh::Cylinder(0.06f, 0.43f, 8, 0.075f));
    std::shared_ptr<const Mesh> shin =
        std::make_shared<Mesh>(Mesh::Cylinder(0.045f, 0.42f, 8, 0.06f));
    std::shared_ptr<const Mesh> foot = std::make_shared<Mesh>(Mesh::Box({0.09f, 0.06f, 0.22f}));
    std::shared_ptr<const Mesh> skirt =
        std::make_shared<Mesh>(Mesh::Cylinder(0.3f, 0.36f, 16, 0.17f));
    std::shared_ptr<const Mesh> longHair = std::make_shared<Mesh>(Mesh::Box({0.24f, 0.3f, 0.08f}));
};

const Shapes& TheShapes() {
    static const Shapes shapes;
    return shapes;
}

}  // namespace

Character BuildCharacter(GameObject* parent, const CharacterLook& look) {
    const Shapes& s = TheShapes();
    Character c;
    c.root = GameObject::Create(look.female ? "Female3d" : "Male3d", parent);
    c.rig = &engine::BuildCharacterRig(*c.root, look.female ? 1.62f : 1.72f);
    c.cloth = look.clothMaterial != nullptr
                  ? look.clothMaterial
                  : Paint({1, 1, 1, 1}, art::Cloth3d(std::clamp(look.cloth, 0, kClothCount - 1)));
    auto skin = Paint(look.skin);
    auto hair = Paint(look.hair);
    auto legs = Paint(look.female ? engine::Color{0.86f, 0.64f, 0.48f, 1}
                                  : engine::Color{0.14f, 0.15f, 0.2f, 1});
    auto shoes = Paint({0.08f, 0.06f, 0.05f, 1});
    auto eyes = Paint({0.05f, 0.04f, 0.04f, 1});
    auto j = [&](const char* name) { return c.rig->joint(name); };

    Part(j("hips"), "Pelvis", s.pelvis, look.female ? c.cloth : legs, {});
    Part(j("spine"), "Torso", s.torso, c.cloth, {0, -0.04f, 0})
        ->transform.SetLocalScale({1, 1, 0.7f});
    Part(j("neck"), "Neck", s.neck, skin, {0, -0.02f, 0});
    Part(j("head"), "Head", s.head, skin, {0, 0.1f, 0})->transform.SetLocalScale({0.9f, 1.05f, 1});
    Part(j("head"), "Hair", s.head, hair, {0, 0.14f, -0.015f})
        ->transform.SetLocalScale({0.96f, 0.8f, 1.02f});
    for (float x : {-0.038f, 0.038f}) Part(j("head"), "Eye", s.eye, eyes, {x, 0.11f, 0.095f});
    if (look.female) {
        Part(j("head"), "LongHair", s.longHair, hair, {0, -0.02f, -0.08f});
        Part(j("hips"), "Skirt", s.skirt, c.cloth, {0, -0.32f, 0});
    }
    for (const char* side : {".L", ".R"}) {
        const std::string k(side);
        Part(j(("upperArm" + k).c_str()), "Sleeve", s.upperArm, c.cloth, {0, -0.28f, 0});
        Part(j(("foreArm" + k).c_str()), "Arm", s.foreArm, skin, {0, -0.25f, 0});
        Part(j(("hand" + k).c_str()), "Hand", s.hand, skin, {0, -0.03f, 0})
            ->transform.SetLocalScale({0.8f, 1.2f, 1});
        Part(j(("thigh" + k).c_str()), "Thigh", s.thigh, legs, {0, -0.43f, 0});
        Part(j(("shin" + k).c_str()), "Shin", s.shin, legs, {0, -0.42f, 0});
        Part(j(("foot" + k).c_str()), "Shoe", s.foot, shoes, {0, -0.03f, 0.05f});
    }
    auto& box = c.root->AddComponent<engine::BoxCollider>();
    box.center = {0, 0.8f, 0.1f};
    box.size = {0.7f, 1.6f, 0.8f};
    return c;
}

}  // namespace tp::models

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
    std::shared_ptr<const Mesh> pelvis = std::make_shared<Mesh>(Mesh::Cylinder(0.16f, 0.16f, 14));
    std::shared_ptr<const Mesh> belt = std::make_shared<Mesh>(Mesh::Cylinder(0.165f, 0.04f, 14));
    std::shared_ptr<const Mesh> torso =
        std::make_shared<Mesh>(Mesh::Cylinder(0.15f, 0.46f, 16, 0.19f));
    std::shared_ptr<const Mesh> shoulders = std::make_shared<Mesh>(Mesh::Sphere(0.2f, 8, 16));
    std::shared_ptr<const Mesh> neck = std::make_shared<Mesh>(Mesh::Cylinder(0.05f, 0.12f, 10));
    std::shared_ptr<const Mesh> head = std::make_shared<Mesh>(Mesh::Sphere(0.11f, 10, 16));
    std::shared_ptr<const Mesh> eye = std::make_shared<Mesh>(Mesh::Sphere(0.017f, 4, 8));
    std::shared_ptr<const Mesh> pupil = std::make_shared<Mesh>(Mesh::Sphere(0.009f, 3, 6));
    std::shared_ptr<const Mesh> brow = std::make_shared<Mesh>(Mesh::Box({0.036f, 0.008f, 0.01f}));
    std::shared_ptr<const Mesh> nose = std::make_shared<Mesh>(Mesh::Sphere(0.016f, 4, 8));
    std::shared_ptr<const Mesh> mouth = std::make_shared<Mesh>(Mesh::Box({0.042f, 0.009f, 0.01f}));
    std::shared_ptr<const Mesh> ear = std::make_shared<Mesh>(Mesh::Sphere(0.024f, 4, 8));
    std::shared_ptr<const Mesh> earring = std::make_shared<Mesh>(Mesh::Sphere(0.009f, 3, 6));
    std::shared_ptr<const Mesh> upperArm =
        std::make_shared<Mesh>(Mesh::Cylinder(0.045f, 0.28f, 10, 0.058f));
    std::shared_ptr<const Mesh> cuff = std::make_shared<Mesh>(Mesh::Cylinder(0.05f, 0.05f, 10));
    std::shared_ptr<const Mesh> foreArm =
        std::make_shared<Mesh>(Mesh::Cylinder(0.033f, 0.25f, 10, 0.042f));
    std::shared_ptr<const Mesh> hand = std::make_shared<Mesh>(Mesh::Sphere(0.045f, 6, 10));
    std::shared_ptr<const Mesh> thumb = std::make_shared<Mesh>(Mesh::Sphere(0.018f, 3, 6));
    std::shared_ptr<const Mesh> thigh =
        std::make_shared<Mesh>(Mesh::Cylinder(0.06f, 0.43f, 10, 0.078f));
    std::shared_ptr<const Mesh> shin =
        std::make_shared<Mesh>(Mesh::Cylinder(0.045f, 0.42f, 10, 0.06f));
    std::shared_ptr<const Mesh> foot = std::make_shared<Mesh>(Mesh::Sphere(0.09f, 6, 10));
    std::shared_ptr<const Mesh> skirt =
        std::make_shared<Mesh>(Mesh::Cylinder(0.3f, 0.36f, 20, 0.17f));
    std::shared_ptr<const Mesh> longHair =
        std::make_shared<Mesh>(Mesh::Cylinder(0.12f, 0.3f, 14, 0.11f));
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
    auto whites = Paint({0.95f, 0.94f, 0.9f, 1});
    auto lips = Paint(look.female ? engine::Color{0.72f, 0.22f, 0.28f, 1}
                                  : engine::Color{0.55f, 0.3f, 0.27f, 1});
    auto belt = Paint({0.1f, 0.07f, 0.05f, 1});
    auto gold = Paint({0.95f, 0.78f, 0.3f, 1});
    auto j = [&](const char* name) { return c.rig->joint(name); };
    auto scaled = [](GameObject* o, Vec3 scale) { o->transform.SetLocalScale(scale); };

    // Body: hips, belt, torso with rounded shoulders, neck.
    scaled(Part(j("hips"), "Pelvis", s.pelvis, look.female ? c.cloth : legs, {0, -0.08f, 0}),
           {1, 1, 0.68f});
    if (!look.female) scaled(Part(j("hips"), "Belt", s.belt, belt, {0, 0.06f, 0}), {1, 1, 0.7f});
    scaled(Part(j("spine"), "Torso", s.torso, c.cloth, {0, -0.04f, 0}), {1, 1, 0.7f});
    scaled(Part(j("chest"), "Shoulders", s.shoulders, c.cloth, {0, 0.15f, 0}),
           {look.female ? 0.92f : 1.05f, 0.42f, 0.66f});
    Part(j("neck"), "Neck", s.neck, skin, {0, -0.02f, 0});

    // Head and face; the face looks along +z.
    GameObject* head = j("head");
    scaled(Part(head, "Head", s.head, skin, {0, 0.1f, 0}), {0.9f, 1.05f, 1});
    for (float x : {-0.037f, 0.037f}) {
        Part(head, "Eye", s.eye, whites, {x, 0.115f, 0.086f});
        Part(head, "Pupil", s.pupil, eyes, {x, 0.115f, 0.101f});
        GameObject* b = Part(head, "Brow", s.brow, hair, {x, 0.14f, 0.096f});
        b->transform.SetLocalEulerAngles({0, 0, x < 0 ? -8.0f : 8.0f});
        scaled(Part(head, "Ear", s.ear, skin, {x < 0 ? -0.1f : 0.1f, 0.1f, 0}), {0.45f, 1, 0.8f});
        if (look.female) Part(head, "Earring", s.earring, gold, {x < 0 ? -0.1f : 0.1f, 0.07f, 0});
    }
    scaled(Part(head, "Nose", s.nose, skin, {0, 0.095f, 0.104f}), {0.8f, 1.2f, 1});
    Part(head, "Mouth", s.mouth, lips, {0, 0.058f, 0.094f});
    // Hair: a cap over the crown; long at the back for the female character.
    scaled(Part(head, "Hair", s.head, hair, {0, 0.138f, -0.014f}),
           {0.97f, look.female ? 0.82f : 0.74f, 1.03f});
    if (look.female) {
        scaled(Part(head, "LongHair", s.longHair, hair, {0, -0.16f, -0.045f}), {1, 1, 0.55f});
        Part(j("hips"), "Skirt", s.skirt, c.cloth, {0, -0.32f, 0});
    }

    // Arms with cuffs and hands, legs with rounded shoes.
    for (const char* side : {".L", ".R"}) {
        const std::string k(side);
        const float out = k == ".L" ? -1.0f : 1.0f;
        Part(j(("upperArm" + k).c_str()), "Sleeve", s.upperArm, c.cloth, {0, -0.28f, 0});
        Part(j(("foreArm" + k).c_str()), "Cuff", s.cuff, c.cloth, {0, -0.02f, 0});
        Part(j(("foreArm" + k).c_str()), "Arm", s.foreArm, skin, {0, -0.25f, 0});
        GameObject* hand = j(("hand" + k).c_str());
        scaled(Part(hand, "Hand", s.hand, skin, {0, -0.035f, 0}), {0.75f, 1.15f, 0.95f});
        Part(hand, "Thumb", s.thumb, skin, {-0.03f * out, -0.02f, 0.03f});
        Part(j(("thigh" + k).c_str()), "Thigh", s.thigh, legs, {0, -0.43f, 0});
        Part(j(("shin" + k).c_str()), "Shin", s.shin, legs, {0, -0.42f, 0});
        scaled(Part(j(("foot" + k).c_str()), "Shoe", s.foot, shoes, {0, -0.02f, 0.05f}),
               {0.55f, 0.4f, 1.3f});
    }
    auto& box = c.root->AddComponent<engine::BoxCollider>();
    box.center = {0, 0.8f, 0.1f};
    box.size = {0.7f, 1.6f, 0.8f};
    return c;
}

}  // namespace tp::models

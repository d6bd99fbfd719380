#include "platform/models/TableModel.h"

#include <cmath>
#include <memory>
#include <tuple>

#include "platform/art/ArtIds.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Material.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/models/ModelKit.h"

namespace tp::models {

using engine::GameObject;
using engine::Mesh;
using engine::Quat;
using engine::Vec3;

namespace {

// A tube of radius `tube` swept round an ellipse in the xz plane (the rail).
Mesh OvalRing(float rx, float rz, float tube, int segments, int sides) {
    Mesh m;
    const float twoPi = 2.0f * std::numbers::pi_v<float>;
    for (int i = 0; i <= segments; ++i) {
        const float a = twoPi * static_cast<float>(i) / static_cast<float>(segments);
        const Vec3 centre{rx * std::cos(a), 0, rz * std::sin(a)};
        // Outward in the plane: the ellipse's normal there.
        const Vec3 out = engine::Normalized({std::cos(a) / rx, 0, std::sin(a) / rz});
        for (int j = 0; j <= sides; ++j) {
            const float b = twoPi * static_cast<float>(j) / static_cast<float>(sides);
            const Vec3 n = out * std::cos(b) + Vec3{0, std::sin(b), 0};
            m.positions.push_back(centre + n * tube);
            m.normals.push_back(n);
            m.uvs.push_back(static_cast<float>(i) / static_cast<float>(segments) * 12.0f);
            m.uvs.push_back(static_cast<float>(j) / static_cast<float>(sides));
        }
    }
    const auto row = static_cast<uint32_t>(sides + 1);
    for (int i = 0; i < segments; ++i)
        for (int j = 0; j < sides; ++j) {
            const uint32_t a = static_cast<uint32_t>(i) * row + static_cast<uint32_t>(j);
            const uint32_t b = a + row, c = b + 1, d = a + 1;
            m.indices.insert(m.indices.end(), {a, d, c, a, c, b});
        }
    return m;
}

}  // namespace

Vec3 SeatPosition(int seat) {
    // The user's seat (4) at the front; the others from the user's left round to his right.
    const float step = 2.0f * std::numbers::pi_v<float> / kSeats;
    const float a = -std::numbers::pi_v<float> / 2 - static_cast<float>((seat + 1) % kSeats) * step;
    return {(kTableRadiusX + 0.55f) * std::cos(a), 0, (kTableRadiusZ + 0.55f) * std::sin(a)};
}

float SeatYaw(int seat) {
    return YawToCentre(SeatPosition(seat));
}

Vec3 SeatAt(float degrees) {
    const float a = degrees * engine::kDegToRad;
    return {(kTableRadiusX + 0.55f) * std::cos(a), 0, (kTableRadiusZ + 0.55f) * std::sin(a)};
}

float YawToCentre(const Vec3& p) {
    return std::atan2(-p.x, -p.z) / engine::kDegToRad;
}

GameObject* BuildTable(GameObject* parent, const std::string& feltTexture) {
    GameObject* table = GameObject::Create("Table3d", parent);
    auto felt = Paint({1, 1, 1, 1}, feltTexture);
    auto rail = Paint({0.42f, 0.16f, 0.1f, 1}, art::kTex3dLeather);
    auto wood = Paint({0.75f, 0.5f, 0.32f, 1}, art::kTex3dWood);
    auto brass = Paint({0.95f, 0.78f, 0.38f, 1});

    // The felt: an oval disc, squashed from a round one, a little below the rail's top.
    GameObject* top = Part(table, "Felt", std::make_shared<Mesh>(Mesh::Cylinder(1, 0.04f, 48)),
                           felt, {0, kTableTop - 0.04f, 0});
    top->transform.SetLocalScale({kTableRadiusX - 0.05f, 1, kTableRadiusZ - 0.05f});
    Part(table, "Rail",
         std::make_shared<Mesh>(OvalRing(kTableRadiusX, kTableRadiusZ, 0.08f, 64, 8)), rail,
         {0, kTableTop, 0});
    Part(
        table, "Trim",
        std::make_shared<Mesh>(OvalRing(kTableRadiusX - 0.1f, kTableRadiusZ - 0.1f, 0.012f, 64, 4)),
        brass, {0, kTableTop + 0.005f, 0});
    // The wooden apron under the rail, then the pedestal and its foot.
    GameObject* apron =
        Part(table, "Apron", std::make_shared<Mesh>(Mesh::Cylinder(1, 0.14f, 48, 0.96f)), wood,
             {0, kTableTop - 0.2f, 0});
    apron->transform.SetLocalScale({kTableRadiusX, 1, kTableRadiusZ});
    Part(table, "Pedestal",
         std::make_shared<Mesh>(Mesh::Cylinder(0.22f, kTableTop - 0.2f, 16, 0.14f)), wood,
         {0, 0, 0});
    GameObject* foot =
        Part(table, "Foot", std::make_shared<Mesh>(Mesh::Cylinder(0.7f, 0.06f, 24, 0.5f)), wood,
             {0, 0, 0});
    foot->transform.SetLocalScale({1.3f, 1, 0.8f});
    // The dealer's place: a card shoe at the far side.
    Part(table, "Shoe", std::make_shared<Mesh>(Mesh::Box({0.22f, 0.08f, 0.14f})),
         Paint({0.12f, 0.12f, 0.14f, 1}), {0, kTableTop + 0.04f, kTableRadiusZ - 0.35f});
    MarkStatic(table);
    return table;
}

GameObject* BuildChair(GameObject* parent) {
    GameObject* chair = GameObject::Create("Chair", parent);
    auto wood = Paint({0.55f, 0.32f, 0.2f, 1}, art::kTex3dWood);
    auto cushion = Paint({0.55f, 0.08f, 0.1f, 1}, art::kTex3dLeather);
    // The chair faces +z (towards the table once turned by its seat's yaw).
    Part(chair, "Seat", std::make_shared<Mesh>(Mesh::Box({0.5f, 0.08f, 0.48f})), cushion,
         {0, 0.47f, 0});
    // A low back: the table is watched over the shoulders of whoever sits here.
    Part(chair, "Back", std::make_shared<Mesh>(Mesh::Box({0.5f, 0.4f, 0.07f})), cushion,
         {0, 0.72f, -0.22f});
    auto leg = std::make_shared<Mesh>(Mesh::Cylinder(0.025f, 0.43f, 8));
    for (float x : {-0.21f, 0.21f})
        for (float z : {-0.2f, 0.2f}) Part(chair, "Leg", leg, wood, {x, 0, z});
    MarkStatic(chair);
    return chair;
}

GameObject* BuildRoom(GameObject* parent, float halfSize) {
    GameObject* room = GameObject::Create("Room3d", parent);
    auto floor = Paint({1, 1, 1, 1}, art::kTex3dCarpet);
    auto wall = Paint({1, 1, 1, 1}, art::kTex3dWall);
    const float side = 2 * halfSize;
    Part(room, "Floor", std::make_shared<Mesh>(Mesh::Plane(side, side, 6 * halfSize / 8)), floor,
         {0, 0, 0});
    // Walls facing in: planes stood up and turned to the centre.
    auto wallMesh = std::make_shared<Mesh>(Mesh::Plane(side, 5, halfSize / 8));
    // Along the foot of each wall a wooden wainscot under a brass rail, and lit panels above.
    auto wainscot = std::make_shared<Mesh>(Mesh::Box({side, 1.1f, 0.08f}));
    auto rail = std::make_shared<Mesh>(Mesh::Box({side, 0.06f, 0.12f}));
    auto panel = std::make_shared<Mesh>(Mesh::Box({0.7f, 1.0f, 0.04f}));
    auto wood = Paint({0.45f, 0.24f, 0.14f, 1}, art::kTex3dWood);
    auto brass = Paint({0.9f, 0.72f, 0.35f, 1});
    auto glow = Paint({0.86f, 0.66f, 0.4f, 1});
    glow->unlit = true;
    for (int i = 0; i < 4; ++i) {
        GameObject* w = Part(room, "Wall", wallMesh, wall, {});
        const float yaw = 90.0f * static_cast<float>(i);
        const Quat turn = Quat::AxisAngle({0, 1, 0}, yaw);
        w->transform.SetLocalPosition(turn.Rotate({0, 2.5f, halfSize}));
        w->transform.SetLocalRotation(turn * Quat::AxisAngle({1, 0, 0}, -90));
        for (auto [mesh, paint, y, in] :
             {std::tuple{wainscot, wood, 0.55f, 0.04f}, std::tuple{rail, brass, 1.12f, 0.06f}}) {
            GameObject* o = Part(room, "Wainscot", mesh, paint, turn.Rotate({0, y, halfSize - in}));
            o->transform.SetLocalRotation(turn);
        }
        for (float x = -halfSize + 2.5f; x < halfSize - 1.5f; x += 4.0f) {
            GameObject* o =
                Part(room, "WallLight", panel, glow, turn.Rotate({x, 2.4f, halfSize - 0.03f}));
            o->transform.SetLocalRotation(turn);
        }
    }
    // A lamp over the table, lit from within.
    auto shade = Paint({1.0f, 0.86f, 0.55f, 1});
    shade->unlit = true;
    shade->doubleSided = true;
    Part(room, "Lamp", std::make_shared<Mesh>(Mesh::Cylinder(0.5f, 0.3f, 24, 0.2f)), shade,
         {0, 2.6f, 0});
    MarkStatic(room);
    return room;
}

}  // namespace tp::models

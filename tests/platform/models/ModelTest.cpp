// The 3D table's models with no window: seat places round the table, presses on the seated
// characters cast as rays from the camera (the tap path of the 3D table), and the shared cloth
// material that a pack turns translucent.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/engine/Animator.h"
#include "platform/engine/Camera.h"
#include "platform/engine/CharacterRig.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Physics.h"
#include "platform/engine/TestHost.h"
#include "platform/models/Blink.h"
#include "platform/models/CharacterModel.h"
#include "platform/models/ModelKit.h"
#include "platform/models/TableModel.h"

namespace tp::models::test {
namespace {

using engine::GameObject;
using engine::Vec3;

// Casts each new press through the main camera, as the 3D table's tap handler does.
class PressProbe : public engine::Component {
public:
    void Update() override {
        float x = 0, y = 0;
        if (!engine::Input::GetPointerDown(&x, &y)) return;
        engine::RaycastHit hit;
        const engine::Camera* cam = engine::Camera::main();
        hits.push_back(cam && engine::Physics::Raycast(*cam, x, y, hit) ? hit.tag() : "");
    }
    std::vector<std::string> hits;
};

TEST(TableModelTest, SeatsGoRoundTheTableFacingItWithTheUserNearest) {
    for (int s = 0; s < kSeats; ++s) {
        SCOPED_TRACE(s);
        const Vec3 p = SeatPosition(s);
        // Outside the rail's oval, on the floor.
        EXPECT_GT(p.x * p.x / (kTableRadiusX * kTableRadiusX) +
                      p.z * p.z / (kTableRadiusZ * kTableRadiusZ),
                  1.2f);
        EXPECT_EQ(p.y, 0);
        // Turned by its yaw, a chair's +z points at the centre.
        const Vec3 facing = engine::Quat::AxisAngle({0, 1, 0}, SeatYaw(s)).Rotate({0, 0, 1});
        EXPECT_GT(engine::Dot(facing, engine::Normalized(-p)), 0.999f);
        for (int t = 0; t < s; ++t) EXPECT_GT(engine::Length(SeatPosition(t) - p), 1.0f);
        if (s != 4) {
            EXPECT_GT(p.z, SeatPosition(4).z);
        }
    }
    EXPECT_LT(SeatPosition(4).z, -kTableRadiusZ);
    EXPECT_NEAR(SeatPosition(4).x, 0, 1e-5f);
}

class SeatedTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuildRoom(nullptr);
        BuildTable(nullptr, "felt");
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform.SetLocalPosition({0, 2.1f, -3.3f});
        cam->transform.LookAt({0, 0.55f, 0.35f});
        camera = &cam->AddComponent<engine::Camera>();
        camera->fieldOfView = 50;
        for (int s = 0; s < 4; ++s) {
            GameObject* chair = BuildChair(nullptr);
            chair->transform.SetLocalPosition(SeatPosition(s));
            chair->transform.SetLocalEulerAngles({0, SeatYaw(s), 0});
            CharacterLook look;
            look.female = s % 2 == 1;
            look.cloth = s;
            Character c = BuildCharacter(nullptr, look);
            c.root->SetTag("pother" + std::to_string(s + 1));
            c.root->transform.SetLocalPosition(SeatPosition(s) + Vec3{0, -0.42f, 0});
            c.root->transform.SetLocalEulerAngles({0, SeatYaw(s), 0});
            c.root->GetComponent<engine::Animator>()->SetInteger(
                engine::kCharacterStateParameter, static_cast<int>(engine::CharacterState::Seated));
            characters.push_back(c);
        }
        probe = &GameObject::Create("probe")->AddComponent<PressProbe>();
        host.Step(0.05);
    }
    engine::TestHost host;
    engine::Camera* camera = nullptr;
    std::vector<Character> characters;
    PressProbe* probe = nullptr;
};

TEST_F(SeatedTableTest, APressOnASeatedCharacterHitsItsTagAndElsewhereNothing) {
    for (size_t s = 0; s < characters.size(); ++s) {
        const Vec3 chest = characters[s].rig->joint("chest")->transform.position();
        const Vec3 at = camera->WorldToScreenPoint(chest);
        engine::Input::QueuePointerDown(at.x, at.y);
        host.Step(0.05);
    }
    // The felt's middle and the sky over the room: no character.
    const Vec3 middle = camera->WorldToScreenPoint({0, kTableTop, 0});
    engine::Input::QueuePointerDown(middle.x, middle.y);
    host.Step(0.05);
    engine::Input::QueuePointerDown(640, 2);
    host.Step(0.05);
    host.Step(0.05);  // no press: nothing recorded
    EXPECT_EQ(probe->hits,
              (std::vector<std::string>{"pother1", "pother2", "pother3", "pother4", "", ""}));
}

TEST_F(SeatedTableTest, OneClothMaterialDressesTheBodyAndAPackTurnsOnlyItTranslucent) {
    Character& c = characters[1];  // the female form: skirt too
    int cloth = 0, other = 0;
    for (auto* r : c.root->GetComponentsInChildren<engine::MeshRenderer>()) {
        if (r->material == c.cloth)
            ++cloth;
        else
            ++other;
    }
    EXPECT_GE(cloth, 4);  // torso, two sleeves, skirt (and the pelvis)
    EXPECT_GT(other, 10);
    c.cloth->SetFloat("_Mode", 3);
    c.cloth->color = {1, 1, 1, 0.1f};
    for (auto* r : c.root->GetComponentsInChildren<engine::MeshRenderer>())
        EXPECT_EQ(r->material->transparent(), r->material == c.cloth);
    for (const Character& d : characters)
        if (&d != &c) {
            EXPECT_FALSE(d.cloth->transparent());
        }
}

// What is wrong with a mesh as a solid, or nothing: a triangle of no area, an edge not
// shared by exactly two triangles running it opposite ways (a hole or a flipped face), or
// its faces turned inwards (against the convention of the engine's own sphere).
std::string SolidFault(const engine::Mesh& m) {
    using Key = std::tuple<long, long, long>;
    auto key = [](const Vec3& p) {
        return Key{std::lround(p.x * 1e5f), std::lround(p.y * 1e5f), std::lround(p.z * 1e5f)};
    };
    auto volume = [](const engine::Mesh& mesh) {
        double v = 0;
        for (size_t t = 0; t < mesh.triangleCount(); ++t) {
            const Vec3 &a = mesh.positions[mesh.indices[3 * t]],
                       &b = mesh.positions[mesh.indices[3 * t + 1]],
                       &c = mesh.positions[mesh.indices[3 * t + 2]];
            v += engine::Dot(a, engine::Cross(b, c));
        }
        return v;
    };
    std::map<std::pair<Key, Key>, int> directed;
    for (size_t t = 0; t < m.triangleCount(); ++t) {
        if (!m.ValidTriangle(t)) return "an index past the vertices";
        const Vec3 p[3] = {m.positions[m.indices[3 * t]], m.positions[m.indices[3 * t + 1]],
                           m.positions[m.indices[3 * t + 2]]};
        if (engine::Length(engine::Cross(p[1] - p[0], p[2] - p[0])) < 1e-9f)
            return "a triangle of no area";
        for (int e = 0; e < 3; ++e) ++directed[{key(p[e]), key(p[(e + 1) % 3])}];
    }
    for (const auto& [edge, n] : directed) {
        const auto back = directed.find({edge.second, edge.first});
        if (n != 1 || back == directed.end() || back->second != 1)
            return "an edge not shared by two faces running it opposite ways";
    }
    const double sphere = volume(engine::Mesh::Sphere(1, 4, 8)), own = volume(m);
    if ((own > 0) != (sphere > 0)) return "faces turned inwards";
    return "";
}

TEST(CharacterMeshTest, EverySolidPartIsClosedTurnedOutwardsWithNoEmptyTriangle) {
    engine::TestHost host;
    for (bool female : {false, true}) {
        CharacterLook look;
        look.female = female;
        Character c = BuildCharacter(nullptr, look);
        std::set<const engine::Mesh*> seen;
        for (auto* r : c.root->GetComponentsInChildren<engine::MeshRenderer>()) {
            // The eyes are flat cut-outs laid on the face.
            if (r->gameObject().name() == "Eye" || !seen.insert(r->mesh.get()).second) continue;
            SCOPED_TRACE(std::string(female ? "female " : "male ") + r->gameObject().name());
            EXPECT_EQ(SolidFault(*r->mesh), "");
            EXPECT_EQ(r->mesh->normals.size(), r->mesh->positions.size());
        }
        EXPECT_GT(seen.size(), 15u);
    }
}

// Blinks are brief, come back every few seconds, and two characters side by side do not
// blink as one.
TEST(CharacterIdleTest, EyesCloseBrieflyNowAndThenEachCharacterInItsOwnRhythm) {
    engine::TestHost host;
    CharacterLook look;
    Character a = BuildCharacter(nullptr, look);
    look.female = true;
    Character b = BuildCharacter(nullptr, look);
    auto eyesOf = [](const Character& c) {
        std::vector<GameObject*> eyes;
        for (auto* r : c.root->GetComponentsInChildren<engine::MeshRenderer>())
            if (r->gameObject().name() == "Eye") eyes.push_back(&r->gameObject());
        return eyes;
    };
    const auto eyesA = eyesOf(a), eyesB = eyesOf(b);
    ASSERT_EQ(eyesA.size(), 2u);
    ASSERT_EQ(eyesB.size(), 2u);
    int closedA = 0, together = 0, blinksA = 0, longest = 0, run = 0;
    const int steps = 600;  // 12 s
    for (int i = 0; i < steps; ++i) {
        host.Step(0.02);
        const bool shutA = eyesA[0]->transform.localScale().y < 0.5f;
        const bool shutB = eyesB[0]->transform.localScale().y < 0.5f;
        EXPECT_EQ(shutA, eyesA[1]->transform.localScale().y < 0.5f);
        blinksA += shutA && run == 0;
        run = shutA ? run + 1 : 0;
        longest = std::max(longest, run);
        closedA += shutA;
        together += shutA && shutB;
    }
    EXPECT_GE(blinksA, 2);
    EXPECT_LE(longest * 0.02, 0.3);
    EXPECT_LT(closedA, steps / 10);
    EXPECT_LT(together, closedA);
}

TEST(CharacterMeshTest, LathesFollowTheirRingsAndTileTheirTextureByTheMetre) {
    const std::vector<Ring> rings = {{0.5f, 0, 0, 0},
                                     {0.4f, 0.2f, 0.1f, 0.15f, 0.02f},
                                     {0.0f, 0.3f, 0.2f, 0.2f, 0, 4},
                                     {-0.1f, 0, 0, 0}};
    const engine::Mesh m = Lathe(rings, 12);
    EXPECT_EQ(SolidFault(m), "");
    const engine::Aabb box = m.Bounds();
    EXPECT_NEAR(box.max.y, 0.5f, 1e-5f);
    EXPECT_NEAR(box.min.y, -0.1f, 1e-5f);
    EXPECT_NEAR(box.max.x, 0.3f, 1e-5f);
    EXPECT_NEAR(box.min.z, -0.2f, 1e-5f);  // the widest ring's back
    // The ring at 0.4 reaches further forward than back, about its shifted centre.
    for (size_t i = 0; i < m.positions.size(); ++i)
        if (std::fabs(m.positions[i].y - 0.4f) < 1e-5f) {
            EXPECT_LE(m.positions[i].z, 0.12f + 1e-5f);
            EXPECT_GE(m.positions[i].z, -0.13f - 1e-5f);
        }
    // Half way between two rings, RingAt is half of each.
    const Ring mid = RingAt(rings, 0.2f);
    EXPECT_NEAR(mid.rx, 0.25f, 1e-5f);
    EXPECT_NEAR(mid.square, 3.0f, 1e-5f);
    // Tiled: v by the metre down, u a whole number of repeats round the widest ring.
    const engine::Mesh tiled = Lathe(rings, 12, 4);
    float maxU = 0, maxV = 0;
    for (size_t i = 0; i < tiled.positions.size(); ++i) {
        maxU = std::max(maxU, tiled.uvs[2 * i]);
        maxV = std::max(maxV, tiled.uvs[2 * i + 1]);
    }
    EXPECT_NEAR(maxV, 0.6f * 4, 1e-4f);
    EXPECT_EQ(maxU, std::round(maxU));
    EXPECT_GE(maxU, 6.0f);  // round a ring of about 1.6 m at 4 a metre
}

}  // namespace
}  // namespace tp::models::test

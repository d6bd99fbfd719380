// The 3D table's models with no window: seat places round the table, presses on the seated
// characters cast as rays from the camera (the tap path of the 3D table), and the shared cloth
// material that a pack turns translucent.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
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
#include "platform/models/CharacterModel.h"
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

}  // namespace
}  // namespace tp::models::test

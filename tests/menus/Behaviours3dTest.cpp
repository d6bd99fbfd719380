// The small behaviours of the 3D view, stepped by the game clock: a label that faces its camera
// (and reads the right way round on screen), a model that spins about the vertical axis keeping
// its own tilt, and the state that holds a character's root still while it plays.
#include <gtest/gtest.h>

#include <cmath>

#include "menus/LookAtCam.h"
#include "menus/RootMotionOff.h"
#include "menus/Rotate.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Camera.h"
#include "platform/engine/CharacterRig.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TestHost.h"

namespace tp::testing {
namespace {

using engine::GameObject;
using engine::Quat;
using engine::Vec3;

// Directions within a thousandth of each other.
bool Along(const Vec3& got, const Vec3& want) {
    return engine::Length(got - want) < 1e-3f;
}

class Behaviours3d : public ::testing::Test {
protected:
    engine::TestHost host_;
};

TEST_F(Behaviours3d, ALabelFacesItsCameraWhereverItGoesAndReadsLeftToRight) {
    GameObject* eye = GameObject::Create("Cam");
    eye->SetTag("MainCamera");
    auto& cam = eye->AddComponent<engine::Camera>();
    GameObject* label = GameObject::Create("Label");
    label->transform.SetLocalPosition({0, 1, 10});
    label->transform.SetLocalEulerAngles({0, 70, 0});
    label->AddComponent<LookAtCam>().Cam = eye;
    // The camera in front, off to one side and above, behind the label.
    const Vec3 places[] = {{0, 1, 0}, {8, 3, 4}, {-6, 9, 12}, {2, 1, 20}};
    for (const Vec3& at : places) {
        SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y) + "," +
                     std::to_string(at.z));
        eye->transform.SetLocalPosition(at);
        eye->transform.LookAt(label->transform.position());
        host_.Step();
        const Vec3 toCam = engine::Normalized(at - label->transform.position());
        // Its back to the camera, so its front face (a picture drawn on -z) is the side seen.
        EXPECT_TRUE(Along(label->transform.forward(), toCam * -1.0f));
        // Upright, and its right hand is the screen's right: words are not mirrored.
        EXPECT_GT(label->transform.up().y, 0.0f);
        const Vec3 centre = cam.WorldToScreenPoint(label->transform.position());
        const Vec3 right = cam.WorldToScreenPoint(label->transform.TransformPoint({1, 0, 0}));
        EXPECT_GT(right.x, centre.x + 1.0f);
    }
    // With no camera it stays as it is.
    label->GetComponent<LookAtCam>()->Cam = nullptr;
    label->transform.SetLocalEulerAngles({0, 30, 0});
    host_.Step();
    EXPECT_TRUE(Along(label->transform.forward(), Quat::Euler({0, 30, 0}).Rotate({0, 0, 1})));
}

TEST_F(Behaviours3d, ASpinTurnsAHundredDegreesASecondAboutTheVerticalKeepingItsTilt) {
    GameObject* coin = GameObject::Create("Coin");
    const Quat start = Quat::Euler({90, 20, 0});  // stood on its edge, turned a little
    coin->transform.SetLocalRotation(start);
    coin->AddComponent<Rotate>();
    const Vec3 axis0 = coin->transform.up();
    // (seconds run, the angle turned since the start)
    struct Case {
        double seconds;
        float degrees;
    };
    const Case cases[] = {{0.9, 90}, {0.9, 180}, {1.8, 0}, {0.45, 45}};
    float turned = 0;
    for (const Case& c : cases) {
        host_.RunFor(c.seconds, 0.05);
        turned = std::fmod(turned + static_cast<float>(c.seconds) * 100.0f, 360.0f);
        ASSERT_NEAR(turned, c.degrees, 1e-3f);
        const Quat want = Quat::AxisAngle({0, 1, 0}, c.degrees) * start;
        EXPECT_TRUE(Along(coin->transform.forward(), want.Rotate({0, 0, 1})));
        EXPECT_TRUE(Along(coin->transform.up(), want.Rotate({0, 1, 0})));
        // The tilt from the vertical stays what it was at the start.
        EXPECT_NEAR(coin->transform.up().y, axis0.y, 1e-3f);
    }
}

// A rig whose two clips both carry the root forward: "seated" (held still by RootMotionOff)
// and "win".
class RootMotion : public Behaviours3d {
protected:
    void SetUp() override {
        root_ = GameObject::Create("Character");
        hips_ = GameObject::Create("Hips", root_);
        hips_->transform.SetLocalPosition({0, 1, 0});
        anim_ = &root_->AddComponent<engine::Animator>();
        for (auto [value, name] : {std::pair{1, "seated"}, std::pair{3, "win"}})
            anim_->AddState("State", value, engine::AnimClip{name, 2.0f, true});
        rig_ = &root_->AddComponent<engine::CharacterRig>();
        rig_->AddJoint("hips", *hips_);
        for (const char* name : {"seated", "win"})
            rig_->AddClip({name, 2.0f, true, {}, {{0, {0, 0, 0}}, {2, {0, 0, 2}}}});
        off_ = &root_->AddComponent<RootMotionOff>();
        off_->parameter = "State";
        off_->state = 1;
    }
    float Forward() const { return hips_->transform.localPosition().z; }

    GameObject* root_ = nullptr;
    GameObject* hips_ = nullptr;
    engine::Animator* anim_ = nullptr;
    engine::CharacterRig* rig_ = nullptr;
    RootMotionOff* off_ = nullptr;
};

TEST_F(RootMotion, TheRootStaysStillWhileItsStatePlaysFromItsFirstFrameAndMovesAgainAfter) {
    anim_->SetInteger("State", 3);
    host_.RunFor(1.0, 0.05);
    EXPECT_GT(Forward(), 0.5f) << "the win moves the root";
    EXPECT_TRUE(rig_->applyRootMotion);

    anim_->SetInteger("State", 1);
    host_.Step(0.05);
    EXPECT_FALSE(rig_->applyRootMotion);
    EXPECT_EQ(rig_->posed(), "seated");
    EXPECT_NEAR(Forward(), 0.0f, 1e-4f) << "the root moved in the frame the state began";
    host_.RunFor(1.0, 0.05);
    EXPECT_NEAR(Forward(), 0.0f, 1e-4f);

    // Left: root motion again, in that very frame.
    anim_->SetInteger("State", 3);
    host_.Step(0.05);
    EXPECT_TRUE(rig_->applyRootMotion);
    EXPECT_NEAR(Forward(), anim_->clipTime(), 1e-4f);
    host_.RunFor(0.5, 0.05);
    EXPECT_GT(Forward(), 0.5f);
}

TEST_F(RootMotion, AHiddenCharacterComesBackWithRootMotionOn) {
    anim_->SetInteger("State", 1);
    host_.Step(0.05);
    ASSERT_FALSE(rig_->applyRootMotion);
    root_->SetActive(false);
    EXPECT_TRUE(rig_->applyRootMotion);
    anim_->SetInteger("State", 3);
    root_->SetActive(true);
    host_.RunFor(0.5, 0.05);
    EXPECT_GT(Forward(), 0.0f);
}

}  // namespace
}  // namespace tp::testing

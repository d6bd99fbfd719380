// The 3D character choice in the menu: taps on the live characters go through the choice
// camera's ray cast (Info3d), store "F_char" and rename the menu's label at once, and do
// nothing under the switching or loading cover, beside the characters or beside the stage.
#include <gtest/gtest.h>

#include <string>

#include "MenuSceneFixture.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Input.h"
#include "profile/ProfileKeys.h"

namespace tp::testing {
namespace {

using engine::PlayerPrefs;
using engine::Vec3;

class CharacterChoice : public MenuScene {
protected:
    // Opens the choice with the 3D button and waits out the switching cover.
    void OpenChoice() {
        ASSERT_TRUE(host_.Press("Btn3DAnimation"));
        ASSERT_TRUE(Showing("SelectCharView"));
        host_.RunFor(1.0);
        ASSERT_FALSE(Showing("CharSwitchObj"));
    }
    static engine::Camera* ChoiceCamera() {
        return Obj("CharacterCamera")->GetComponent<engine::Camera>();
    }
    // Where a point of a character's chest lands on the canvas.
    static Vec3 ChestOf(const std::string& name) {
        return ChoiceCamera()->WorldToScreenPoint(
            Obj(name)->transform.TransformPoint({0, 1.1f, 0}));
    }
    // A press at a canvas point, taken in by the next frame.
    void Tap(float x, float y) {
        engine::Input::QueuePointerDown(x, y);
        host_.Step();
    }
    void TapCharacter(const std::string& name) {
        const Vec3 p = ChestOf(name);
        Tap(p.x, p.y);
    }
    static bool Marked(const std::string& mark) { return Obj(mark)->activeSelf(); }
};

TEST_F(CharacterChoice, TheCharactersStandInsideTheStageApart) {
    EnterAsGuest();
    OpenChoice();
    const engine::ScreenProjection stage = ChoiceCamera()->projection();
    EXPECT_EQ(stage.w, 690);
    for (const char* name : {"Male3d", "Female3d"}) {
        const Vec3 p = ChestOf(name);
        EXPECT_GT(p.x, stage.x) << name;
        EXPECT_LT(p.x, stage.x + stage.w) << name;
        EXPECT_GT(p.y, stage.y) << name;
        EXPECT_LT(p.y, stage.y + stage.h) << name;
    }
    EXPECT_LT(ChestOf("Male3d").x + 100, ChestOf("Female3d").x);
}

TEST_F(CharacterChoice, TappingTheFemaleStoresItAndTheLabelSaysSoAtOnce) {
    EnterAsGuest();
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kFChar), 0);
    OpenChoice();
    EXPECT_TRUE(Marked("SelectedMaleObj"));
    EXPECT_FALSE(Marked("SelectedFemaleObj"));

    TapCharacter("Female3d");
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kFChar), 1);
    EXPECT_EQ(omni::Female_Charct, 1);
    EXPECT_TRUE(Showing("CharacterText"));
    EXPECT_EQ(TextOf("CharacterName"), "Female");
    EXPECT_FALSE(Showing("SelectCharView"));
    EXPECT_TRUE(Marked("SelectedFemaleObj"));
    EXPECT_FALSE(Marked("SelectedMaleObj"));

    // And back to the male the same way.
    OpenChoice();
    TapCharacter("Male3d");
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kFChar), 0);
    EXPECT_EQ(omni::Female_Charct, 0);
    EXPECT_EQ(TextOf("CharacterName"), "Male");
    EXPECT_TRUE(Marked("SelectedMaleObj"));
    EXPECT_FALSE(Marked("SelectedFemaleObj"));
}

TEST_F(CharacterChoice, TapsUnderTheCoversDoNothing) {
    EnterAsGuest();
    // The switching cover: the choice has just opened.
    ASSERT_TRUE(host_.Press("Btn3DAnimation"));
    ASSERT_TRUE(Showing("CharSwitchObj"));
    TapCharacter("Female3d");
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kFChar), 0);
    EXPECT_EQ(omni::Female_Charct, 0);
    EXPECT_TRUE(Showing("SelectCharView"));
    EXPECT_EQ(TextOf("CharacterName"), "Male");

    // The loading cover, over a choice that is open and settled.
    host_.RunFor(1.0);
    ASSERT_FALSE(Showing("CharSwitchObj"));
    engine::ShowPanel(Obj("LodingObj"));
    TapCharacter("Female3d");
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kFChar), 0);
    EXPECT_TRUE(Showing("SelectCharView"));
    engine::HidePanel(Obj("LodingObj"));
    host_.RunFor(0.5);

    // Uncovered, the same tap chooses.
    TapCharacter("Female3d");
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kFChar), 1);
}

TEST_F(CharacterChoice, TapsThatHitNoCharacterChangeNothing) {
    EnterAsGuest();
    OpenChoice();
    const engine::ScreenProjection stage = ChoiceCamera()->projection();
    const Vec3 male = ChestOf("Male3d"), female = ChestOf("Female3d");
    // Between the two (the wall behind) and above their heads.
    for (auto [x, y] :
         {std::pair{(male.x + female.x) / 2, male.y}, std::pair{female.x, stage.y + 4}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        Tap(x, y);
        EXPECT_TRUE(Showing("SelectCharView"));
        EXPECT_EQ(PlayerPrefs::GetInt(keys::kFChar), 0);
        EXPECT_EQ(omni::Female_Charct, 0);
    }
}

TEST_F(CharacterChoice, AStoredFemaleIsMarkedAndNamedAtStart) {
    PlayerPrefs::SetInt(keys::kFChar, 1);
    PlayerPrefs::SetInt(keys::kView3D, 1);
    EnterAsGuest();
    EXPECT_EQ(omni::Female_Charct, 1);
    EXPECT_EQ(TextOf("CharacterName"), "Female");
    EXPECT_TRUE(Marked("SelectedFemaleObj"));
    EXPECT_FALSE(Marked("SelectedMaleObj"));
}

// The tapped character's Button1 spawns the sparkle over the menu's label 0.4 s later; it
// plays out and goes.
TEST_F(CharacterChoice, ATapSparklesOverTheLabelAndTheSparkleGoes) {
    EnterAsGuest();
    OpenChoice();
    TapCharacter("Female3d");
    host_.RunFor(0.3);
    EXPECT_EQ(engine::GameObject::Find("ChoiceSparkle"), nullptr);
    host_.RunFor(0.2);
    engine::GameObject* sparkle = engine::GameObject::Find("ChoiceSparkle");
    ASSERT_NE(sparkle, nullptr);
    const auto label = Obj("CharacterName")->WorldRect();
    const float cx = sparkle->rect.x + sparkle->rect.w / 2,
                cy = sparkle->rect.y + sparkle->rect.h / 2;
    EXPECT_GT(cx, label.x);
    EXPECT_LT(cx, label.x + label.w);
    EXPECT_GT(cy, label.y);
    EXPECT_LT(cy, label.y + label.h);
    host_.RunFor(2.5);
    EXPECT_EQ(engine::GameObject::Find("ChoiceSparkle"), nullptr);
}

}  // namespace
}  // namespace tp::testing

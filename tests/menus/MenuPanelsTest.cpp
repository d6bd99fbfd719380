// The menu's buttons and panels: mode buttons and their balance check, the private table
// panel, the 2D/3D view choice, invite and share for guests.
#include "MenuSceneFixture.h"
#include "levels/PrivateRoomInfo.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Slider.h"
#include "profile/ProfileKeys.h"

namespace tp::testing {
namespace {

using engine::PlayerPrefs;

// One row of the mode button test: the button to press, the two balances stored before the press,
// and the expected outcome. The mode is compared only when passes is true, so the 4 in the refused
// Muflis row is never checked.
struct ModeCase {
    const char* button;
    float guestChips;
    float tchips;
    bool passes;
    int mode;
};

TEST_F(MenuScene, ModeButtonsCheckTheBalanceInUse) {
    // The rows pin the limit from both sides: 500 chips pass and 499.99 are refused, even with
    // 1000000 in the other balance.
    const ModeCase cases[] = {
        {"PlayNowBtn", 500.0f, 0.0f, true, 1},
        {"JokerBtn", 600.0f, 0.0f, true, 2},  // only the guest balance counts for a guest
        {"MuflisBtn", 499.99f, 1000000.0f, false, 4},
        {"HukamBtn", 100000.0f, 0.0f, true, 5},
    };
    EnterAsGuest();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        PlayerPrefs::SetFloat(keys::kGuestChips, c.guestChips);
        PlayerPrefs::SetFloat(keys::kTchips, c.tchips);
        // Starting values that differ from what an accepted press leaves, so a pass must change
        // both and a refusal must leave both alone.
        omni::Game_Mode = 0;
        omni::private_GameMode = 3;
        // Counted afresh for each row, because entering as a guest and the rows before have
        // already raised the total.
        const int connects = link_->connects;
        ASSERT_TRUE(host_.Press(c.button));
        if (c.passes) {
            EXPECT_EQ(omni::Game_Mode, c.mode);
            EXPECT_EQ(omni::private_GameMode, 0);
            EXPECT_EQ(link_->connects, connects + 1) << "before the lobby the press connects";
            EXPECT_FALSE(Showing("ChipsErrorObj"));
        } else {
            EXPECT_EQ(omni::Game_Mode, 0);
            EXPECT_EQ(omni::private_GameMode, 3);
            EXPECT_EQ(link_->connects, connects);
            EXPECT_TRUE(Showing("ChipsErrorObj"));
            EXPECT_EQ(TextOf("ChipsErrorTxt"),
                      "Not have enough chips join room\nBuy more chips from store");
            // The notice must be closed here, or the next row, which expects none, would still
            // find it showing.
            ASSERT_TRUE(host_.Press("CancelErrBtn"));
            host_.RunFor(0.3);
        }
    }
}

// Each press has one reason to fail: the first comes with enough chips but no lobby, the second in
// the lobby but one chip short of 500.
TEST_F(MenuScene, PrivateButtonNeedsTheLobby) {
    EnterAsGuest();
    ASSERT_TRUE(host_.Press("PrivateBtn"));
    host_.RunFor(0.3);
    EXPECT_FALSE(Showing("PrivteInfoObj")) << "not connected: silently ignored";
    EXPECT_FALSE(Showing("ChipsErrorObj"));

    ServiceAnswers();
    PlayerPrefs::SetFloat(keys::kGuestChips, 499.0f);
    ASSERT_TRUE(host_.Press("PrivateBtn"));
    host_.RunFor(0.3);
    EXPECT_FALSE(Showing("PrivteInfoObj")) << "too few chips: silently ignored";
    EXPECT_FALSE(Showing("ChipsErrorObj"));
}

TEST_F(MenuScene, PrivatePanelSliderShowsThePositionAmounts) {
    EnterAsGuest();
    ServiceAnswers();
    ASSERT_TRUE(host_.Press("PrivateBtn"));
    host_.RunFor(0.3);
    ASSERT_TRUE(Showing("PrivteInfoObj"));
    EXPECT_EQ(TextOf("ModeText"), "Teen Patti");
    EXPECT_EQ(TextOf("UserChipsText"), "1.00L");
    EXPECT_EQ(TextOf("BootamtText"), "5");
    EXPECT_FALSE(Showing("StartPrivateBtn"));

    auto* slider = Obj("PrivateSlider")->GetComponent<engine::Slider>();
    // The fraction counts steps above the lowest position, 1, so 4 of 20 steps gives 1 + 4 = 5.
    // The boot there is 100 and the chaal limit 128 times that, 12800.
    slider->SetFromFraction(4.0f / 20.0f);  // a drag to position 5
    EXPECT_EQ(slider->value(), 5.0f);
    EXPECT_EQ(TextOf("BootamtText"), "100");
    EXPECT_EQ(TextOf("chaalLimitText"), "2.04L");  // the pot limit
    EXPECT_EQ(TextOf("bootdoubleText"), "12800");  // the chaal limit
    EXPECT_EQ(omni::p_BootAmount, 100.0f);

    slider->SetFromFraction(1.0f);  // past what 100000 chips allow (10)
    // The balance limit is checked after one frame, which gives the menu time to pull the slider
    // back from its far end to 10.
    host_.Step();
    EXPECT_EQ(slider->value(), 10.0f);
    EXPECT_EQ(TextOf("BootamtText"), "750");

    ASSERT_TRUE(host_.Press("ModeUpBtn"));
    EXPECT_EQ(TextOf("ModeText"), "Joker");
    EXPECT_EQ(omni::Game_Mode, 2);
    ASSERT_TRUE(host_.Press("ModeDownBtn"));
    // The modes wrap around: the first press down goes from Joker back to Teen Patti, the second
    // goes past the start to Hukam.
    ASSERT_TRUE(host_.Press("ModeDownBtn"));
    EXPECT_EQ(TextOf("ModeText"), "Hukam");

    ASSERT_TRUE(host_.Press("CancelPrivateBtn"));
    host_.RunFor(0.3);
    EXPECT_FALSE(Showing("PrivteInfoObj"));
}

TEST_F(MenuScene, PrivateTableStartAsksTheConnectionObject) {
    EnterAsGuest();
    ServiceAnswers();
    ASSERT_TRUE(host_.Press("PrivateBtn"));
    Obj("PrivateSlider")->GetComponent<engine::Slider>()->SetValue(3);
    ASSERT_TRUE(host_.Press("StartPrivateTableBtn"));
    EXPECT_EQ(omni::private_GameMode, 10);
    // The value handed over is the slider's position, 3, not the boot amount in chips.
    EXPECT_EQ(omni::privatTVal, 3.0f);
    host_.RunFor(0.3);
    EXPECT_FALSE(Showing("PrivteInfoObj"));
}

TEST_F(MenuScene, ViewButtonsSwitchTheViewAndTheCharacterLabel) {
    EnterAsGuest();
    // The enabled animator marks the chosen view, so one button's must be on while the other's is
    // off. The named object must have an Animator, as the pointer is used unchecked.
    auto animOn = [&](const char* name) {
        return Obj(name)->GetComponent<engine::Animator>()->enabled();
    };
    EXPECT_EQ(TextOf("ViewModeTxt"), "2D");
    EXPECT_FALSE(Showing("CharacterText"));
    EXPECT_TRUE(animOn("Btn2DAnimation"));
    EXPECT_FALSE(animOn("Btn3DAnimation"));

    ASSERT_TRUE(host_.Press("Btn3DAnimation"));
    EXPECT_EQ(TextOf("ViewModeTxt"), "3D");
    EXPECT_EQ(omni::View3D, 1);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kView3D), 1);
    EXPECT_TRUE(Showing("SelectCharView"));
    EXPECT_TRUE(animOn("Btn3DAnimation"));
    EXPECT_FALSE(animOn("Btn2DAnimation"));

    // Set directly in place of a pick in the open panel; the label is read once the panel has
    // closed.
    omni::Female_Charct = 1;
    ASSERT_TRUE(host_.Press("OffCharSelectionBtn"));
    host_.RunFor(0.3);
    EXPECT_FALSE(Showing("SelectCharView"));
    EXPECT_TRUE(Showing("CharacterText"));
    EXPECT_EQ(TextOf("CharacterName"), "Female");

    ASSERT_TRUE(host_.Press("Btn2DAnimation"));
    EXPECT_EQ(TextOf("ViewModeTxt"), "2D");
    EXPECT_EQ(omni::View3D, 0);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kView3D), 0);
    EXPECT_FALSE(Showing("CharacterText"));
}

TEST_F(MenuScene, StoredThreeDViewIsRestoredAtStart) {
    // Stored before the menu loads, since the view is restored at its start; no view button is
    // pressed here.
    PlayerPrefs::SetInt(keys::kView3D, 1);
    EnterAsGuest();
    EXPECT_EQ(TextOf("ViewModeTxt"), "3D");
    EXPECT_EQ(omni::View3D, 1);
    EXPECT_TRUE(Showing("CharacterText"));
    EXPECT_EQ(TextOf("CharacterName"), "Male");
}

TEST_F(MenuScene, InviteAndShareAskAGuestToLogInFirst) {
    EnterAsGuest();
    for (const char* button : {"InviteBtn", "ShareBtn"}) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(host_.Press(button));
        host_.RunFor(0.3);
        EXPECT_TRUE(Showing("LoginPopup"));
        // Closing the notice on each pass proves that the second button opens it by itself.
        ASSERT_TRUE(host_.Press("PopUpCancleBtn"));
        host_.RunFor(0.3);
        EXPECT_FALSE(Showing("LoginPopup"));
    }
}

}  // namespace
}  // namespace tp::testing

// The words of the main menu in the 3D view (its character line) and of the offline table at
// the user's turn and just after his bet, at 1280x720: each label stays in its box with a
// margin and off the cards (support/LabelLayout.h; the online table's in TableLayoutTest).
#include "menus/MenuSceneFixture.h"
#include "offline/OfflineTableFixture.h"
#include "platform/engine/PlayerPrefs.h"
#include "support/LabelLayout.h"

namespace tp::testing {
namespace {

using testsupport::GameFonts;

class OfflineLayout : public test::OfflineTable {};

TEST_F(OfflineLayout, EveryLabelOfTheOfflineTableStaysInItsBoxAndOffTheCards) {
    GameFonts f;
    ASSERT_TRUE(f.ok());
    Open(100000, {"4S,8H,JD", "4C,8D,JS", "2C,6D,9S", "3C,7D,QS", "5H,9C,KD"});
    for (int i = 0; i < 4; ++i) AiPlays(2, 1);  // they see and chaal: the side show is offered
    // From the start to the user's turn, every tenth of a second: the boot's chips and each
    // computer player's stake fly in clear of the cards.
    for (int step = 0; step < 400 && !Shown("BackInput_Obj"); ++step) {
        host.RunFor(0.1);
        const auto faults = testsupport::LabelLayoutFaults(f.fonts());
        ASSERT_TRUE(faults.empty())
            << host.engine().gameTime() << " s" << testsupport::FaultLines(faults);
    }
    ASSERT_TRUE(UntilUserTurn());
    ASSERT_TRUE(host.Press("See_btnObj"));
    host.RunFor(0.5);
    ASSERT_TRUE(Shown("sideShowObj"));
    ASSERT_TRUE(Shown("UserClock"));
    EXPECT_LABELS_LAID_OUT(f.fonts(), "the user's turn");

    // The user's bet through its flight (it is hidden 0.8 s after it starts).
    ASSERT_TRUE(host.Press("Chaal_btnObj"));
    for (int step = 0; step < 7; ++step) {
        host.RunFor(0.1);
        ASSERT_TRUE(Shown("UserChip"));
        EXPECT_LABELS_LAID_OUT(f.fonts(), "the user's bet " + std::to_string(step) + "/10 s in");
    }
}

TEST_F(OfflineLayout, TheTimeUpLineFitsTheStatusLine) {
    GameFonts f;
    ASSERT_TRUE(f.ok());
    Open(100000, {"4S,8H,JD", "4C,8D,JS", "2C,6D,9S"});
    AiPlays(1, 1);
    AiPlays(1, 1);
    ASSERT_TRUE(UntilUserTurn());
    host.RunFor(10.1);
    ASSERT_EQ(TextOf("MsgText"), playerOffline::TimeUpLine(10));
    EXPECT_LABELS_LAID_OUT(f.fonts(), "the time-up line");
}

class MenuLayout : public MenuScene {};

// The character line has a box of its own under the view panel, on the screen, clear of the
// panel and of the bottom edge.
TEST_F(MenuLayout, TheCharacterLineSitsInABoxOfItsOwnUnderTheViewPanel) {
    GameFonts f;
    ASSERT_TRUE(f.ok());
    EnterAsGuest();
    EXPECT_LABELS_LAID_OUT(f.fonts(), "the 2D view");
    for (int female : {0, 1}) {
        // The 3D view's button opens the character choice; closing it shows the line.
        ASSERT_TRUE(host_.Press("Btn3DAnimation"));
        omni::Female_Charct = female;
        ASSERT_TRUE(host_.Press("OffCharSelectionBtn"));
        host_.RunFor(0.3);
        ASSERT_TRUE(Showing("CharacterText"));
        ASSERT_EQ(TextOf("CharacterName"), female ? "Female" : "Male");
        auto* box = Obj("CharacterText")->GetComponent<engine::Image>();
        ASSERT_TRUE(box != nullptr && testsupport::IsBoxPicture(*box)) << "the line has no box";
        const auto line = Obj("CharacterText")->WorldRect();
        const auto panel = Obj("ViewPanel")->WorldRect();
        EXPECT_GE(line.y, panel.y + panel.h + 4) << "the line touches the view panel";
        EXPECT_LE(line.y + line.h, 720 - 18) << "the line sits at the screen's bottom edge";
        EXPECT_LABELS_LAID_OUT(f.fonts(), female ? "Female" : "Male");
    }
}

}  // namespace
}  // namespace tp::testing

// Every page of the help, as the main menu and the offline table show it at 1280x720: each
// label stays in the help's panel with a margin, is not squeezed, and lies over no card
// picture (support/LabelLayout.h).
#include "menus/MenuSceneFixture.h"
#include "offline/OfflineTableFixture.h"
#include "support/LabelLayout.h"

namespace tp::testing {
namespace {

using testsupport::GameFonts;

const char* const kTabs[] = {"HelpTabRound", "HelpTabHands", "HelpTabJoker", "HelpTabMuflis",
                             "HelpTabHukam"};

class OfflineHelpLayout : public test::OfflineTable {};

// Opened before the deal: nothing of the table's own lies under the panel's words.
TEST_F(OfflineHelpLayout, EveryPageOfTheHelpAtTheOfflineTableIsLaidOut) {
    GameFonts f;
    ASSERT_TRUE(f.ok());
    Open(100000, {"4S,8H,JD", "4C,8D,JS", "2C,6D,9S"});
    ASSERT_TRUE(host.Press("HelpBtn"));
    host.RunFor(0.4);
    for (const char* tab : kTabs) {
        ASSERT_TRUE(host.Press(tab));
        EXPECT_LABELS_LAID_OUT(f.fonts(), tab);
    }
}

class MenuHelpLayout : public MenuScene {};

TEST_F(MenuHelpLayout, EveryPageOfTheHelpFromTheMenuIsLaidOut) {
    GameFonts f;
    ASSERT_TRUE(f.ok());
    EnterAsGuest();
    ASSERT_TRUE(host_.Press("HelpBtnMenu"));
    host_.RunFor(0.4);
    for (const char* tab : kTabs) {
        ASSERT_TRUE(host_.Press(tab));
        EXPECT_LABELS_LAID_OUT(f.fonts(), tab);
    }
}

}  // namespace
}  // namespace tp::testing

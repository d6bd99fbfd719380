// The help from the main menu: its button in the top bar opens the help on the round page,
// with no word of a round going on; each variant's page is a tab away; the back key closes
// the help alone, and only the next press asks to quit.
#include "MenuSceneFixture.h"

namespace tp::testing {
namespace {

using MenuHelp = MenuScene;

TEST_F(MenuHelp, OpensFromTheMenuAndTheBackKeyClosesOnlyTheHelp) {
    EnterAsGuest();
    ASSERT_TRUE(host_.Press("HelpBtnMenu"));
    host_.RunFor(0.35);
    ASSERT_TRUE(Showing("HelpObj"));
    EXPECT_TRUE(Showing("HelpPageRound"));
    EXPECT_FALSE(Showing("HelpTableNote")) << "no round runs at the menu";
    for (const char* page : {"Hands", "Joker", "Muflis", "Hukam", "Round"}) {
        SCOPED_TRACE(page);
        ASSERT_TRUE(host_.Press(std::string("HelpTab") + page));
        EXPECT_TRUE(Showing(std::string("HelpPage") + page));
    }
    host_.PressBack();
    host_.RunFor(0.35);
    EXPECT_FALSE(Showing("HelpObj"));
    EXPECT_FALSE(Showing("QuitObj")) << "one press closes the help and nothing more";
    EXPECT_TRUE(Showing("MenuObj"));
    host_.PressBack();
    EXPECT_TRUE(Showing("QuitObj"));
}

}  // namespace
}  // namespace tp::testing

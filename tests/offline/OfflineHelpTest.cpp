// The help at the offline table: it opens from the table's help button on the round page with
// the note that the round waits, every page is a tab away, and while it is open the round
// stands still (the computer players do not play, the user's turn clock does not run down);
// it goes on from where it stood once the help closes, by its button or the back key.
#include "OfflineTableFixture.h"
#include "menus/HelpPages.h"
#include "offline/OfflineBot.h"
#include "offline/TurnAnimAi.h"
#include "platform/engine/Image.h"

namespace tp::test {
namespace {

const std::vector<std::string> kThreeSeats = {"4S,8H,JD", "4C,8D,JS", "2C,6D,9S"};

class OfflineHelp : public OfflineTable {
protected:
    HelpPages& help() { return *GameObject::Find("HelpObj")->GetComponent<HelpPages>(); }
    float userRing() {
        auto* anim = GameObject::FindWithTag("game_Play")->GetComponent<TurnAnimAi>();
        return anim->User_circularSilder->fillAmount;
    }
    // Closes the help as the case says: its button or the back key.
    void Close(bool byBackKey) {
        if (byBackKey)
            host.PressBack();
        else
            ASSERT_TRUE(host.Press("HelpCloseBtn"));
        host.RunFor(0.35);
        ASSERT_FALSE(Shown("HelpObj"));
        EXPECT_FALSE(Shown("QuitObj")) << "the back key closed the help and nothing else";
    }
};

TEST_F(OfflineHelp, OpensOnTheRoundPageWithEveryPageATabAway) {
    Open(100000, kThreeSeats);
    ASSERT_TRUE(host.Press("HelpBtn"));
    ASSERT_TRUE(Shown("HelpObj"));
    EXPECT_TRUE(Shown("HelpPageRound"));
    EXPECT_EQ(TextOf("HelpTableNote"), "The round waits while this help is open.");
    const char* pages[] = {"Round", "Hands", "Joker", "Muflis", "Hukam"};
    for (int i = 0; i < HelpPages::kPageCount; ++i) {
        SCOPED_TRACE(pages[i]);
        ASSERT_TRUE(host.Press(std::string("HelpTab") + pages[i]));
        EXPECT_EQ(help().shownPage(), i);
        for (const char* other : pages)
            EXPECT_EQ(Shown(std::string("HelpPage") + other), other == pages[i]) << other;
    }
}

// The help opened on a computer player's turn and on the user's: thirty seconds later the
// same seat still holds the turn, nothing was booked, and the user's ring stood still. Closed
// (by its button or the back key), the round goes on: the computers play on to the user, and
// the user's clock runs out and packs him.
TEST_F(OfflineHelp, TheRoundWaitsWhileTheHelpIsOpenAndGoesOnOnceItCloses) {
    for (const bool usersTurn : {false, true}) {
        for (const bool byBackKey : {false, true}) {
            SCOPED_TRACE(std::string(usersTurn ? "user's turn" : "computer's turn") +
                         (byBackKey ? ", back key" : ", close button"));
            Open(100000, kThreeSeats);  // a fresh table for each case
            AiPlays(1, 1);
            AiPlays(1, 1);
            if (usersTurn) {
                ASSERT_TRUE(UntilUserTurn());
            } else {
                host.RunFor(kFirstTurnAt + 1.0);  // into player 3's 4-second think
                ASSERT_EQ(table().maxPlayer, 2);
            }
            const int turn = table().maxPlayer;
            const long booked = table().movesBooked;
            const float ring = userRing();
            const float pot = table().bootAdd;
            ASSERT_TRUE(host.Press("HelpBtn"));
            host.RunFor(30.0);
            EXPECT_EQ(table().maxPlayer, turn);
            EXPECT_EQ(table().movesBooked, booked);
            EXPECT_FLOAT_EQ(table().bootAdd, pot);
            EXPECT_FALSE(seat().playerPack);
            if (usersTurn) {
                EXPECT_TRUE(Shown("BackInput_Obj"));
                EXPECT_FLOAT_EQ(userRing(), ring) << "the user's turn clock stood still";
            }
            Close(byBackKey);
            if (usersTurn) {
                EXPECT_TRUE(host.RunUntil([&] { return seat().playerPack; }, 15.0))
                    << "the user's clock runs on and packs him";
            } else {
                EXPECT_TRUE(UntilUserTurn(15.0)) << "the computers play on to the user";
                EXPECT_EQ(table().movesBooked, booked + 2);
            }
        }
    }
}

// The bot that plays the user's seat presses nothing behind the help, as a player cannot;
// once it closes, the bot plays its turn.
TEST_F(OfflineHelp, TheSeatsBotWaitsBehindTheHelp) {
    Open(100000, kThreeSeats);
    AiPlays(1, 1);
    AiPlays(1, 1);
    ASSERT_TRUE(UntilUserTurn());
    ASSERT_TRUE(host.Press("HelpBtn"));
    auto& bot = GameObject::Create("OfflineBot")->AddComponent<OfflineBot>(3);
    const long booked = table().movesBooked;
    host.RunFor(30.0);
    EXPECT_EQ(bot.turnsPlayed(), 0);
    EXPECT_EQ(table().movesBooked, booked);
    ASSERT_TRUE(host.Press("HelpCloseBtn"));
    EXPECT_TRUE(host.RunUntil([&] { return table().movesBooked > booked; }, 15.0));
}

}  // namespace
}  // namespace tp::test

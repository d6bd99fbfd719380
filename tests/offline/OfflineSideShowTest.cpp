// Side shows asked by the user: the answer, the exact tie, the cost, and the target that
// packed in the meantime (the round must go on).
#include "OfflineTableFixture.h"

namespace tp::test {
namespace {

struct SideShowCase {
    const char* name;
    std::string user, player2;
    int answer;  // player 2's draw: odd refuses, even accepts
    bool userPacks, player2Packs;
    // The line left after an accepted side show; {user} and {p2} stand for the two names.
    std::string line;
};

std::string Named(std::string line, const std::string& user, const std::string& p2) {
    for (auto [key, name] : {std::pair{"{user}", user}, std::pair{"{p2}", p2}})
        for (size_t at; (at = line.find(key)) != std::string::npos;)
            line.replace(at, std::string(key).size(), name);
    return line;
}

class SideShow : public OfflineTable, public ::testing::WithParamInterface<SideShowCase> {};

TEST_P(SideShow, CostsOneSeenChaalAndPacksTheWeakerHand) {
    const SideShowCase& c = GetParam();
    Open(100000, {c.user, c.player2, "2C,6D,9S"});
    AiPlays(1, 1);  // player 3 chaals blind
    AiPlays(2, 1);  // player 2 sees its weak hand and chaals
    ASSERT_TRUE(UntilUserTurn());
    EXPECT_FALSE(Shown("sideShowObj")) << "no side show before the user has seen";
    host.Press("See_btnObj");
    host.Step();
    ASSERT_TRUE(Shown("sideShowObj"));
    EXPECT_EQ(seat().sidePlyer, 2);
    const float pot = table().bootAdd;
    EXPECT_EQ(TextOf("bootAmtText"), "1500") << "seen, the user bets twice the stake";
    host.Press("sideShowObj");
    EXPECT_FLOAT_EQ(table().bootAdd, pot + 1500);
    EXPECT_FLOAT_EQ(seat().myChips, 100000 - 750 - 1500);
    EXPECT_EQ(TextOf("MsgText"), "Guest13755 want sideshow.");
    EXPECT_TRUE(Shown("mySideParticle"));
    EXPECT_FALSE(Shown("BackInput_Obj"));
    rnd->Push(c.answer);
    AiPlays(1, 1);  // the next turn, player 3's
    host.RunFor(4.1);
    if (!c.line.empty()) {
        EXPECT_EQ(TextOf("MsgText"), Named(c.line, seat().myName, ai(2)->myname));
    }
    EXPECT_EQ(seat().playerPack, c.userPacks);
    EXPECT_EQ(ai(2)->isIpack, c.player2Packs);
    EXPECT_FALSE(Shown("mySideParticle"));
    EXPECT_FALSE(table().RoundEnd);
    EXPECT_EQ(table().maxPlayer, 2) << "play goes on with player 3";
    host.RunFor(4.1);
    EXPECT_FLOAT_EQ(table().bootAdd, pot + 1500 + 750) << "player 3, still blind, bets the stake";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SideShow,
    ::testing::Values(SideShowCase{"ExactTieIsLostByTheAsker", "4S,8H,JD", "4C,8D,JS", 2, true,
                                   false, "{p2}'s High card ties {user}'s High card and stays in"},
                      SideShowCase{"StrongerAskerWins", "KS,KH,2D", "4C,8D,JS", 4, false, true,
                                   "{user}'s Pair beats {p2}'s High card"},
                      SideShowCase{"WeakerAskerLoses", "2S,5H,7D", "4C,8D,JS", 6, true, false,
                                   "{p2}'s High card beats {user}'s High card"},
                      SideShowCase{"Refused", "2S,5H,7D", "4C,8D,JS", 3, false, false, ""}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(OfflineTable, SideShowButtonHidesWhenItsTargetHasPackedSinceItWasFound) {
    Open(100000, {"4S,8H,JD", "4C,8D,JS", "2C,6D,9S", "3C,7D,TS"});  // N = 3
    AiPlays(1, 1);                                                   // player 4
    AiPlays(1, 1);                                                   // player 3
    AiPlays(2, 1);  // player 2 sees (weak) and chaals
    ASSERT_TRUE(UntilUserTurn());
    host.Press("See_btnObj");
    host.Step();
    ASSERT_TRUE(Shown("sideShowObj"));
    host.Press("Chaal_btnObj");
    AiPlays(1, 1);  // player 4
    AiPlays(1, 1);  // player 3, still blind
    AiPlays(1, 4);  // player 2 packs its weak seen hand
    ASSERT_TRUE(UntilUserTurn());
    host.Step();
    // The one before the user is now player 3, who has not seen: no side show to ask.
    EXPECT_FALSE(Shown("sideShowObj"));
    EXPECT_EQ(seat().sidePlyer, 0);
    host.Press("Chaal_btnObj");
    EXPECT_FALSE(Shown("BackInput_Obj"));
}

TEST_F(OfflineTable, SideShowAskedOfAPackedPlayerCountsAsRefusedAndPlayGoesOn) {
    Open(100000, {"4S,8H,JD", "4C,8D,JS", "2C,6D,9S", "3C,7D,TS"});
    AiPlays(1, 1);
    AiPlays(2, 4);  // player 3 packs
    AiPlays(1, 1);
    ASSERT_TRUE(UntilUserTurn());
    table().isSideShow = true;
    host.Press("Chaal_btnObj");  // booked, the turn held for the side show
    EXPECT_TRUE(table().isSideShow);
    AiPlays(1, 1);
    table().SideShow(3, 1);
    EXPECT_FALSE(table().isSideShow);
    EXPECT_EQ(table().maxPlayer, 3) << "the turn went on to player 4";
    host.RunFor(4.1);
    EXPECT_FALSE(table().RoundEnd);
}

}  // namespace
}  // namespace tp::test

// The user's seat and the table around it: stake buttons, labels, tip, sounds, the table's
// buttons and back key, the deal, the turn ring and the clean-up after a result.
#include "OfflineTableFixture.h"
#include "offline/GameController.h"
#include "offline/TurnAnimAi.h"
#include "platform/art/ArtIds.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Image.h"
#include "platform/engine/Input.h"
#include "profile/TipAnim.h"
#include "profile/TurnRing.h"

namespace tp::test {
namespace {

// Hands in seat order: the user, player 2, player 3. The user and player 2 tie on Jack high, so a
// showdown with player 3's Nine high gives two winners, and all three hands are weak enough for a
// computer player to pack once it has seen its cards.
const std::vector<std::string> kThreeSeats = {"4S,8H,JD", "4C,8D,JS", "2C,6D,9S"};

// Reads the word on the chaal button from the button's first child, so that child must carry the
// Text. The word is "Blind" before the user sees and "Chaal" after.
std::string ChaalLabel(playerOffline& s) {
    return s.Chaal_btnObj->gameObject().child(0)->GetComponent<engine::Text>()->text;
}

// Follows one stake through the turn: 10 doubles to 20, drops back to 10 and doubles again. Seeing
// then turns 20 into a price of 40, and the chaal takes those 40 chips.
TEST_F(OfflineTable, StakeDoublesOnceATurnAndTheChaalLabelFollowsTheSee) {
    Open(1500, kThreeSeats);  // boot 10, chaal limit 160
    // Queued draws go to the computer players in turn order, which starts at the highest seat.
    // This one is player 3's blind chaal, the next is player 2's, and then the user is to move
    // with the stake still at the boot.
    AiPlays(1, 1);
    AiPlays(1, 1);
    ASSERT_TRUE(UntilUserTurn());
    EXPECT_EQ(ChaalLabel(seat()), "Blind");
    EXPECT_EQ(TextOf("bootAmtText"), "10");
    EXPECT_TRUE(Shown("IncrAmtObj"));
    EXPECT_FALSE(Shown("DecrAmtObj"));
    host.Press("IncrAmtObj");
    EXPECT_FLOAT_EQ(seat().bootAmt, 20);
    EXPECT_EQ(TextOf("bootAmtText"), "20");
    // One doubling uses up the button for this turn. Only taking it back with the minus button
    // brings it up again.
    EXPECT_FALSE(Shown("IncrAmtObj"));
    host.Press("DecrAmtObj");
    EXPECT_FLOAT_EQ(seat().bootAmt, 10);
    EXPECT_TRUE(Shown("IncrAmtObj"));
    host.Press("IncrAmtObj");
    host.Press("See_btnObj");
    EXPECT_EQ(ChaalLabel(seat()), "Chaal");
    EXPECT_EQ(TextOf("bootAmtText"), "40") << "seen, the button takes twice the stake";
    EXPECT_FALSE(Shown("See_btnObj"));
    // The sprite id is the back-of-deck draw written out: rank index 9 is the Jack, since a Two is
    // 0, and suit 4 is Diamonds. Index 2 is the third card of the user's hand.
    EXPECT_EQ(seat().User_SeenCard[2]->sprite.id, "card_9_4");  // the Jack of Diamonds
    EXPECT_EQ(TextOf("MsgText"), "Guest13755 see cards");
    host.Press("Chaal_btnObj");
    EXPECT_FLOAT_EQ(seat().myChips, 1500 - 10 - 40);
    EXPECT_EQ(TextOf("ChipsText"), "$ 1450");
    // The stake passed on is the blind one. The user paid 40 as a seen player, which is twice 20,
    // so player 2 has to match 20 and not 40.
    EXPECT_FLOAT_EQ(ai(2)->boot_amount, 20) << "a seen 40 on the doubled stake raises it to 20";
    EXPECT_TRUE(omni::AiWonLose);
    // The value kept here is the balance from before the boot, 1500, not the 1490 left after it,
    // so the boot counts in the round's win or loss.
    EXPECT_FLOAT_EQ(omni::AichipsWL, 1500);
    // Called directly to check that the reset for a new round also turns the label back, without
    // playing the round to its end.
    seat().StartAgainPlayer();
    EXPECT_EQ(ChaalLabel(seat()), "Blind");
}

// The boot makes 3 * 750 = 2250 and player 3's blind chaal of 750 brings the pot to its limit of
// 3000. That forces the showdown before the user has a turn, and the trail of Aces wins.
TEST_F(OfflineTable, WinnerIsPaidAndCountsALevelWin) {
    PlayerPrefs::SetInt("LevelUp", 5);
    Open(100000, {"AS,AH,AD", "4C,8D,JS", "2C,6D,9S"}, 3000);
    AiPlays(1, 1);
    ASSERT_TRUE(UntilDecided(20));
    EXPECT_FLOAT_EQ(seat().myChips, 100000 - 750 + 3000);
    // 100000 - 750 + 3000 = 102250 chips. L stands for 100000, so the label shows 1.0225 cut to
    // two decimals.
    EXPECT_EQ(TextOf("ChipsText"), "1.02L");
    EXPECT_EQ(TextOf("MsgText"), "Guest13755 Won with a Trail.");
    EXPECT_EQ(PlayerPrefs::GetInt("LevelUp"), 6);
    EXPECT_EQ(seat().roundsWon, 1);
}

TEST_F(OfflineTable, TipPaysTheBootToTheDealerWithAMessage) {
    Open(100000, kThreeSeats);
    // Eight seconds in, the boot has been collected (it goes at about 7 s), so the balance read
    // next already lacks it and the tip is the only change left to measure.
    host.RunFor(8);
    const float before = seat().myChips;
    // The press draws the dealer's line from the script, so the draw must be queued before the
    // button is pressed. Draw 4 is checked here and therefore left out of the table below.
    rnd->Push(4);
    host.Press("TipBtn");
    EXPECT_FLOAT_EQ(seat().myChips, before - 750);
    EXPECT_FLOAT_EQ(cashStored(), before - 750);
    EXPECT_TRUE(Shown("TipToGirlObj"));
    EXPECT_EQ(TextOf("TipToGirlText"), "Guest13755 Smart boy?");
    EXPECT_EQ(TextOf("TipAmount"), "750");
    host.RunFor(4.1);
    EXPECT_FALSE(Shown("TipToGirlObj"));
    EXPECT_FLOAT_EQ(seat().myChips, before - 750) << "one tip, paid once";
    // Every draw says its line; those past 6 thank again.
    const std::pair<int, const char*> lines[] = {
        {0, "i wish you win"},   {1, "Thanks!!!"},       {2, "Best of Luck!"},
        {3, "I will Help you!"}, {5, "Morvik Help you"}, {6, "You are good"},
        {7, "Thanks!!!"},        {8, "Thanks!!!"},       {9, "Thanks!!!"}};
    for (const auto& [draw, line] : lines) {
        rnd->Push(draw);
        host.Press("TipBtn");
        EXPECT_EQ(TextOf("TipToGirlText"), std::string("Guest13755 ") + line) << draw;
    }
}

// The chip leaves the user's cards with the chips sound, reaches the dealer and is gone once
// its flight has ended, long before the dealer's bubble.
TEST_F(OfflineTable, TheTipChipFliesToTheDealerAndIsGoneAfterItsFlight) {
    for (int soundVal : {0, 1}) {
        SCOPED_TRACE(soundVal);
        PlayerPrefs::SetInt("SoundVal", soundVal);
        Open(100000, kThreeSeats);
        host.RunFor(8);
        // Empties the log of what the boot and the table's start played. Other objects may still
        // sound during the flight, which is why the plays are also filtered by object name below.
        engine::AudioLog::Clear();
        rnd->Push(1);
        host.Press("TipBtn");
        auto* anim = GameObject::Find("TipObj")->GetComponent<engine::Animator>();
        host.RunFor(0.1);
        // The pose is an offset from the chip's resting place at the dealer, so a large positive
        // dy means far below it and the value shrinks towards 0 as the chip rises.
        const engine::AnimPose early = anim->pose();
        EXPECT_GT(early.dy, 300.0f) << "it starts down at the user's cards";
        EXPECT_LT(early.dx, -30.0f);
        host.RunFor(0.4);
        const engine::AnimPose mid = anim->pose();
        EXPECT_GT(mid.dy, 0.0f);
        EXPECT_LT(mid.dy, early.dy) << "on its way up to the dealer";
        std::vector<engine::AudioPlay> plays;
        for (const auto& p : engine::AudioLog::Plays())
            if (p.objectName == "TipObj") plays.push_back(p);
        if (soundVal == 0) {
            ASSERT_EQ(plays.size(), 1u);
            EXPECT_EQ(plays[0].clip, art::kSoundChips);
            EXPECT_FLOAT_EQ(plays[0].volume, 0.7f);
        } else {
            EXPECT_TRUE(plays.empty());
        }
        // 0.1 + 0.4 = 0.5 s of the flight have already run, so they are taken off the total. The
        // extra 0.05 s carries the clock just past the end.
        host.RunFor(TipAnim::kFlightSeconds + TipAnim::kRestSeconds - 0.5 + 0.05);
        EXPECT_FALSE(Shown("TipObj")) << "the chip ends with its flight";
        EXPECT_TRUE(Shown("TipToGirlObj")) << "the bubble keeps its own four seconds";
        EXPECT_EQ(anim->GetInteger("Tip"), 0);
    }
}

TEST_F(OfflineTable, ATipWithoutMoreChipsThanTheBootDoesNothing) {
    Open(100000, kThreeSeats);
    host.RunFor(8);
    seat().myChips = 750;  // exactly the boot: a tip needs more
    // The seat and the store each hold the balance, so both are set; otherwise the two checks
    // below would not start from the same 750.
    PlayerPrefs::SetFloat("AiCash", 750);
    host.Press("TipBtn");
    host.RunFor(0.3);
    EXPECT_FLOAT_EQ(seat().myChips, 750);
    EXPECT_FLOAT_EQ(cashStored(), 750);
    EXPECT_FALSE(Shown("TipObj"));
    EXPECT_FALSE(Shown("TipToGirlObj"));
}

// The first bubble is due to close at 4 s and the second, opened at 3 s, at 7 s. The checks fall
// at 5 s, where only a leftover first timer could have closed it, and at 7.1 s.
TEST_F(OfflineTable, ASecondTipKeepsItsBubbleForItsOwnFourSeconds) {
    Open(100000, kThreeSeats);
    host.RunFor(8);
    rnd->Push(4);
    host.Press("TipBtn");
    host.RunFor(3.0);
    rnd->Push(2);
    host.Press("TipBtn");
    EXPECT_TRUE(Shown("TipObj")) << "the second tip flies its own chip";
    host.RunFor(2.0);
    EXPECT_TRUE(Shown("TipToGirlObj"))
        << "the first tip's timer must not cut the second bubble short";
    EXPECT_EQ(TextOf("TipToGirlText"), "Guest13755 Best of Luck!");
    EXPECT_FALSE(Shown("TipObj"));
    host.RunFor(2.1);
    EXPECT_FALSE(Shown("TipToGirlObj"));
}

TEST_F(OfflineTable, SoundsPlayOnlyWhileSoundIsOnAndAtSevenTenths) {
    for (int soundVal : {1, 0}) {
        SCOPED_TRACE(soundVal);
        PlayerPrefs::SetInt("SoundVal", soundVal);
        // Cleared before the table opens, so the silent run covers the start of the table as well
        // as the moves.
        engine::AudioLog::Clear();
        Open(100000, kThreeSeats);
        AiPlays(1, 1);
        // Player 3 has chaalled blind; player 2 now sees its weak hand and packs. With the user's
        // own see and pack below, the log should hold a card, a pack and a turn sound.
        AiPlays(2, 4);  // a pack
        ASSERT_TRUE(UntilUserTurn());
        host.Press("See_btnObj");
        host.Press("Pack_btnObj");
        host.RunFor(2);
        const auto& plays = engine::AudioLog::Plays();
        if (soundVal == 1) {
            EXPECT_TRUE(plays.empty());
        } else {
            ASSERT_FALSE(plays.empty());
            for (const auto& p : plays) EXPECT_FLOAT_EQ(p.volume, 0.7f) << p.clip;
            auto played = [&](const char* id) {
                return std::any_of(plays.begin(), plays.end(),
                                   [&](const auto& p) { return p.clip == id; });
            };
            EXPECT_TRUE(played("card"));
            EXPECT_TRUE(played("pack"));
            EXPECT_TRUE(played("turn"));
        }
    }
}

TEST_F(OfflineTable, HelpPanelAnimatesInAndOut) {
    Open(100000, kThreeSeats);
    host.Press("HelpBtn");
    ASSERT_TRUE(Shown("HelpObj"));
    auto* anim = GameObject::Find("HelpContent")->GetComponent<engine::Animator>();
    EXPECT_EQ(anim->GetInteger("HelpAnim"), 1);
    host.Press("HelpCloseBtn");
    // The animator is told to close at once, but the panel stays active for a moment so that the
    // closing movement can be seen: still up at 0.2 s, gone by 0.35 s.
    EXPECT_EQ(anim->GetInteger("HelpAnim"), 0);
    host.RunFor(0.2);
    EXPECT_TRUE(Shown("HelpObj"));
    host.RunFor(0.15);
    EXPECT_FALSE(Shown("HelpObj"));
}

TEST_F(OfflineTable, HelpOpenedAgainWhileItHidesStaysOpen) {
    Open(100000, kThreeSeats);
    host.Press("HelpBtn");
    host.Press("HelpCloseBtn");
    host.RunFor(0.1);
    host.Press("HelpBtn");
    // The first close would hide the panel within about 0.35 s of its press. Waiting a full second
    // gets well past that point, so a hide that was still pending would show up here.
    host.RunFor(1.0);
    EXPECT_TRUE(Shown("HelpObj")) << "the earlier close must not hide the reopened panel";
    EXPECT_EQ(
        GameObject::Find("HelpContent")->GetComponent<engine::Animator>()->GetInteger("HelpAnim"),
        1);
    host.Press("HelpCloseBtn");
    host.RunFor(0.35);
    EXPECT_FALSE(Shown("HelpObj"));
}

TEST_F(OfflineTable, TableInformationShowsTheLevelAndCloses) {
    Open(100000, kThreeSeats);
    // The panel comes up by itself within the first 1.1 s. The values belong to the level that
    // 100000 chips lead to, with its boot of 750.
    host.RunFor(1.1);
    ASSERT_TRUE(Shown("TableInfoObj"));
    EXPECT_EQ(TextOf("InfoValue0"), "$ 750");
    EXPECT_EQ(TextOf("InfoValue1"), "$ 6000");
    EXPECT_EQ(TextOf("InfoValue2"), "$ 1.00L");
    host.Press("InfoBackBtn");
    EXPECT_FALSE(Shown("TableInfoObj"));
    host.Press("TableInfo");
    EXPECT_TRUE(Shown("TableInfoObj"));
}

TEST_F(OfflineTable, BackKeyAsksBeforeQuitting) {
    Open(100000, kThreeSeats);
    std::vector<int> ads;
    // The vector is declared before the subscription, so it outlives it while the callback writes
    // into it. A back key that opens the quit dialog reports kind 5.
    auto sub = GameController::OnShowAdsCall.Subscribe([&](int kind) { ads.push_back(kind); });
    host.PressBack();
    EXPECT_TRUE(Shown("QuitObj"));
    host.PressBack();
    EXPECT_EQ(ads, std::vector<int>{5}) << "a second back key with the panel up asks nothing";
    host.Press("NoQuit");
    EXPECT_FALSE(Shown("QuitObj"));
    host.PressBack();
    host.Press("YesQuit");
    // The menu scene loads on the next frame, so one step is needed before its marker can be
    // found. Leaving this way keeps isFromAi false, unlike leaving by the Home button.
    host.Step();
    EXPECT_TRUE(Shown("MenuMarker"));
    EXPECT_FALSE(omni::isFromAi);
}

// "How to Play" opened over the table information: the back key closes the help, then the
// information, and only then asks to leave; the quit dialog never opens over a panel.
TEST_F(OfflineTable, BackKeyClosesThePanelsInFrontBeforeAskingToQuit) {
    Open(100000, kThreeSeats);
    host.RunFor(1.1);
    ASSERT_TRUE(Shown("TableInfoObj"));
    ASSERT_TRUE(host.Press("HelpBtn"));
    host.PressBack();
    // The help goes through its delayed hide, so it needs this wait; the table information closes
    // at once and is checked right after its back key.
    host.RunFor(0.35);
    EXPECT_FALSE(Shown("HelpObj"));
    EXPECT_TRUE(Shown("TableInfoObj"));
    EXPECT_FALSE(Shown("QuitObj"));
    host.PressBack();
    EXPECT_FALSE(Shown("TableInfoObj"));
    EXPECT_FALSE(Shown("QuitObj"));
    host.PressBack();
    EXPECT_TRUE(Shown("QuitObj"));
}

TEST_F(OfflineTable, HomeMidRoundAsksThenGoesBackToTheMenuWithTheBalanceKept) {
    Open(100000, kThreeSeats);
    std::vector<int> ads;
    auto sub = GameController::OnShowAdsCall.Subscribe([&](int kind) { ads.push_back(kind); });
    host.RunFor(8);  // the boot is paid: leaving forfeits it, so the table asks first
    ASSERT_TRUE(host.Press("HomeBtn"));
    EXPECT_FALSE(omni::isFromAi);
    ASSERT_TRUE(Shown("QuitObj"));
    EXPECT_EQ(TextOf("QuitText"),
              "Do you want to leave the table?\nYour chips in this pot are lost.");
    host.Press("NoQuit");
    EXPECT_FALSE(Shown("QuitObj"));
    EXPECT_FALSE(Shown("MenuMarker"));
    ASSERT_TRUE(host.Press("HomeBtn"));
    ASSERT_TRUE(host.Press("YesQuit"));
    EXPECT_TRUE(omni::isFromAi);
    EXPECT_TRUE(Shown("LoadingAiObj"));
    // One call of kind 1 for the whole exchange: the two presses that only opened the dialog, and
    // the refusal, reported nothing.
    EXPECT_EQ(ads, std::vector<int>{1});
    host.Step();
    EXPECT_TRUE(Shown("MenuMarker"));
    EXPECT_FLOAT_EQ(cashStored(), 100000 - 750);
    EXPECT_TRUE(omni::AiWonLose) << "the boot lost before any turn gets no line at the menu";
}

TEST_F(OfflineTable, OnTheWayHomeNeitherTheBackKeyNorASecondPressAsksForAnything) {
    Open(100000, kThreeSeats);
    std::vector<int> ads;
    auto sub = GameController::OnShowAdsCall.Subscribe([&](int kind) { ads.push_back(kind); });
    // No time has run since the table opened, so no boot is paid and Home leaves without asking.
    // The second press and the back key arrive while the menu is still waiting to load.
    ASSERT_TRUE(host.Press("HomeBtn"));
    host.Press("HomeBtn");
    host.PressBack();  // the frame that loads the menu
    EXPECT_TRUE(Shown("MenuMarker"));
    EXPECT_EQ(ads, std::vector<int>{1})
        << "one interstitial, and no campaign ad for a back key on the way out";
}

// The user's ten seconds: the ring full and green, amber from five seconds left, red from
// two and a half; the seconds left beside it; a tick as each of the last three seconds
// begins, only while the sound is on; the ring and the ticks stop with a move.
struct RingCase {
    const char* name;
    // 0 is sound on and 1 is sound off.
    int soundVal;
    double chaalAt;  // seconds into the turn; 0: no move
    // Seconds into the turn. The ticks fall with 3, 2 and 1 seconds left, so at 7, 8 and 9; a
    // chaal at 7.5 leaves only the first.
    std::vector<double> ticksAt;
};

class OfflineTurnRing : public OfflineTable, public ::testing::WithParamInterface<RingCase> {};

TEST_P(OfflineTurnRing, ShowsTheTimeLeftAndTicksInTheLastSeconds) {
    const RingCase& c = GetParam();
    PlayerPrefs::SetInt("SoundVal", c.soundVal);
    Open(100000, kThreeSeats);
    AiPlays(1, 1);
    AiPlays(1, 1);
    ASSERT_TRUE(UntilUserTurn());
    const double start = host.engine().gameTime();
    auto* ring = GameObject::Find("UserRing")->GetComponent<engine::Image>();
    // Moves to a moment counted from the start of the turn rather than by a step from the last
    // one, so small overshoots of the frames do not add up.
    auto at = [&](double t) { host.RunFor(start + t - host.engine().gameTime()); };
    EXPECT_NEAR(ring->fillAmount, 1.0f, 0.01f);
    EXPECT_EQ(ring->color, turn_ring::kGreen);
    EXPECT_EQ(TextOf("UserClockTxt"), "10s");

    at(2.0);
    EXPECT_EQ(ring->color, turn_ring::kGreen);
    EXPECT_EQ(TextOf("UserClockTxt"), "8s");
    at(6.0);
    EXPECT_EQ(ring->color, turn_ring::kAmber);
    EXPECT_EQ(TextOf("UserClockTxt"), "4s");
    const engine::Color clockWords =
        GameObject::Find("UserClockTxt")->GetComponent<engine::Text>()->color;
    EXPECT_EQ(clockWords, (engine::Color{1.0f, 0.65f, 0.0f, 1.0f})) << "the ring's colour, opaque";
    if (c.chaalAt > 0) {
        at(c.chaalAt);
        ASSERT_TRUE(host.Press("Chaal_btnObj"));
        EXPECT_FALSE(Shown("UserClock")) << "a move stops the clock";
    } else {
        at(8.5);
        EXPECT_EQ(ring->color, turn_ring::kRed);
        // The seconds are rounded up: at 8.5 s there are 1.5 s left and the clock reads 2.
        EXPECT_EQ(TextOf("UserClockTxt"), "2s");
    }
    // Past the ten seconds: a user who made no move has been packed by now, and one who chaalled
    // has not, which the playerPack check below tells apart.
    at(10.2);
    EXPECT_FALSE(Shown("UserClock"));
    EXPECT_FLOAT_EQ(ring->fillAmount, 0.0f);
    EXPECT_EQ(seat().playerPack, c.chaalAt == 0);

    std::vector<double> ticks;
    for (const auto& p : engine::AudioLog::Plays())
        if (p.clip == art::kSoundClockTick) {
            ticks.push_back(p.time - start);
            EXPECT_FLOAT_EQ(p.volume, 0.7f);
        }
    ASSERT_EQ(ticks.size(), c.ticksAt.size());
    for (size_t i = 0; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i], c.ticksAt[i], 0.06) << i;
}

INSTANTIATE_TEST_SUITE_P(Turns, OfflineTurnRing,
                         ::testing::Values(RingCase{"NoMoveSoundOn", 0, 0, {7.0, 8.0, 9.0}},
                                           RingCase{"NoMoveSoundOff", 1, 0, {}},
                                           RingCase{"ChaalAfterTheFirstTick", 0, 7.5, {7.0}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(OfflineTable, SeveralResultsCleanTheTableOnce) {
    Open(100000, kThreeSeats, 3000);
    AiPlays(1, 1);  // the pot limit at once: a split result, two winners
    ASSERT_TRUE(UntilDecided(20));
    auto* anim = GameObject::FindWithTag("game_Play")->GetComponent<TurnAnimAi>();
    // The decided round has already started the clean-up, and the flag marks it as running. The
    // extra call below stands for a second winner's result and must not start another one.
    EXPECT_TRUE(anim->OneCall);
    anim->OffAllAnim();
    // The table is cleared 5 s after the result. The flag must then be down again, or the next
    // round's clean-up would be refused.
    host.RunFor(5.1);
    EXPECT_FALSE(anim->OneCall);
    EXPECT_FALSE(Shown("UserCard0"));
    EXPECT_EQ(anim->userCardSeen[0]->sprite.id, "card_back");
    EXPECT_EQ(TextOf("AiChip0Amount"), "");
}

TEST_F(OfflineTable, DealTurnsUpOneBackPerPassForEverySeatInTheRound) {
    Open(100000, kThreeSeats);  // two computer players: positions 0 and 1
    auto* anim = GameObject::FindWithTag("game_Play")->GetComponent<TurnAnimAi>();
    host.RunFor(8.6);  // "Shuffling  Cards": the first pass
    EXPECT_TRUE(Shown("Back0_0"));
    EXPECT_FALSE(Shown("Back0_1"));
    EXPECT_TRUE(Shown("UserCard0"));
    EXPECT_FALSE(Shown("UserCard1"));
    // The passes start 1.8 s apart, so the third begins 3.6 s into the deal. At 12.3 s it has just
    // begun and all three backs are up.
    host.RunFor(3.7);
    for (int p = 0; p < 4; ++p)
        for (size_t c = 3; c < 6; ++c)
            EXPECT_EQ(anim->OtherCards(p)[c]->activeSelf(), p < 2) << p << " " << c;
    EXPECT_TRUE(Shown("UserCard2"));
    EXPECT_EQ(seat().User_SeenCard[2]->sprite.id, "card_back") << "face down until the user sees";
    host.RunFor(1.7);  // the third pass's 1.8 s are over: the deck goes
    EXPECT_FALSE(Shown("Deck"));
    // The flyers outlast the deck by a short while: still there at 14.0 s, gone half a second
    // later.
    EXPECT_TRUE(Shown("DealFlyer0"));
    host.RunFor(0.5);
    EXPECT_FALSE(Shown("DealFlyer0"));
    EXPECT_FALSE(Shown("UserDealFlyer"));
}

// The status line tells of the shuffle while the cards fly and says nothing once they lie.
TEST_F(OfflineTable, ShufflingCardsShowsUntilTheLastCardLands) {
    Open(100000, kThreeSeats);
    ASSERT_TRUE(host.RunUntil([&] { return TextOf("MsgText") == "Shuffling  Cards"; }, 10));
    const double dealAt = host.engine().gameTime();
    // The user's flyer carries the last card of a pass, so the end of its animation in the third
    // pass is the end of the deal.
    auto* lastCard = GameObject::Find("UserDealFlyer")->GetComponent<engine::Animator>();
    // The third pass leaves the dealer 3.6 s into the deal.
    host.RunFor(3.6 + 0.2);
    EXPECT_TRUE(Shown("UserCard2"));
    EXPECT_LT(lastCard->normalizedTime(), 1.0f) << "the last card is still on its way";
    EXPECT_TRUE(Shown("MsgTextObj"));
    ASSERT_TRUE(host.RunUntil([&] { return lastCard->normalizedTime() >= 1.0f; }, 1));
    // The line is taken down on a frame after the animation has reached its end, so one more step
    // is given before looking.
    host.Step();
    EXPECT_FALSE(Shown("MsgTextObj"))
        << "the cards are down " << host.engine().gameTime() - dealAt << " s into the deal";
    EXPECT_FALSE(Shown("See_btnObj")) << "the round starts at its own time";
    ASSERT_TRUE(host.RunUntil([&] { return Shown("See_btnObj"); }, 2));
    EXPECT_FALSE(Shown("MsgTextObj"));
}

}  // namespace
}  // namespace tp::test

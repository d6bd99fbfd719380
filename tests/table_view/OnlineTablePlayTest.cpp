// Two people at one online table, end to end: each game client runs the real "OnlineGameScene"
// on its own thread with its own net::Client, against a real relay and a real web page for the
// internet check. Everything is done by tapping the scene's buttons by name: the guest entry,
// quick play, the action panel, the table menu (stand up, sit, leave).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "OnlineGame.h"
#include "online/ControleTurn.h"
#include "online/OnlineBot.h"
#include "online/Player.h"
#include "online/PlayerData.h"
#include "platform/art/ArtIds.h"
#include "platform/engine/Animator.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MenuPanel.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"
#include "platform/engine/TestHost.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "platform/net/Client.h"
#include "platform/sdl/Window.h"
#include "profile/AmountText.h"
#include "profile/Profile.h"
#include "profile/TipAnim.h"
#include "profile/TurnRing.h"
#include "profile/omni.h"
#include "scenes/SceneRegistry.h"
#include "support/RoundHarness.h"
#include "support/SteppedClock.h"
#include "support/ThreadTasks.h"
#include "table_view/AnimScript.h"
#include "table_view/TurnAnim.h"

namespace tp::testing {
namespace {

using engine::GameObject;
using Clock = std::chrono::steady_clock;

// The game of the two whose action panel opens first, or nullptr. Both step one clock and a
// turn lasts many frames, so asking each in turn (a frame a question) cannot miss it.
Game* FirstWithControls(Game& a, Game& b) {
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < deadline) {
        if (a.Run([] { return Game::Shown("BackImgObj"); })) return &a;
        if (b.Run([] { return Game::Shown("BackImgObj"); })) return &b;
    }
    return nullptr;
}

// The relay and the internet check page come from the online rounds' fixture.
class OnlineTablePlay : public rounds::RoundTest {
protected:
    void TearDown() override {
        a_.reset();
        b_.reset();
        bots_.clear();
        RoundTest::TearDown();
    }
    std::unique_ptr<Game> NewGame(GameOptions options = {}) {
        return std::make_unique<Game>(ports_.relay, ports_.web, clock_, ++seeds_, options);
    }

    std::unique_ptr<Game> a_, b_;
    std::vector<std::unique_ptr<Game>> bots_;
    uint64_t seeds_ = 0;
};

TEST_F(OnlineTablePlay, TwoGuestsSeeEachOtherPlayWithTheButtonsStandSitLeaveAndSwitch) {
    a_ = NewGame();
    ASSERT_TRUE(a_->EnterTable()) << "the first guest found no table";
    b_ = NewGame();
    ASSERT_TRUE(b_->EnterTable()) << "the second guest found no table";
    const std::string nickA = a_->Run([] { return Game::Nick(); });
    const std::string nickB = b_->Run([] { return Game::Nick(); });
    // Each one's balance as he first sat down: the menu's won/lost line counts from there.
    const auto mark = [] { return omni::WLchips; };
    const float startA = a_->Run(mark);
    const float startB = b_->Run(mark);
    ASSERT_GT(startA, 0.0f);

    // Each sees the other in a seat with his name; the numbering puts them opposite ways.
    ASSERT_TRUE(a_->WaitFor([&] { return Game::SeatShowing(nickB) >= 0; }))
        << "A never showed B: " << a_->Run([] { return Game::Describe(); });
    ASSERT_TRUE(b_->WaitFor([&] { return Game::SeatShowing(nickA) >= 0; })) << "B never showed A";
    const int seatOfB = a_->Run([&] { return Game::SeatShowing(nickB); });

    // A taps B's picture: the player card opens with B's name, and closes again.
    ASSERT_TRUE(a_->Run([&] { return a_->Press("otherImages" + std::to_string(seatOfB)); }));
    EXPECT_TRUE(a_->WaitFor([&] {
        return Game::Shown("PInfoPopUp") && Game::TextOf("PInfoName") == nickB;
    })) << "no card for B: '"
        << a_->Run([] { return Game::TextOf("PInfoName"); }) << "'";
    ASSERT_TRUE(a_->Run([&] { return a_->Press("PInfoCloseBtn"); }));
    EXPECT_FALSE(a_->Run([] { return Game::Shown("PInfoPopUp"); }));

    // The deal: the other's status reads "Blind" and the pot holds both boots.
    ASSERT_TRUE(a_->WaitFor(
        [&] { return Game::View()->OtherStatus[static_cast<size_t>(seatOfB)]->text == "Blind"; },
        60))
        << "no deal reached A's screen";
    const float boot = a_->Run([] { return omni::BootAmount; });
    const auto pot = [](float chips) {
        return [chips] { return Game::TextOf("TableChipsText") == PlainNumberText(chips); };
    };
    ASSERT_TRUE(a_->WaitFor(pot(2 * boot)))
        << "pot " << a_->Run([] { return Game::TextOf("TableChipsText"); });

    // Whoever gets the first turn sees the controls and bets with the Chaal button; the pot
    // grows on both screens.
    Game* mover = FirstWithControls(*a_, *b_);
    ASSERT_NE(mover, nullptr) << "nobody's controls opened";
    Game* other = mover == a_.get() ? b_.get() : a_.get();
    EXPECT_TRUE(other->WaitFor([] {
        return !Game::Shown("BackImgObj") && Game::View()->turnAnim->oneTime;
    })) << "the other player does not see the turn ring running";
    ASSERT_TRUE(mover->Run([mover] { return mover->Press("ChaalBtnObj"); }));
    EXPECT_TRUE(a_->WaitFor(pot(3 * boot))) << "A's pot did not grow";
    EXPECT_TRUE(b_->WaitFor(pot(3 * boot))) << "B's pot did not grow";

    // Two at the table: the show is offered. The other player asks for it with the Show button
    // and both screens announce the winner.
    ASSERT_TRUE(
        other->WaitFor([] { return Game::Shown("BackImgObj") && Game::Shown("ShowBtnObj"); }, 60))
        << "the show was never offered";
    ASSERT_TRUE(other->Run([other] { return other->Press("ShowBtnObj"); }));
    const auto won = [] {
        const std::string line = Game::TextOf("TableInfoTxt");
        return Game::Shown("TableInfoObj") && line.find(" WON with a ") != std::string::npos;
    };
    EXPECT_TRUE(a_->WaitFor(won)) << "A saw no winner";
    EXPECT_TRUE(b_->WaitFor(won)) << "B saw no winner";

    // B stands up from the table menu, watches with the sit offer, and sits again.
    ASSERT_TRUE(b_->WaitFor([&] { return b_->Press("MenuBtn"); }));
    ASSERT_TRUE(b_->WaitFor([&] { return b_->Press("StandUpBtnObj"); })) << "no stand-up button";
    ASSERT_TRUE(b_->WaitFor([] { return !Game::Seated() && Game::Shown("NotInRoundObj"); }))
        << "B did not stand up";
    EXPECT_EQ(b_->Run([] { return Game::TextOf("NotInRoundTxt"); }), AnimScript::kWatchingLine);
    EXPECT_TRUE(b_->WaitFor([] { return !Game::Shown("MenuBbtnObj"); }, 5))
        << "the table menu stayed open";
    ASSERT_TRUE(a_->WaitFor([&] { return Game::SeatShowing(nickB) < 0; }))
        << "A still shows B seated";
    ASSERT_TRUE(b_->WaitFor([&] { return b_->Press("SitBtn"); }));
    ASSERT_TRUE(b_->WaitFor([] { return Game::Seated(); })) << "B did not sit again";
    ASSERT_TRUE(a_->WaitFor([&] { return Game::SeatShowing(nickB) >= 0; }, 60))
        << "A never showed B seated again";
    EXPECT_EQ(b_->Run(mark), startB) << "sitting again keeps the mark";

    // A leaves through the table menu: back at the menu, and gone from B's table.
    ASSERT_TRUE(a_->WaitFor([&] { return a_->Press("MenuBtn"); }));
    ASSERT_TRUE(a_->WaitFor([&] { return a_->Press("LeaveRoomBtn"); }));
    EXPECT_TRUE(
        a_->WaitFor([] { return Game::Shown("MenuObj") && !Game::Shown("gamePlayObj"); }, 60))
        << "A is not back at the menu";
    // The line A reads there says what the balance did since he sat down.
    const float nowA = a_->Run([] { return engine::PlayerPrefs::GetFloat("GuestChips"); });
    ASSERT_NE(nowA, startA) << "A played a round";
    const std::string lineA = nowA > startA ? "You Won $ " + AmountText(nowA - startA)
                                            : "You Lose $ " + AmountText(startA - nowA);
    EXPECT_TRUE(a_->WaitFor([&] { return Game::Shown("WonMsgObj"); })) << "no won/lost line";
    EXPECT_EQ(a_->Run([] { return Game::TextOf("WonMsgTxt"); }), lineA);
    EXPECT_TRUE(b_->WaitFor([&] { return Game::SeatShowing(nickA) < 0; }, 60)) << "B still shows A";

    // B switches tables: the loading cover shows, and B ends up seated at a table again.
    const std::string roomB = b_->Run([] { return net::Client::Current().CurrentRoom()->name; });
    ASSERT_TRUE(b_->WaitFor([&] { return b_->Press("MenuBtn"); }));
    ASSERT_TRUE(b_->WaitFor([&] { return b_->Press("SwitchRoomBtn"); }));
    EXPECT_TRUE(b_->Run([] { return Game::Shown("TableLodingObj"); }));
    EXPECT_TRUE(b_->WaitFor(
        [&] {
            auto* room = net::Client::Current().CurrentRoom();
            return room && room->name != roomB && Game::Seated() && Game::Shown("gamePlayObj") &&
                   !Game::Shown("TableLodingObj");
        },
        60))
        << "B did not reach another table";
    // Sitting again and switching tables keep the mark of B's first seat.
    EXPECT_EQ(b_->Run(mark), startB);
}

// The user and four bots at one table, seen by the user: the deal, a turn with its ring and a
// stake pop-up, a showdown, and watching after standing up. TP_LIVE_SHOTS=PREFIX writes
// PREFIX-card.png, -deal.png, -turn.png, -showdown.png and -watching.png of the user's screen.
TEST_F(OnlineTablePlay, AUserAndFourBotsFillTheTableAndTheUserSeesEveryStageOfARound) {
    const char* prefix = std::getenv("TP_LIVE_SHOTS");
    a_ = NewGame({.pressButtons = true, .window = prefix != nullptr});
    ASSERT_TRUE(a_->EnterTable());
    for (int i = 0; i < 4; ++i) {
        bots_.push_back(NewGame({.bot = true}));
        ASSERT_TRUE(bots_.back()->EnterTable()) << "bot " << i << " found no table";
    }
    auto picture = [&](const char* stage) {
        if (prefix != nullptr) {
            EXPECT_TRUE(
                a_->Run([&] { return a_->Picture(std::string(prefix) + "-" + stage + ".png"); }));
        }
    };
    auto seatsShown = [] {
        int n = 0;
        for (auto* seat : Game::View()->otherPosi) n += seat->activeInHierarchy() ? 1 : 0;
        return n;
    };
    ASSERT_TRUE(a_->WaitFor([&] { return seatsShown() == 4; }, 60))
        << a_->Run([] { return Game::Describe(); });

    // A seat's player card.
    ASSERT_TRUE(a_->Run([&] { return a_->Press("otherImages0"); }));
    ASSERT_TRUE(a_->WaitFor([] {
        return Game::Shown("PInfoPopUp") && !Game::TextOf("PInfoName").empty();
    })) << a_->Run([] {
        auto* card = Game::Obj("PInfoPopUp");
        return std::string(card && card->activeSelf() ? "card on" : "card off") +
               (card && card->parent() && card->parent()->activeSelf() ? ", holder on "
                                                                       : ", holder off ") +
               "name '" + Game::TextOf("PInfoName") + "' " + Game::Describe();
    });
    picture("card");
    ASSERT_TRUE(a_->Run([&] { return a_->Press("PInfoCloseBtn"); }));

    // The deal: cards in flight to every seat.
    ASSERT_TRUE(a_->WaitFor(
        [] { return Game::Obj("CardAnimParnt")->childCount() == 5 && Game::Shown("DeafaultCard"); },
        90))
        << "no deal to five";
    picture("deal");

    // A turn of another player: his ring runs and a stake pop-up is in flight.
    const auto otherTurnWithStake = [] {
        auto* menus = Game::View()->turnAnim;
        bool stake = false;
        for (auto* anim : menus->otherChaalanim)
            stake = stake || (anim->isActiveAndEnabled() && anim->GetInteger("chaal") == 1);
        return menus->oneTime && menus->circularSilder != menus->User_circularSilder && stake &&
               !Game::Shown("DeafaultCard");
    };
    ASSERT_TRUE(a_->WaitFor(otherTurnWithStake, 90)) << "no turn with a stake seen";
    picture("turn");

    // A result: a win effect, with cards face up when the round went to a show.
    ASSERT_TRUE(a_->WaitFor(
        [] {
            auto* v = Game::View();
            for (int s = 0; s < 4; ++s)
                if (v->OtherWonParticle[static_cast<size_t>(s)]->activeInHierarchy() ||
                    v->CardImages1[0]->gameObject().activeInHierarchy())
                    return true;
            return Game::Shown("UserWonParticle");
        },
        120))
        << "no result seen";
    picture("showdown");

    // Standing up: the user watches the others go on.
    ASSERT_TRUE(a_->WaitFor(
        [&] {
            if (!Game::Shown("MenuBbtnObj")) a_->Press("MenuBtn");
            return a_->Press("StandUpBtnObj");
        },
        90));
    ASSERT_TRUE(a_->WaitFor([] { return !Game::Seated() && Game::Shown("NotInRoundObj"); }));
    ASSERT_TRUE(a_->WaitFor(otherTurnWithStake, 120)) << "the table did not go on";
    EXPECT_FALSE(a_->Run([] { return Game::Seated() || Game::Shown("userPosi"); }));
    picture("watching");
}

// Two guests at one table. Each sees the other's seat with his chips and a status from the
// moment it is filled, and his chips less the boot once dealt. The one whose turn comes first
// does not move: his ring is green, amber, then red, the badge counts the seconds, a tick
// plays as each of the last three begins; the master stands him up and the sit offer says why.
// TP_LIVE_SHOTS=PREFIX writes PREFIX-clock.png (the idle user's ring in its last seconds) and
// PREFIX-stood-up.png (the sit offer saying why).
TEST_F(OnlineTablePlay, AUserWhoDoesNotMoveSeesHisTimeRunOutAndIsToldWhyHeWasStoodUp) {
    const char* prefix = std::getenv("TP_LIVE_SHOTS");
    a_ = NewGame({.window = prefix != nullptr});
    ASSERT_TRUE(a_->EnterTable());
    b_ = NewGame({.window = prefix != nullptr});
    ASSERT_TRUE(b_->EnterTable());
    const std::string nickA = a_->Run([] { return Game::Nick(); });
    const std::string nickB = b_->Run([] { return Game::Nick(); });
    const auto balance = [] { return engine::PlayerPrefs::GetFloat("GuestChips"); };
    const float chipsA = a_->Run(balance), chipsB = b_->Run(balance);
    const float boot = a_->Run([] { return omni::BootAmount; });
    // The seat showing `nick` with these chips and this status.
    const auto seatReads = [](const std::string& nick, float chips, const std::string& status) {
        return [=] {
            const int s = Game::SeatShowing(nick);
            if (s < 0) return false;
            auto* v = Game::View();
            return v->OtherChips[static_cast<size_t>(s)]->text == AmountText(chips) &&
                   v->OtherStatus[static_cast<size_t>(s)]->text == status;
        };
    };
    // B came second: A's chips reach him because A announces them again when B enters.
    EXPECT_TRUE(b_->WaitFor(seatReads(nickA, chipsA, AnimScript::kWaitingStatus)))
        << "B's seat of A before the deal: " << b_->Run([] { return Game::Describe(); });
    EXPECT_TRUE(a_->WaitFor(seatReads(nickB, chipsB, AnimScript::kWaitingStatus)))
        << "A's seat of B before the deal";
    EXPECT_TRUE(a_->WaitFor(seatReads(nickB, chipsB - boot, "Blind"), 60)) << "A's seat of B dealt";
    EXPECT_TRUE(b_->WaitFor(seatReads(nickA, chipsA - boot, "Blind"), 60)) << "B's seat of A dealt";

    // C comes in while the round runs: A announces his chips to him at once, not only when
    // the next round starts.
    bots_.push_back(NewGame());
    Game& c = *bots_.back();
    ASSERT_TRUE(c.EnterTable());
    float seatAt = -1.0f, chipsAt = -1.0f;
    std::string chipsSeen;
    ASSERT_TRUE(c.WaitFor(
        [&] {
            const int s = Game::SeatShowing(nickA);
            if (s < 0) return false;
            if (seatAt < 0) seatAt = engine::Time::time();
            chipsSeen = Game::View()->OtherChips[static_cast<size_t>(s)]->text;
            if (chipsSeen.empty()) return false;
            chipsAt = engine::Time::time();
            return true;
        },
        60))
        << "C never showed A's chips";
    EXPECT_LT(chipsAt - seatAt, 1.0f) << "C waited for the next round to learn A's chips";
    EXPECT_EQ(chipsSeen, AmountText(a_->Run(balance)));

    Game* idle = FirstWithControls(*a_, *b_);
    ASSERT_NE(idle, nullptr) << "nobody's controls opened";
    struct Sample {
        float left;  // seconds left on the ring
        engine::Color colour;
        std::string badge;
    };
    std::vector<Sample> samples;
    std::vector<float> ticksLeft;  // seconds left on the ring as each tick played
    size_t played = idle->Run([] { return engine::AudioLog::Plays().size(); });
    ASSERT_TRUE(idle->WaitFor(
        [&] {
            auto* menus = Game::View()->turnAnim;
            const float left = menus->User_circularSilder->fillAmount * menus->time_;
            const auto& plays = engine::AudioLog::Plays();
            for (; played < plays.size(); ++played)
                if (plays[played].clip == art::kSoundClockTick) ticksLeft.push_back(left);
            if (!menus->oneTime) return true;
            samples.push_back(
                {left, menus->User_circularSilder->color, Game::TextOf("UserClockTxt")});
            if (prefix != nullptr && samples.size() > 1 && left <= 2.5f &&
                samples.end()[-2].left > 2.5f)
                idle->Picture(std::string(prefix) + "-clock.png");
            return false;
        },
        30))
        << "the user's ring never stopped";
    // Three moments of the turn: about 9.5, 5 and 2 seconds left.
    const std::pair<float, engine::Color> moments[] = {
        {9.5f, turn_ring::kGreen}, {5.0f, turn_ring::kAmber}, {2.0f, turn_ring::kRed}};
    for (const auto& moment : moments) {
        const float left = moment.first;  // clang 14 cannot capture a structured binding
        const engine::Color colour = moment.second;
        SCOPED_TRACE(left);
        auto near = std::find_if(samples.begin(), samples.end(),
                                 [&](const Sample& x) { return x.left <= left; });
        ASSERT_NE(near, samples.end());
        EXPECT_EQ(near->colour, colour);
        EXPECT_EQ(near->badge,
                  std::to_string(static_cast<int>(std::ceil(near->left - 1e-3f))) + "s");
    }
    ASSERT_EQ(ticksLeft.size(), 3u) << "one tick for each of the last three seconds";
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(ticksLeft[i], 3.0f - i, 0.1f) << i;

    // The master's time-out stands him up; the sit offer says why.
    ASSERT_TRUE(idle->WaitFor([] { return !Game::Seated() && Game::Shown("NotInRoundObj"); }, 60))
        << "the idle user was not stood up";
    EXPECT_EQ(idle->Run([] { return Game::TextOf("NotInRoundTxt"); }), AnimScript::kMissedTurnLine);
    if (prefix != nullptr) {
        EXPECT_TRUE(
            idle->Run([&] { return idle->Picture(std::string(prefix) + "-stood-up.png"); }));
    }
    // Sitting again clears the reason.
    ASSERT_TRUE(idle->WaitFor([&] { return idle->Press("SitBtn"); }));
    ASSERT_TRUE(idle->WaitFor([] { return Game::Seated(); })) << "he did not sit again";
    EXPECT_FALSE(idle->Run([] { return Game::Turn()->StoodUpForTime(); }));
}

// A user who packs gets his controls back in the next round: the panel's pack mark belongs to
// one round only.
TEST_F(OnlineTablePlay, AUserWhoPackedGetsHisControlsAgainInTheNextRound) {
    a_ = NewGame();
    ASSERT_TRUE(a_->EnterTable());
    b_ = NewGame();
    ASSERT_TRUE(b_->EnterTable());
    Game* packer = FirstWithControls(*a_, *b_);
    ASSERT_NE(packer, nullptr) << "nobody's controls opened";
    ASSERT_TRUE(packer->Run([packer] { return packer->Press("PackBtnObj"); }));
    EXPECT_TRUE(packer->WaitFor([] { return !Game::Shown("BackImgObj"); }));
    // The other player wins alone; in the next round the packer's turn opens his controls.
    EXPECT_TRUE(packer->WaitFor([] { return Game::Shown("BackImgObj"); }, 90))
        << "the controls never opened again after a pack";
}

// Whether text is the dealer's line after a tip by nick: the name, a space, one of the thanks.
bool IsTipLineFor(const std::string& nick, const std::string& text) {
    for (int draw = 0; draw < 10; ++draw)
        if (text == nick + " " + TipLine(draw)) return true;
    return false;
}

// A tip at an online table, with the Tip button: the tipper pays the boot once, his chip flies
// from his seat to the dealer and is gone after its flight, and the dealer's line names him on
// both screens. A tip without the chips for it pays nothing and tells nobody.
// TP_TIP_SHOTS=PREFIX writes PREFIX-sender.png (the chip on its way, the line) and
// PREFIX-receiver.png (the other screen's line).
TEST_F(OnlineTablePlay, ATipFliesTheChipToTheDealerAndBothScreensNameTheTipper) {
    const char* prefix = std::getenv("TP_TIP_SHOTS");
    auto shot = [prefix](Game& g, const char* who) {
        if (prefix == nullptr) return;
        EXPECT_TRUE(g.Picture(std::string(prefix) + "-" + who + ".png"));
    };
    a_ = NewGame({.window = prefix != nullptr});
    ASSERT_TRUE(a_->EnterTable());
    b_ = NewGame({.window = prefix != nullptr});
    ASSERT_TRUE(b_->EnterTable());
    const std::string nickA = a_->Run([] { return Game::Nick(); });
    const std::string nickB = b_->Run([] { return Game::Nick(); });
    ASSERT_TRUE(b_->WaitFor([&] { return Game::SeatShowing(nickA) >= 0; })) << "B never showed A";
    ASSERT_TRUE(a_->WaitFor([&] { return Game::SeatShowing(nickB) >= 0; })) << "A never showed B";
    const float boot = a_->Run([] { return omni::BootAmount; });
    ASSERT_GT(boot, 0.0f);
    // For the pictures, the loading cover of the table's entry has gone on both screens.
    if (prefix != nullptr) {
        for (Game* g : {a_.get(), b_.get()})
            ASSERT_TRUE(g->WaitFor([] { return !Game::Shown("SplashObj"); }));
    }

    // The paid tip: the boot once, the chip with the boot on it, the line here at once.
    struct Pressed {
        float before = 0, after = 0, seat = 0;
        std::string amount, line;
        bool chip = false;
        float at = 0;
    };
    const Pressed p = a_->Run([&] {
        Pressed r;
        const char* key = OnlineBalanceKey();
        r.before = engine::PlayerPrefs::GetFloat(key);
        a_->Press("TipBtn");
        r.after = engine::PlayerPrefs::GetFloat(key);
        r.seat = Game::Turn()->my_playerScript->Total_cash;
        r.amount = Game::TextOf("TipAmount");
        r.chip = Game::Shown("TipObj");
        r.line = Game::Shown("TipMsgObj") ? Game::TextOf("TipMsgTxt") : "";
        r.at = engine::Time::time();
        return r;
    });
    EXPECT_FLOAT_EQ(p.before - p.after, boot);
    EXPECT_FLOAT_EQ(p.seat, p.after) << "the seat's chips carry the tip";
    EXPECT_TRUE(p.chip);
    EXPECT_EQ(p.amount, PlainNumberText(boot));
    EXPECT_TRUE(IsTipLineFor(nickA, p.line)) << "'" << p.line << "'";
    EXPECT_TRUE(b_->WaitFor([&] {
        return Game::Shown("TipMsgObj") && IsTipLineFor(nickA, Game::TextOf("TipMsgTxt"));
    })) << "B's dealer never named A: '"
        << b_->Run([] { return Game::TextOf("TipMsgTxt"); }) << "'";
    EXPECT_FALSE(b_->Run([] { return Game::Shown("TipObj"); })) << "only the tipper's chip flies";
    b_->Run([&] {
        shot(*b_, "receiver");
        return 0;
    });

    // On A's screen the chip is seen on its way up from the user's seat, then gone at the end.
    bool midway = false;
    float goneAt = 0;
    EXPECT_TRUE(a_->WaitFor([&] {
        GameObject* chip = Game::Obj("TipObj");
        if (chip->activeInHierarchy()) {
            const float dy = chip->GetComponent<engine::Animator>()->pose().dy;
            if (!midway && dy > 40.0f && dy < 340.0f) shot(*a_, "sender");
            midway = midway || (dy > 40.0f && dy < 340.0f);
            return false;
        }
        goneAt = engine::Time::time();
        return true;
    })) << "the chip stayed";
    EXPECT_TRUE(midway) << "the chip was never seen between the seat and the dealer";
    EXPECT_NEAR(goneAt - p.at, TipAnim::kFlightSeconds + TipAnim::kRestSeconds, 0.15)
        << "three frames either way";
    // The line goes four seconds after the tip, on both screens.
    EXPECT_TRUE(a_->WaitFor([] { return !Game::Shown("TipMsgObj"); }));
    EXPECT_TRUE(b_->WaitFor([] { return !Game::Shown("TipMsgObj"); }));

    // Then short of the boot: the balance stays, no chip flies, no line here, nothing sent. A
    // chat line sent after it is the marker: what A sent before it reaches B first.
    struct Refused {
        float after = 0;
        bool chip = false;
    };
    const Refused refused = a_->Run([&] {
        const char* key = OnlineBalanceKey();
        const float saved = engine::PlayerPrefs::GetFloat(key);
        engine::PlayerPrefs::SetFloat(key, boot - 1);
        a_->Press("TipBtn");
        Refused r{engine::PlayerPrefs::GetFloat(key), Game::Shown("TipObj")};
        engine::PlayerPrefs::SetFloat(key, saved);
        return r;
    });
    EXPECT_FLOAT_EQ(refused.after, boot - 1) << "a refused tip took chips";
    EXPECT_FALSE(refused.chip) << "a chip flew for a tip nobody paid";
    EXPECT_FALSE(a_->Run([] { return Game::Shown("TipMsgObj"); }));
    const std::string marker = "after the refused tip";
    a_->Run([&] { Game::Turn()->gameObject().GetComponent<PlayerData>()->SendMsg(marker); });
    bool tipLineOnB = false;
    ASSERT_TRUE(b_->WaitFor([&] {
        tipLineOnB = tipLineOnB || Game::Shown("TipMsgObj");
        const int s = Game::SeatShowing(nickA);
        GameObject* bubble = s >= 0 ? Game::View()->ShowChat[static_cast<size_t>(s)] : nullptr;
        return bubble != nullptr && bubble->activeInHierarchy() &&
               bubble->child(0)->GetComponent<engine::Text>()->text == marker;
    })) << "the marker never reached B";
    EXPECT_FALSE(tipLineOnB) << "B was told of a tip that was not paid";
}

// Three guests play their first turns with the panel's buttons. The Blind/Chaal button says
// what it takes, blind (the stake) or seen (twice it), after blind and seen bets; the stake
// pop-up shows what was taken; the Side Show button turns from grey to live once the user and
// the player before him have both seen.
TEST_F(OnlineTablePlay, TheChaalButtonSaysWhatItTakesAndTheSideShowOpensAfterASeenPlayer) {
    const char* prefix = std::getenv("TP_STAKE_SHOTS");
    std::vector<std::unique_ptr<Game>> games;
    for (int i = 0; i < 3; ++i) {
        games.push_back(NewGame({.window = prefix != nullptr}));
        ASSERT_TRUE(games.back()->EnterTable()) << "guest " << i;
    }
    const float boot = games[0]->Run([] { return omni::BootAmount; });
    const auto amount = [](float chips) { return AmountText(chips); };
    struct Panel {
        std::string label, bet, popUp;
        bool sideShowLive = false, sideShowGrey = false, plus = false;
    };
    const auto panel = [] {
        return Panel{Game::TextOf("chaalText"),           Game::TextOf("chaalAmtText"),
                     Game::TextOf("UserChaallObjAmount"), Game::Shown("SideShowBtnObj"),
                     Game::Shown("SideDBtnObj"),          Game::Shown("PlusObj")};
    };
    // The next game whose controls open.
    const auto nextTurn = [&]() -> Game* {
        const auto deadline = Clock::now() + std::chrono::seconds(90);
        while (Clock::now() < deadline)
            for (auto& g : games)
                if (g->Run([] { return Game::Shown("BackImgObj"); })) return g.get();
        return nullptr;
    };
    const auto press = [](Game* g, const char* name) {
        EXPECT_TRUE(g->Run([g, name] { return g->Press(name); })) << name;
    };
    const auto picture = [&](Game* g, const char* what) {
        if (prefix != nullptr) {
            EXPECT_TRUE(
                g->Run([&] { return g->Picture(std::string(prefix) + "-" + what + ".png"); }));
        }
    };
    // The offer follows the see on the table's next frame.
    const auto sideShowOpens = [](Game* g) {
        return g->WaitFor(
            [] { return Game::Shown("SideShowBtnObj") && !Game::Shown("SideDBtnObj"); });
    };
    const auto leaves = [](Game* g) {
        return g->WaitFor([] { return !Game::Shown("BackImgObj"); });
    };

    // First turn: blind after the boot, nobody has seen.
    Game* first = nextTurn();
    ASSERT_NE(first, nullptr);
    Panel p = first->Run(panel);
    EXPECT_EQ(p.label, "Blind");
    EXPECT_EQ(p.bet, amount(boot));
    EXPECT_TRUE(p.sideShowGrey && !p.sideShowLive);
    press(first, "SeeBtnObj");
    p = first->Run(panel);
    EXPECT_EQ(p.label, "Chaal");
    EXPECT_EQ(p.bet, amount(2 * boot)) << "seen: twice the stake";
    EXPECT_TRUE(p.sideShowGrey && !p.sideShowLive) << "the player before has not seen";
    press(first, "ChaalBtnObj");
    EXPECT_EQ(first->Run(panel).popUp, amount(2 * boot));
    ASSERT_TRUE(leaves(first));

    // Second: blind after a seen bet costs the stake, not the seen bet; seen, the side show of
    // the first player opens.
    Game* second = nextTurn();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    p = second->Run(panel);
    EXPECT_EQ(p.label, "Blind");
    EXPECT_EQ(p.bet, amount(boot)) << "blind after a seen " << amount(2 * boot);
    press(second, "SeeBtnObj");
    p = second->Run(panel);
    EXPECT_EQ(p.bet, amount(2 * boot)) << "seen after seen: the same";
    EXPECT_TRUE(sideShowOpens(second)) << "a seen player follows a seen player";
    picture(second, "online-side-show");
    press(second, "ChaalBtnObj");
    ASSERT_TRUE(leaves(second));

    // Third: seen and doubled, the button takes four stakes and the pop-up says so.
    Game* third = nextTurn();
    ASSERT_NE(third, nullptr);
    press(third, "SeeBtnObj");
    ASSERT_TRUE(third->Run(panel).plus);
    press(third, "PlusObj");
    p = third->Run(panel);
    EXPECT_EQ(p.bet, amount(4 * boot));
    EXPECT_TRUE(sideShowOpens(third));
    picture(third, "online-doubled");
    press(third, "ChaalBtnObj");
    EXPECT_EQ(third->Run(panel).popUp, amount(4 * boot));
    ASSERT_TRUE(leaves(third));

    // The first again: seen after a seen doubling, the stake is two boots and he puts in four.
    ASSERT_EQ(nextTurn(), first);
    p = first->Run(panel);
    EXPECT_EQ(p.bet, amount(4 * boot));
    EXPECT_TRUE(p.sideShowLive);
}

}  // namespace
}  // namespace tp::testing

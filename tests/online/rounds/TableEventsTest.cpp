// Side shows, time-outs, players and masters leaving or standing up, against a real relay.
#include <optional>
#include <sstream>

#include "profile/omni.h"
#include "support/RoundHarness.h"

namespace tp::rounds {
namespace {

using Answer = OnlineBot::Answer;
using Move = OnlineBot::Move;

// The first of the lines after game time t.
std::optional<Line> After(const std::vector<Line>& lines, double t) {
    for (auto& l : lines)
        if (l.time > t) return l;
    return std::nullopt;
}

class TableEvents : public RoundTest {};

struct SideShowCase {
    const char* name;
    Answer answer;
};

void PrintTo(const SideShowCase& c, std::ostream* os) {
    *os << c.name;
}

class SideShows : public RoundTest, public ::testing::WithParamInterface<SideShowCase> {};

// Three players have seen; the third asks the second for a side show.
TEST_P(SideShows, TheAskersStakeStaysInEveryPotAndTheTableGoesOn) {
    // Each script is set on the frame its client sits, before any turn.
    const Answer answer = GetParam().answer;
    auto& a = Join("ann", 1, [](RoundClient& r) {
        r.bot().onTurn = Moves({Move::See, Move::Chaal});
    });
    auto& b = Join("bob", 1, [answer](RoundClient& r) {
        r.bot().onTurn = Moves({Move::See, Move::Chaal});
        r.bot().onSideShowAsked = [answer](OnlineBot&) { return answer; };
    });
    auto& c = Join("cat", 1, [](RoundClient& r) {
        r.bot().onTurn = Moves({Move::See, Move::SideShow});
    });
    ASSERT_TRUE(a.WaitFor([](RoundClient& r) { return r.log.Count("side_Show") > 0; }, 30.0));
    const Line ask = a.log.All("side_Show")[0];
    EXPECT_EQ(ask.text.rfind(
                  "side_Show " + std::to_string(b.actor) + " " + std::to_string(c.actor) + " ", 0),
              0u)
        << ask.text;
    EXPECT_EQ(ask.sender, c.actor);

    // The table goes on with a's turn.
    ASSERT_TRUE(a.WaitFor(
        [&](RoundClient& r) {
            for (auto& l : r.log.All("Check_turn"))
                if (l.time > ask.time) return true;
            return false;
        },
        30.0));
    const std::optional<Line> next = After(a.log.All("Check_turn"), ask.time);
    ASSERT_TRUE(next.has_value());
    const double gap = next->time - ask.time;
    if (answer == Answer::Accept) {
        // The weaker hand packed at once, and the turns resumed without the 7 s fallback.
        // The asked seat answers on the frame the ask reaches it, so its pack may reach the
        // others on the frame the ask does: the first pack from that frame on.
        const std::optional<Line> pack = After(a.log.All("player_Pack"), ask.time - 0.001);
        ASSERT_TRUE(pack.has_value());
        const int loser = Field(pack->text, 1);
        EXPECT_TRUE(loser == b.actor || loser == c.actor) << pack->text;
        EXPECT_EQ(pack->sender, loser);
        EXPECT_EQ(a.log.Count("ShowSide"), 1);
        EXPECT_LT(gap, 9.5);
    } else {
        // Nothing answered: the master moved on 7 s after the request, the turn 2 s later.
        EXPECT_EQ(a.log.Count("ShowSide"), 0);
        EXPECT_EQ(a.log.Count("player_Pack"), 0);
        EXPECT_GE(gap, 8.9);
        EXPECT_LE(gap, 9.4) << "the clock steps with the relay: a hop costs a frame";
    }
    EXPECT_EQ(Field(next->text, 1), a.actor);
    // The asked seat was given the answer, once, after the ask (nothing when ignored).
    const auto yes = b.log.All("Answer yes"), no = b.log.All("Answer no");
    EXPECT_EQ(yes.size(), answer == Answer::Accept ? 1u : 0u);
    EXPECT_EQ(no.size(), answer == Answer::Decline ? 1u : 0u) << "the decline was not given";
    ASSERT_EQ(b.log.Count("side_Show"), 1);
    const double asked = b.log.All("side_Show")[0].time;
    for (auto& l : yes) EXPECT_GE(l.time, asked);
    for (auto& l : no) EXPECT_GE(l.time, asked);
    EXPECT_EQ(a.log.Count("Answer") + c.log.Count("Answer"), 0) << "only the asked seat answers";
    // Every client's pot: three boots, the bets and the side-show stake, each once.
    const float boot = a.Run([](RoundClient&) { return omni::BootAmount; });
    auto bets = a.log.All("chaal_done");
    float expected =
        3.0f * boot + static_cast<float>(std::stod(ask.text.substr(ask.text.rfind(' ') + 1)));
    for (size_t i = 1; i < bets.size(); ++i)
        if (bets[i].time <= next->time) expected += std::stof(bets[i].text.substr(11));
    for (auto* r : {&a, &b, &c}) {
        const float pot = r->Run([](RoundClient& x) { return x.turn()->boot_amount; });
        EXPECT_FLOAT_EQ(pot, expected) << r->nick;
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, SideShows,
                         ::testing::Values(SideShowCase{"Accepted", Answer::Accept},
                                           SideShowCase{"Declined", Answer::Decline},
                                           SideShowCase{"Ignored", Answer::Ignore}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(TableEvents,
       APlayerWhoDoesNotActWatchesAfterTwelveToSixteenSecondsAndTheNextTurnComesThreeSecondsLater) {
    auto& a = Join("ann");
    auto& b = Join("bob");
    auto& c = Join("cat");
    Script(b, {Move::LetTimeOut});
    b.Run([](RoundClient& r) {
        r.bot().watchSeconds = 1000.0f;
        return 0;
    });
    ASSERT_TRUE(a.WaitFor([](RoundClient& r) { return r.log.Count("WatchingPlayer") > 0; }, 40.0));
    const Line out = a.log.All("WatchingPlayer")[0];
    EXPECT_EQ(out.text, "WatchingPlayer " + std::to_string(b.actor));
    EXPECT_EQ(out.sender, a.actor) << "the master's timer";
    double turnTime = -1;
    for (auto& l : a.log.All("Check_turn " + std::to_string(b.actor)))
        if (l.time < out.time) turnTime = l.time;
    ASSERT_GE(turnTime, 0);
    // The turn is logged when it comes back through the server, a little after the timer began.
    EXPECT_GE(out.time - turnTime, 11.8);
    EXPECT_LE(out.time - turnTime, 16.2);

    ASSERT_TRUE(a.WaitFor(
        [&](RoundClient& r) { return After(r.log.All("Check_turn"), out.time).has_value(); },
        20.0));
    const std::optional<Line> next = After(a.log.All("Check_turn"), out.time);
    EXPECT_EQ(Field(next->text, 1), c.actor);
    EXPECT_NEAR(next->time - out.time, 3.0, 0.3);

    // b watches on every client: no seat, not in any round list.
    EXPECT_TRUE(
        b.WaitFor([](RoundClient& r) { return r.turn()->isWatchany && r.seat() == nullptr; }));
    for (auto* r : {&a, &c})
        EXPECT_TRUE(r->Run([&](RoundClient& x) {
            return !x.turn()->CheckRoundP(engine::PlayerRef{b.actor});
        })) << r->nick;
}

TEST_F(TableEvents, APlayerWhoLeavesMidRoundHasHisTurnPassedOnOneSecondLater) {
    auto& a = Join("ann");
    auto& b = Join("bob");
    auto& c = Join("cat");
    Script(b, {Move::Think});
    b.Run([](RoundClient& r) {
        r.bot().onTurn = [](OnlineBot&) { return Move::Think; };
        return 0;
    });
    ASSERT_TRUE(b.WaitFor([](RoundClient& r) { return r.seat() && r.seat()->ispakistan; }, 40.0));
    b.Drop();
    ASSERT_TRUE(a.WaitFor([](RoundClient& r) { return r.log.Count("Info bob leave room.") > 0; }));
    const double left = a.log.All("Info bob leave room.")[0].time;
    ASSERT_TRUE(a.WaitFor(
        [&](RoundClient& r) { return After(r.log.All("Check_turn"), left).has_value(); }, 20.0));
    const std::optional<Line> next = After(a.log.All("Check_turn"), left);
    EXPECT_EQ(Field(next->text, 1), c.actor);
    EXPECT_NEAR(next->time - left, 1.0, 0.3);
}

// A player dealt in who leaves before the boot pays none, and no pot counts his.
TEST_F(TableEvents, APlayerWhoLeavesBetweenTheDealAndTheBootIsNotCountedInThePot) {
    auto& a = Join("ann");
    auto& b = Join("bob");
    auto& c = Join("cat");
    ASSERT_TRUE(c.WaitFor([](RoundClient& r) { return r.log.Count("assign_Cards") >= 3; }, 40.0));
    const bool beforeBoot = c.Run([](RoundClient& r) { return !r.turn()->is_start; });
    c.Drop();
    ASSERT_TRUE(beforeBoot) << "the boot came too soon to test";
    const float boot = a.Run([](RoundClient&) { return omni::BootAmount; });
    for (auto* r : {&a, &b}) {
        ASSERT_TRUE(r->WaitFor([](RoundClient& x) { return x.turn()->is_start; })) << r->nick;
        EXPECT_FLOAT_EQ(r->Run([](RoundClient& x) { return x.turn()->boot_amount; }), 2.0f * boot)
            << r->nick;
    }
}

TEST_F(TableEvents, TheTableGoesOnUnderTheNewMasterWhenTheMasterLeavesMidTurn) {
    auto& a = Join("ann");
    auto& b = Join("bob");
    auto& c = Join("cat");
    // a is the master; b holds the turn when a goes.
    b.Run([](RoundClient& r) {
        r.bot().onTurn = [](OnlineBot& bot) {
            // Wait for the master to leave, then play on.
            return bot.roundsPlayed == 0 && net::Client::Current().PlayerList().size() == 3
                       ? Move::Think
                       : Move::Chaal;
        };
        return 0;
    });
    Script(c, {Move::Chaal, Move::Chaal, Move::Show});
    ASSERT_TRUE(b.WaitFor([](RoundClient& r) { return r.seat() && r.seat()->ispakistan; }, 40.0));
    const float annChips = a.Run([](RoundClient& r) { return r.Balance(); });
    a.Drop();
    ASSERT_TRUE(b.WaitFor([](RoundClient& r) { return r.client().IsMasterClient(); }));
    // The round is finished under b; the pot holds a's boot and bets too.
    for (auto* r : {&b, &c})
        ASSERT_TRUE(r->WaitFor([](RoundClient& x) { return x.log.Count("Result") > 0; }, 40.0))
            << r->nick;
    ASSERT_TRUE(b.WaitFor([](RoundClient& r) { return !r.turn()->isStartNow; }));
    const float bc = b.Run([](RoundClient& r) { return r.Balance(); }) +
                     c.Run([](RoundClient& r) { return r.Balance(); });
    EXPECT_FLOAT_EQ(annChips + bc, 300000.0f);
    // And the next round starts under the new master.
    ASSERT_TRUE(
        c.WaitFor([&](RoundClient& r) { return r.log.Count("Info Collecting Boot") >= 2; }, 40.0));
    const double secondBoot = c.log.All("Info Collecting Boot")[1].time;
    const auto boot = After(c.log.All("chaal_done"), secondBoot - 0.01);
    ASSERT_TRUE(boot.has_value());
    EXPECT_EQ(boot->sender, b.actor);
}

TEST_F(TableEvents, AMasterWhoStandsUpAtTurnIndexZeroHandsTheRoleToTheSecondRoundPlayer) {
    auto& a = Join("ann");
    auto& b = Join("bob");
    auto& c = Join("cat");
    a.Run([](RoundClient& r) {
        r.bot().watchSeconds = 1000.0f;
        return 0;
    });
    Script(a, {Move::StandUp});
    Script(b, {Move::Chaal, Move::Show});
    Script(c, {Move::Chaal, Move::Show});
    ASSERT_TRUE(
        c.WaitFor([&](RoundClient& r) { return r.client().MasterClientId() == b.actor; }, 40.0));
    EXPECT_TRUE(a.Run([](RoundClient& r) { return r.turn()->isWatchany && r.seat() == nullptr; }));
    // Two seconds after the hand-over the old master's flags are cleared.
    EXPECT_TRUE(a.WaitFor(
        [](RoundClient& r) { return !r.turn()->isMasterNow && !r.turn()->isMaster; }, 5.0));
    // The round goes on between b and c and ends.
    for (auto* r : {&b, &c})
        EXPECT_TRUE(r->WaitFor([](RoundClient& x) { return x.log.Count("Result") > 0; }, 60.0))
            << r->nick;
}

TEST_F(TableEvents, AUserWhoBecomesMasterWhileWatchingHandsTheRoleToASeatedPlayer) {
    auto& a = Join("ann");
    auto& b = Join("bob");
    auto& c = Join("cat");
    b.Run([](RoundClient& r) {
        r.bot().watchSeconds = 1000.0f;
        return 0;
    });
    ASSERT_TRUE(b.WaitFor([](RoundClient& r) { return r.turn()->isStartNow; }, 40.0));
    b.Run([](RoundClient& r) {
        r.turn()->StandUpCall();
        return 0;
    });
    ASSERT_TRUE(b.WaitFor([](RoundClient& r) { return r.turn()->isWatchany; }));
    // The master goes; the service names b, the lowest actor left, who watches.
    a.Drop();
    ASSERT_TRUE(b.WaitFor([](RoundClient& r) { return r.client().IsMasterClient(); }));
    ASSERT_TRUE(
        c.WaitFor([&](RoundClient& r) { return r.client().MasterClientId() == c.actor; }, 10.0))
        << "the watching master keeps the role";
}

}  // namespace
}  // namespace tp::rounds

// The action panel: pre-selected actions on the turn, the Joker reveal, the sit offer.
#include "TableViewFixture.h"
#include "platform/art/ArtIds.h"
#include "platform/engine/Vibration.h"
#include "profile/ProfileKeys.h"

namespace tp::testing {
namespace {

// Drives the user's action controls on a built table by the game clock and checks which moves they
// pass on. Tests hand the user his turn with OnContObj, let game time run so that delayed steps
// happen, and press objects by name. They then compare seat_->calls, the log of moves made, with
// what is visible on the table. The balance lives in PlayerPrefs under the guest key, so a test
// changes what the user can afford by writing that key before the call that reads it.
class ActionPanel : public TableView {
protected:
    void SetUp() override {
        TableView::SetUp();
        omni::playAsGuest = true;
        engine::PlayerPrefs::SetFloat(keys::kGuestChips, 10000.0f);
        ShowTable();
        user_->OnUser();
        user_->RestFunc();
    }
    // The pre-selection row shows from 2 s after the user's own move until the round ends:
    // his turn comes, he chaals, and the others play on.
    void ReachTheTickRow() {
        user_->OnContObj();
        host_.RunFor(0.5);
        ASSERT_TRUE(host_.Press("ChaalBtnObj"));
        host_.RunFor(2.1);
        ASSERT_TRUE(Shown("TickObjBack"));
        // The chaal that led here is itself logged as chaalPNow; dropping it lets callers compare
        // the log with only what their pre-selection causes.
        seat_->calls.clear();
    }
};

TEST_F(ActionPanel, APreselectedChaalIsTakenFourTenthsOfASecondAfterTheTurnArrives) {
    ReachTheTickRow();
    ASSERT_TRUE(host_.Press("ChaalTick"));
    user_->OnContObj();
    // The two waits bracket the delay: nothing at 0.35 s, the move made by 0.45 s.
    host_.RunFor(0.35);
    EXPECT_TRUE(seat_->calls.empty());
    host_.RunFor(0.1);
    EXPECT_EQ(seat_->calls, (std::vector<std::string>{"chaalPNow"}));
    EXPECT_FALSE(user_->BackImgObj->activeSelf()) << "the controls are never shown";
}

TEST_F(ActionPanel, TheTurnTakesTheOnePreselectionThatIsOffered) {
    struct Case {
        const char* name;
        bool showAtTick, showAtTurn;  // the show offered (else the side show) then and at the turn
        const char* tick;             // the pre-selection button pressed, or none
        std::vector<std::string> calls;
        bool controls;
    };
    // In the first case the side show is ticked, then the show takes its place before the turn:
    // the tick no longer matches the offer, so no move is made and the controls open as if nothing
    // were ticked.
    const Case cases[] = {
        {"side show tick while the show is offered", false, true, "SideTick", {}, true},
        {"side show tick with the side show offered",
         false,
         false,
         "SideTick",
         {"sideShowPNow"},
         false},
        {"show tick", true, true, "ShowTick", {"showPNow"}, false},
        {"pack tick", false, false, "PackTick", {"packPNow"}, false},
        {"no tick", false, false, nullptr, {}, true},
    };
    auto offer = [this](bool show) {
        if (show)
            user_->showChkFun();
        else
            user_->SideshowOnFun();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        user_->RestFunc();  // the round reset
        user_->DefaulCard();
        ReachTheTickRow();
        // A failed ASSERT inside the helper returns only from the helper, so the loop has to stop
        // itself here.
        if (HasFatalFailure()) return;
        offer(c.showAtTick);
        if (c.tick != nullptr) {
            ASSERT_TRUE(host_.Press(c.tick));
        }
        if (c.showAtTurn != c.showAtTick) offer(c.showAtTurn);
        user_->OnContObj();
        host_.RunFor(0.5);
        EXPECT_EQ(seat_->calls, c.calls);
        EXPECT_EQ(user_->BackImgObj->activeSelf(), c.controls);
        user_->OffBack();
    }
}

TEST_F(ActionPanel, TicksAreExclusiveAndToggle) {
    ReachTheTickRow();
    ASSERT_TRUE(host_.Press("ChaalTick"));
    ASSERT_TRUE(host_.Press("PackTick"));
    EXPECT_FALSE(user_->chaalTick);
    EXPECT_TRUE(user_->packTick);
    EXPECT_TRUE(user_->PackBtnObj_tick->activeSelf());
    EXPECT_FALSE(user_->PackBtnOff_tick->activeSelf());
    EXPECT_TRUE(user_->ChaalBtnOff_tick->activeSelf());
    // A second press on the same tick takes it back, and the off picture returns.
    ASSERT_TRUE(host_.Press("PackTick"));
    EXPECT_FALSE(user_->packTick);
    EXPECT_TRUE(user_->PackBtnOff_tick->activeSelf());
}

// The user's turn buzzes the phone once as it arrives (also when his chips open no
// controls); his move does not.
TEST_F(ActionPanel, TheUsersTurnVibratesOnceAsItArrives) {
    host_.RunFor(3.0);
    EXPECT_TRUE(engine::Vibration::Log().empty());
    const double at = host_.engine().gameTime();
    user_->OnContObj();
    host_.RunFor(2.0);
    ASSERT_EQ(engine::Vibration::Log().size(), 1u);
    // The log holds game times, so the buzz must carry the very moment OnContObj was called, not a
    // later frame.
    EXPECT_NEAR(engine::Vibration::Log()[0], at, 1e-9);
    ASSERT_TRUE(host_.Press("ChaalBtnObj"));
    host_.RunFor(2.0);
    EXPECT_EQ(engine::Vibration::Log().size(), 1u);
    engine::PlayerPrefs::SetFloat(keys::kGuestChips, 99.0f);
    user_->OnContObj();
    // No time runs between the call and this check: the buzz has to be logged within OnContObj,
    // even at 99 chips.
    EXPECT_EQ(engine::Vibration::Log().size(), 2u);
}

TEST_F(ActionPanel, ABalanceBelowTheBootOpensNoControls) {
    // Lowered after the table is shown, so the balance must be looked at when the turn comes, not
    // just when the table is built.
    engine::PlayerPrefs::SetFloat(keys::kGuestChips, 99.0f);
    user_->OnContObj();
    host_.RunFor(0.5);
    EXPECT_FALSE(user_->isTurn);
    EXPECT_FALSE(user_->BackImgObj->activeSelf());
}

TEST_F(ActionPanel, ButtonsActOnlyOnTheUsersTurn) {
    // ChaalFunc is then called directly, bypassing the check on visible buttons, so the handler
    // itself must refuse a move out of turn.
    EXPECT_FALSE(host_.Press("ChaalBtnObj")) << "no controls to press before the turn";
    // A press that lands as the controls go away.
    user_->ChaalFunc();
    EXPECT_TRUE(seat_->calls.empty());
    user_->OnContObj();
    host_.RunFor(0.5);
    ASSERT_TRUE(Shown("ChaalBtnObj"));
    EXPECT_TRUE(host_.Press("ChaalBtnObj"));
    EXPECT_EQ(seat_->calls, (std::vector<std::string>{"chaalPNow"}));
    EXPECT_FALSE(Shown("BackImgObj"));
    host_.RunFor(2.1);
    EXPECT_TRUE(Shown("TickObjBack")) << "the pre-selection row is back 2 s after the bet";
}

TEST_F(ActionPanel, TheJokerStaysCoveredUnlessTheResultRevealsIt) {
    omni::Game_Mode = 2;
    struct Case {
        const char* name;
        bool seen, packed;
        int kind;
        bool revealed;
    };
    // A packed hand stays covered even at a show (kind 2). Otherwise seen cards reveal the Joker
    // even on a win by packs, while blind ones need kind 0 or 2.
    const Case cases[] = {
        {"shown at a show", false, false, 2, true},
        {"shown at the pot limit", false, false, 0, true},
        {"blind win by packs", false, false, 3, false},
        {"blind win by departures", false, false, 4, false},
        {"seen win by packs", true, false, 3, true},
        {"packed", true, true, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        user_->DefaulCard();
        // Three card numbers, then their three suits: the third card is 11 of suit 3, the one the
        // Joker covers, and the first is 3 of suit 1, which stays face up throughout.
        user_->SetCardNum(3, 7, 11, 1, 2, 3);
        user_->OnUserCards();
        EXPECT_EQ(user_->userCard[2]->sprite.id, art::kCardJoker);
        user_->is_see = c.seen;
        user_->ispackChk = c.packed;
        user_->showJokercard(c.kind);
        EXPECT_EQ(user_->userCard[2]->sprite.id,
                  c.revealed ? art::CardFace(11, 3) : std::string(art::kCardJoker));
        EXPECT_EQ(user_->userCard[0]->sprite.id, art::CardFace(3, 1));
    }
}

TEST_F(ActionPanel, StandingUpOffersTheSeatOnlyAboveTheBoot) {
    struct Case {
        float balance;
        bool offer;
    };
    // The limit is strict: exactly 100 chips is still refused, 101 is enough.
    for (const Case c : {Case{99.0f, false}, Case{100.0f, false}, Case{101.0f, true}}) {
        SCOPED_TRACE(c.balance);
        // Both panels start hidden, so what shows afterwards comes from this balance and not from
        // the case before.
        Obj("EnoughcashErr")->SetActive(false);
        view_->NotInRoundObj->SetActive(false);
        engine::PlayerPrefs::SetFloat(keys::kGuestChips, c.balance);
        view_->SitBtnShow();
        EXPECT_EQ(Shown("NotInRoundObj"), c.offer);
        EXPECT_EQ(Shown("EnoughcashErr"), !c.offer);
        if (!c.offer) {
            EXPECT_EQ(TextOf("EnoughcashTxt"),
                      "Not have enough chips to sit in room\nBuy more chips from store");
        }
    }
}

}  // namespace
}  // namespace tp::testing

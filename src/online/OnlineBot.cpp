/*
 * Plays the user's seat by polling the table once per frame. Update finds the table by tag, counts
 * rounds, answers a side show request and, once the user has held the turn long enough, turns a
 * choice into a move. Choices come from the scripted callbacks when set, else from one seeded
 * generator. Moves go to the seat directly or through button presses, which can fail and are then
 * tried again. The table is looked up afresh each time; just the bot's own flags and the turn's
 * start time last between frames.
 */
#include "online/OnlineBot.h"

#include "online/ControleTurn.h"
#include "online/Player.h"
#include "online/TableStakes.h"
#include "platform/engine/Button.h"
#include "platform/engine/Engine.h"
#include "profile/Profile.h"

namespace tp {

using engine::GameObject;

namespace {
double Now() {
    auto* e = engine::Engine::Current();
    return e ? e->gameTime() : 0.0;
}
// After a look at the cards the bot decides the rest of its turn a moment later.
constexpr double kAfterSee = 0.3;

// A tap on the named button, as a person's: nothing happens unless it is shown and enabled.
bool Press(const char* name) {
    GameObject* o = GameObject::Find(name);
    auto* button = o ? o->GetComponent<engine::Button>() : nullptr;
    return button && button->Press();
}
bool Shown(const char* name) {
    GameObject* o = GameObject::Find(name);
    return o && o->activeInHierarchy();
}
}  // namespace

OnlineBot::OnlineBot(uint64_t seed) : rng_(seed) {}

ControleTurn* OnlineBot::turn() const {
    GameObject* table = GameObject::FindWithTag("turn");
    return table ? table->GetComponent<ControleTurn>() : nullptr;
}

Player* OnlineBot::seat() const {
    auto* t = turn();
    return t ? t->my_playerScript.get() : nullptr;
}

// Each call uses up a draw, so a seed repeats its choices only when the table raises the same
// questions in the same order.
bool OnlineBot::Chance(double p) {
    return std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < p;
}

void OnlineBot::Update() {
    ControleTurn* t = turn();
    if (!t) return;
    CountRound();
    Player* s = seat();

    if (t->isWatchany && !sitting_) {
        sitting_ = true;
        StartSequence(SitAgainLater());
    }

    if (t->SideReqCall && !answered_) {
        // The answer is drawn once per request and kept, so a button that cannot be pressed yet
        // gets another press next frame, not another draw.
        if (!answerChosen_) {
            answerChosen_ = true;
            answer_ = ChooseAnswer();
        }
        answered_ = GiveAnswer(answer_);
    } else if (!t->SideReqCall) {
        answered_ = false;
        answerChosen_ = false;
    }

    if (!s || !s->ispakistan || !t->isCardassign || t->i_Pack) {
        turnSince_ = -1.0;
        return;
    }
    if (turnSince_ < 0.0) {
        turnSince_ = Now();
        actedThisTurn_ = false;
    }
    if (actedThisTurn_ || Now() - turnSince_ < thinkSeconds) return;
    // The controls open a moment after the turn arrives.
    if (usePanel && !Shown("BackImgObj")) return;
    const Move m = Choose();
    // Think leaves the turn open and the choice is asked for again next frame. LetTimeOut instead
    // counts as acted, so the bot stays idle until the turn ends.
    if (m == Move::Think) return;
    if (m == Move::See) {
        Act(m);
        // Backdates the start so that just kAfterSee remains: at time 10 with thinkSeconds 1 it
        // becomes 9.3, and the next choice comes at 10.3.
        turnSince_ = Now() - thinkSeconds + kAfterSee;
        return;
    }
    // After a failed press this stays false and the next frame chooses afresh, possibly a
    // different move.
    actedThisTurn_ = Act(m);
}

bool OnlineBot::GiveAnswer(Answer a) {
    if (a == Answer::Ignore) return true;
    if (usePanel) return Press(a == Answer::Accept ? "YesSideShowBtn" : "NoSideShowBtn");
    // By name, as the panel's buttons ask the seat.
    if (Player* s = seat())
        s->gameObject().SendMessage(a == Answer::Accept ? "giveShowYes" : "giveShowNo");
    return true;
}

void OnlineBot::CountRound() {
    // Update has already checked that the table exists. dealtIn_ remembers the deal even if its
    // flags have dropped by the time isWon is set, and roundCounted_ keeps a result that stands
    // for many frames to one count.
    ControleTurn* t = turn();
    if (t->is_start && t->isCardassign) dealtIn_ = true;
    if (t->isWon && dealtIn_ && !roundCounted_) {
        roundCounted_ = true;
        ++roundsPlayed;
        if (Player* s = seat(); s && s->isWon) ++wins;
    }
    if (!t->isWon && !t->is_start) {
        roundCounted_ = false;
        dealtIn_ = false;
    }
}

OnlineBot::Move OnlineBot::Choose() {
    if (onTurn) return onTurn(*this);
    ControleTurn* t = turn();
    // The rolls run in order, so each applies to what the earlier ones left. With cards seen,
    // wander off and isN_Show set: Show 0.3, Pack 0.7 * 0.12 = 0.084, Double 0.7 * 0.88 * 0.15 =
    // 0.092, Chaal the remaining 0.524.
    if (!t->is_SEE && Chance(0.35)) return Move::See;
    if (wander && Chance(0.04)) return Move::LetTimeOut;
    if (wander && Chance(0.02)) return Move::StandUp;
    if (t->isN_Show && Chance(0.3)) return Move::Show;
    if (!t->isN_Show && t->is_SEE && !t->sideShow_P.IsNone() && Chance(0.3)) return Move::SideShow;
    if (Chance(0.12)) return Move::Pack;
    if (Chance(0.15)) return Move::Double;
    return Move::Chaal;
}

OnlineBot::Answer OnlineBot::ChooseAnswer() {
    if (onSideShowAsked) return onSideShowAsked(*this);
    const double r = std::uniform_real_distribution<double>(0.0, 1.0)(rng_);
    return r < 0.5 ? Answer::Accept : r < 0.8 ? Answer::Decline : Answer::Ignore;
}

bool OnlineBot::Act(Move m) {
    ControleTurn* t = turn();
    Player* s = seat();
    if (!t || !s) return true;
    const bool stakesNeeded =
        m == Move::Chaal || m == Move::Double || m == Move::SideShow || m == Move::Show;
    // A stake the balance cannot cover would do nothing: the bot packs instead.
    if (stakesNeeded && OnlineBalance() < s->BetNow()) m = Move::Pack;
    if (usePanel) return ActOnPanel(m);
    switch (m) {
        case Move::See:
            s->seePNow();
            break;
        case Move::Chaal:
            s->chaalPNow();
            break;
        case Move::Double:
            // With a bet of 100 and a balance of 150 the doubled bet is not covered, so this stays
            // a plain chaal.
            if (OnlineBalance() >= s->BetNow() * 2.0f) s->plusCNow();
            s->chaalPNow();
            break;
        case Move::Pack:
            s->packPNow();
            break;
        case Move::SideShow:
            if (t->sideShow_P.IsNone())
                s->chaalPNow();
            else
                s->sideShowPNow();
            break;
        case Move::Show:
            s->showPNow();
            break;
        case Move::StandUp:
            t->StandUpCall();
            break;
        case Move::LetTimeOut:
        case Move::Think:
            break;
    }
    return true;
}

bool OnlineBot::ActOnPanel(Move m) {
    Player* s = seat();
    switch (m) {
        case Move::See:
            return Press("SeeBtnObj") || Press("ChaalBtnObj");
        case Move::Chaal:
            return Press("ChaalBtnObj");
        case Move::Double:
            if (OnlineBalance() >= s->BetNow() * 2.0f) Press("PlusObj");
            return Press("ChaalBtnObj");
        case Move::Pack:
            return Press("PackBtnObj");
        case Move::SideShow:
            return Press("SideShowBtnObj") || Press("ChaalBtnObj");
        case Move::Show:
            return Press("ShowBtnObj") || Press("ChaalBtnObj");
        case Move::StandUp:
            if (!Shown("StandUpBtnObj")) Press("MenuBtn");
            if (Press("StandUpBtnObj")) return true;
            Press("MenuBtn");  // closes the menu again
            return Press("ChaalBtnObj");
        case Move::LetTimeOut:
        case Move::Think:
            break;
    }
    return true;
}

engine::Sequence OnlineBot::SitAgainLater() {
    co_await engine::Wait(watchSeconds);
    // Cleared before the checks, so a bot that is still watching gets a new wait from Update. The
    // balance must exceed the boot; an equal one is not enough.
    sitting_ = false;
    ControleTurn* t = turn();
    if (!t || !t->isWatchany || !sitAgain || OnlineBalance() <= TableBoot()) co_return;
    if (usePanel)
        Press("SitBtn");
    else
        t->SitDownAgain();
}

}  // namespace tp

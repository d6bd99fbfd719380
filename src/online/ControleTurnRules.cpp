// The turn rules: what a peer's turn action must meet before it touches the round. Every
// client applies them to what it receives (the master above all, since it moves the turns);
// what fails them is ignored and logged, and the table goes on.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "levels/StakeRule.h"
#include "online/ControleTurn.h"
#include "online/ControleTurnParts.h"
#include "online/OtherPlayerInfo.h"
#include "online/TableStakes.h"

namespace tp {

using namespace controle_turn;

namespace {
// Float stakes compared after a relay hop and a few doublings.
constexpr float kStakeSlack = 1e-3f;
// At most one log line per this many game seconds; the lines in between are counted.
constexpr double kRefusalLogSeconds = 10.0;
}  // namespace

void ControleTurn::StartTurnRules(float boot) {
    tableStake_ = boot;
    turnHolder_ = PlayerRef{};
    turnActed_ = false;
    sideShowAsker_ = 0;
}

bool ControleTurn::HoldsFreshTurn(PlayerRef p) const {
    return !turnActed_ && !p.IsNone() && turnHolder_ == p;
}

bool ControleTurn::AcceptTurnAction(const char* call, float amount) {
    const int s = Sender();
    // The user's own action, run here as he takes it.
    if (s == 0) {
        turnActed_ = true;
        return true;
    }
    const PlayerRef p{s};
    const char* why = nullptr;
    if (!(turnHolder_ == p))
        why = "out of turn";
    else if (turnActed_)
        why = "a second action in one turn";
    else if (isCardassign && (!CheckRoundP(p) || ChkPpack(p)))
        why = "from a player not in the round";
    else if (!TurnStakeAllowed(s, amount))
        why = "a stake the turn does not allow";
    if (why) {
        RefuseTurnAction(call, s, why, amount);
        return false;
    }
    turnActed_ = true;
    return true;
}

// What the turn allows: a chaal at the round's stake, blind or (twice it) seen, or one on the
// doubled stake while the chaal limit allows that, either cut to what the pot takes below the
// pot limit; and never more than the balance the player announced in his record.
bool ControleTurn::TurnStakeAllowed(int actor, float amount) const {
    const float stake = tableStake_ > 0.0f ? tableStake_ : TableBoot();
    const bool seen = HasSeenCards(actor);
    auto is = [&](float bet) {
        const float due = stakes::WithinPotLimit(bet, boot_amount, totalBoot);
        return std::fabs(amount - due) <= kStakeSlack * std::max(due, 1.0f);
    };
    const bool fits =
        is(stakes::BetFor(stake, seen)) ||
        (stakes::CanDouble(stake, TableMaxStake()) && is(stakes::BetFor(2.0f * stake, seen)));
    if (!fits) return false;
    if (auto* info = gameObject().GetComponent<OtherPlayerInfo>())
        if (auto balance = info->AnnouncedBalance(actor))
            if (amount > *balance * (1.0f + kStakeSlack)) return false;
    return true;
}

bool ControleTurn::HasSeenCards(int actor) const {
    if (actor == 0 || actor == LocalActor()) return is_SEE;
    return std::find(seeCardArr.begin(), seeCardArr.end(), PlayerRef{actor}) != seeCardArr.end();
}

// Packs and departures reach every client in the server's order before the announcement
// that follows them, so an honest claim always matches the local round.
bool ControleTurn::AcceptResultClaim(int winner, int kind) {
    if (kind != kWonAllPacked && kind != kWonAllLeft) return true;
    for (auto q : playerLenght) {
        if (q.IsNone() || q.actorId == winner) continue;
        if (kind == kWonAllLeft || !ChkPpack(q)) {
            RefuseTurnAction(
                "ShowCardWon", Sender(),
                kind == kWonAllLeft ? "others still at the table" : "others still in the round",
                0.0f);
            return false;
        }
    }
    return true;
}

bool ControleTurn::AcceptTurnResume() {
    const int s = Sender();
    if (s == 0 || (sideShowAsker_ != 0 && s == sideShowAsker_)) return true;
    RefuseTurnAction("startTurn", s, "no side show of this player under way", 0.0f);
    return false;
}

void ControleTurn::RefuseTurnAction(const char* call, int sender, const char* why, float amount) {
    ++refusedTurnActions_;
    const double now = Now();
    if (refusalLogged_ && now - lastRefusalLog_ < kRefusalLogSeconds) {
        ++refusalsUnlogged_;
        return;
    }
    std::fprintf(stderr,
                 "turn: \"%s\" from actor %d ignored: %s (amount %g); %d others ignored since "
                 "the last line\n",
                 call, sender, why, static_cast<double>(amount), refusalsUnlogged_);
    refusalLogged_ = true;
    lastRefusalLog_ = now;
    refusalsUnlogged_ = 0;
}

}  // namespace tp

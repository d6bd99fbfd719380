// Stakes: the boot, each bet into the pot and the pot limit, packs and sightings.
#include <algorithm>

#include "levels/StakeRule.h"
#include "online/ControleTurn.h"
#include "online/ControleTurnParts.h"
#include "online/GamelogicScript.h"
#include "online/Player.h"
#include "online/PlayerData.h"
#include "online/TableStakes.h"

namespace tp {

using namespace controle_turn;

void ControleTurn::Chaal(float amount) {
    if (!ValidAmount(amount)) return;
    Send("chaal_done", RpcTarget::All, {amount});
}

bool ControleTurn::chkBootAmt(float amount) {
    if (!firstBoot) {
        if (InRoom()) Info("Collecting Boot", 4.0f);
        firstBoot = true;
        // Every player dealt in pays the boot; seats picked short leave no phantom boot.
        amount *= static_cast<float>(std::max(dealtPlayers, 1));
    }
    boot_amount += amount;
    if (auto* hub = P_dataScript.get()) hub->BootAmt(boot_amount);
    return boot_amount >= totalBoot;
}

bool ControleTurn::PotReachesLimit(float amount) const {
    return stakes::ReachesPotLimit(amount, boot_amount, totalBoot);
}

void ControleTurn::chaal_done(float amount) {
    if (!ValidAmount(amount)) return;
    if (!is_start) {
        if (!FromMaster()) return RefuseTurnAction("chaal_done", Sender(), "a boot", amount);
    } else if (turnHolder_.IsNone() && Sender() != 0 && FromMaster()) {
        // The next round's boot on a client that kept the last round's start (a watcher):
        // booked as a bet, as ever, and the turn rules start the round.
        StartTurnRules(amount);
    } else if (!FromRoundPlayer()) {
        return RefuseTurnAction("chaal_done", Sender(), "from a player not in the round", amount);
    } else if (!AcceptTurnAction("chaal_done", amount)) {
        return;
    }
    BookStake(amount);
}

void ControleTurn::BookStake(float amount) {
    const bool boot = !is_start;
    if (boot) {
        // Seats picked short of their number leave empty entries; the turn order and the
        // end-of-round counts are about the players dealt in.
        playerLenght.erase(std::remove(playerLenght.begin(), playerLenght.end(), PlayerRef{}),
                           playerLenght.end());
    }
    if (chkBootAmt(amount)) {
        if (auto* seat = my_playerScript.get()) seat->isGiveShowOff();
        ChkWonCall = kPotLimitReached;
        if (auto* logic = logicScript.get()) logic->CheckWonPlayers();
    }
    if (isgame_start)
        ++N_masterNo;
    else
        isgame_start = true;

    auto* logic = logicScript.get();
    auto* seat = my_playerScript.get();
    if (boot) {
        StartTurnRules(amount);
        is_start = true;
        isStartNow = true;
        if (seat) seat->isstartGame = true;
        // Every client deals the same cards face down and holds the hands; only a user dealt
        // into this round pays its boot.
        if (logic) {
            logic->AssignCardWon();
            if (auto* hub = P_dataScript.get()) hub->CardAnimChk(playerLenght);
            if (seat && logic->isPlayerIn && isCardassign) seat->CheckCash(TableBoot());
        }
        return;
    }
    // Every screen shows another player's stake, the master's too while it holds the turns
    // for a side show.
    if (!my_turnN)
        if (auto* hub = P_dataScript.get()) hub->CashAnimStart(amount);
    if (is_Stop) return;
    if (!NotS_show) NextTurn();
    // A seen bettor's bet is twice the stake he bet at; a side show's stake is a bet too.
    tableStake_ = stakes::StakeAfter(tableStake_, amount, HasSeenCards(Sender()));
    if (seat) seat->updateBootAmt(tableStake_);
}

void ControleTurn::NowPack(PlayerRef p) {
    if (p.IsNone()) return;
    Send("player_Pack", RpcTarget::All, {p});
}

void ControleTurn::player_Pack(PlayerRef p) {
    if (p.IsNone() || !FromPlayer(p)) return;
    // One pack per player, and only from a player of the round; a watcher follows it too.
    if (!CheckRoundP(p) || ChkPpack(p)) return;
    // A pack moves the turn on only as the action of the turn holder; any other (the loser of
    // a side show) leaves the turn where it is.
    const bool action = HoldsFreshTurn(p);
    if (action) turnActed_ = true;
    // The loser of a side show: the side show's line already says who lost and why.
    const bool sideShowLoser = !action && (p == pendingAsked_ || p == pendingAsker_);
    if (auto* hub = P_dataScript.get()) {
        if (sideShowLoser)
            hub->PackSeat(p);
        else
            hub->PackVirtualy(p);
    }
    if (Count_P_pack < static_cast<int>(PackPlayerArr.size()) &&
        PackPlayerArr[static_cast<size_t>(Count_P_pack)].IsNone()) {
        PackPlayerArr[static_cast<size_t>(Count_P_pack)] = p;
        isPackList = true;
        ++Count_P_pack;
        TotalPlayerPlay += 1.0f;
        if (IsUser(p)) {
            i_Pack = true;
            if (auto* seat = my_playerScript.get()) seat->StopTimerP();
        }
    }
    if (TotalPlayerPlay != static_cast<float>(playerLenght.size()) - 1.0f) {
        ++N_masterNo;
        if (action) StartSequence(call_Next());
    }
}

Sequence ControleTurn::call_Next() {
    co_await Wait(0.6f);
    if (!isWon && !NotS_show) NextTurn();
}

void ControleTurn::i_seeCard() {
    Send("Other_seeCard", RpcTarget::All, {myPlayer});
}

void ControleTurn::Other_seeCard(PlayerRef p) {
    if (!InRoom() || p.IsNone() || !FromPlayer(p)) return;
    for (int i = 0; i < total_seeCard; ++i)
        if (seeCardArr[static_cast<size_t>(i)] == p) return;
    if (total_seeCard < static_cast<int>(seeCardArr.size()))
        seeCardArr[static_cast<size_t>(total_seeCard++)] = p;
    is_seeCards = true;
    if (auto* hub = P_dataScript.get()) hub->SeenPlayer(p);
}

}  // namespace tp

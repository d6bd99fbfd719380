// The side show: offering it, asking for it, the stake it costs, the answer and the
// comparison, and the turn that resumes after it.
#include <algorithm>

#include "cards/SeatWalk.h"
#include "online/ControleTurn.h"
#include "online/ControleTurnParts.h"
#include "online/GamelogicScript.h"
#include "online/Player.h"
#include "online/PlayerData.h"

namespace tp {

using namespace controle_turn;

void ControleTurn::SideShowCall() {
    auto* seat = my_playerScript.get();
    if (!seat || sideShow_P.IsNone()) return;
    const float stake = seat->lastBet;
    pendingAsked_ = sideShow_P;
    pendingAsker_ = myPlayer;
    sideShowAsker_ = myPlayer.actorId;
    Send("side_Show", RpcTarget::Others, {sideShow_P, myPlayer, stake});
    // The asker's screen marks the side show as every other screen does.
    if (auto* hub = P_dataScript.get()) hub->SideShowPosi_2(sideShow_P, myPlayer);
    stopTurn();
    NotS_show = true;
    i_wSideshow = true;
    chaal_done(stake);
}

void ControleTurn::showMyCards() {
    if (send_Req_P.IsNone()) return;
    SideReqCall = false;
    Send("ShowSide", RpcTarget::All, {myPlayer, send_Req_P});
}

void ControleTurn::VirtualSideShow(PlayerRef asked, PlayerRef asking) {
    if (auto* hub = P_dataScript.get()) hub->SideShowPosi_2(asked, asking);
}

// The player before the user in turn order who has not packed; offered while he has seen.
// When there is none (he packed since, or has not seen), the button goes back to grey, so it
// never asks a player who cannot answer.
void ControleTurn::SideShowOffer() {
    if (!is_seeCards || isN_Show || !is_SEE) return;
    const int n = static_cast<int>(playerLenght.size());
    const int i = RoundIndexOf(myPlayer);
    if (i < 0 || n < 2) return;
    const int a = NextUnpackedSeat(i - 1, -1, n, [this](int place) {
        const PlayerRef q = playerLenght[static_cast<size_t>(place)];
        return q.IsNone() || ChkPpack(q);
    });
    PlayerRef candidate = a >= 0 ? playerLenght[static_cast<size_t>(a)] : PlayerRef{};
    if (candidate == myPlayer ||
        std::find(seeCardArr.begin(), seeCardArr.end(), candidate) == seeCardArr.end())
        candidate = PlayerRef{};
    if (candidate == sideShow_P) return;
    sideShow_P = candidate;
    if (auto* seat = my_playerScript.get()) {
        if (candidate.IsNone())
            seat->SideShowOff();
        else
            seat->SideShowOn();
    }
}

void ControleTurn::stopTurn() {
    if (!IsLocalMaster() || !InRoom()) return;
    is_Stop = true;
    StopSequence(turnTimer_);
    StopSequence(routine_W);
    routine_W = StartSequence(waitF());
    notStart = false;
}

Sequence ControleTurn::waitF() {
    co_await Wait(7.0f);
    if (!notStart) startTurn();
}

void ControleTurn::side_Show(PlayerRef asked, PlayerRef asking, float amount) {
    if (asked.IsNone() || asking.IsNone() || asked == asking || !ValidAmount(amount) ||
        !FromPlayer(asking))
        return;
    if (!AcceptTurnAction("side_Show", amount)) return;
    sideShowAsker_ = asking.actorId;
    if (auto* hub = P_dataScript.get()) hub->SideShowPosi_2(asked, asking);
    if (!InRoom()) return;
    if (!CheckRoundP(asking) || !CheckRoundP(asked)) return;
    // A watcher follows the side show as the players do: the same pot, the same answer.
    pendingAsked_ = asked;
    pendingAsker_ = asking;
    NotS_show = true;
    stopTurn();
    BookStake(amount);
    if (IsUser(asked)) {
        SideReqCall = true;
        send_Req_P = asking;
        if (auto* seat = my_playerScript.get()) seat->isGiveShowOn();
    } else {
        SideReqCall = false;
    }
}

void ControleTurn::ShowSide(PlayerRef asked, PlayerRef asking) {
    if (asked.IsNone() || asking.IsNone() || !FromPlayer(asked)) return;
    // Only the side show that was asked for: nobody can force a comparison on another.
    if (!(pendingAsked_ == asked && pendingAsker_ == asking)) return;
    auto* logic = logicScript.get();
    if (!logic) return;
    // Every client names both hands: the loser's pack that follows says no more.
    const std::string verdict = logic->SideShowVerdict(asked, asking);
    Info(
        Nick(asked) + " give sideShow to " + Nick(asking) + (verdict.empty() ? "" : ": " + verdict),
        5.0f);
    if (IsUser(asked)) logic->ChkSideShowprove(asked, asking);
    if (IsUser(asking) && isCardassign && InRoom()) logic->ChkSideShowCards(asked, asking);
}

void ControleTurn::startTurn() {
    if (!InRoom()) return;
    if (!FromRoundPlayer())
        return RefuseTurnAction("startTurn", Sender(), "from a player not in the round", 0.0f);
    if (!AcceptTurnResume()) return;
    sideShowAsker_ = 0;
    i_wSideshow = false;
    NotS_show = false;
    SideReqCall = false;
    pendingAsked_ = pendingAsker_ = PlayerRef{};
    if (IsLocalMaster()) {
        notStart = true;
        StopSequence(routine_W);
        StartSequence(WaitYesStart(2.0f));
    }
}

}  // namespace tp

// The show and the settlement: who won the round, the single payment of the pot to the
// winner, and the reset before the next round.
#include "cards/HandClass.h"
#include "online/ControleTurn.h"
#include "online/ControleTurnParts.h"
#include "online/GamelogicScript.h"
#include "online/NetworkManeger.h"
#include "online/Player.h"
#include "online/PlayerData.h"
#include "profile/omni.h"

namespace tp {

using namespace controle_turn;

void ControleTurn::ShowCards() {
    i_wantShow = true;
    // The asker's stake goes into his own pot here and into everyone else's with
    // "ShowCardsSab", once each.
    if (auto* seat = my_playerScript.get()) {
        boot_amount += seat->lastBet;
        if (auto* hub = P_dataScript.get()) hub->BootAmt(boot_amount);
    }
    if (auto* logic = logicScript.get()) logic->CheckWonPlayers();
}

void ControleTurn::Player_Won(int actorId, int extraWinners) {
    if (i_wantShow) {
        tellWhoWon(actorId, extraWinners);
        return;
    }
    ChkWonCall = kWonLocally;
    Won_Msg(actorId, extraWinners, kWonLocally);
}

void ControleTurn::myWonmsg(int totalwon) {
    i_won = true;
    send_wonMsg(totalwon);
}

void ControleTurn::ShowButtonCheck() {
    if (isN_Show) return;
    if (othersPlayer_Arr.size() < 2 ||
        TotalPlayerPlay == static_cast<float>(playerLenght.size()) - 2.0f) {
        if (auto* seat = my_playerScript.get()) seat->isShowFun();
        isN_Show = true;
    }
}

void ControleTurn::LastPlayerStanding() {
    if (i_Pack || TotalPlayerPlay != static_cast<float>(playerLenght.size()) - 1.0f) return;
    for (auto p : playerLenght) {
        if (p.IsNone() || ChkPpack(p)) continue;
        P_n_Match = true;
        if (!youLeft && IsUser(p)) {
            youLeft = true;
            ChkWonCall = kWonAllPacked;
            isPackList = false;
            tellWhoWon(p.actorId, 0);
        }
        return;
    }
}

void ControleTurn::LeftAlone() {
    if (playerLenght.size() > 1 || isWon || i_won || !CheckRoundP(myPlayer)) return;
    ChkWonCall = kWonAllLeft;
    tellWhoWon(myPlayer.actorId, 0);
}

void ControleTurn::tellWhoWon(int winner, int extra) {
    if (i_wantShow) {
        if (!showStakeBooked)
            if (auto* seat = my_playerScript.get())
                Send("ShowCardsSab", RpcTarget::Others, {seat->lastBet});
        showStakeBooked = true;
        ChkWonCall = kWonByShow;
    }
    Send("ShowCardWon", RpcTarget::All, {winner, extra, ChkWonCall});
}

void ControleTurn::ShowCardsSab(float amount) {
    if (!InRoom() || !ValidAmount(amount) || !FromRoundPlayer() || Sender() == LocalActor()) return;
    if (!AcceptTurnAction("ShowCardsSab", amount)) return;
    if (!showStakeBooked) {
        // The show stake joins every pot once, so every winner is paid what everybody saw.
        showStakeBooked = true;
        showAsker_ = Sender();
        boot_amount += amount;
        if (auto* hub = P_dataScript.get()) {
            hub->BootAmt(boot_amount);
            hub->CashAnimStart(amount);
        }
    }
    if (auto* logic = logicScript.get()) logic->Show_Cards();
}

void ControleTurn::ShowCardWon(int winner, int extra, int kind) {
    if (!InRoom() || winner <= 0 || extra < 0 || extra > kMaxExtraWinners) return;
    if (kind != kWonByShow && kind != kWonAllPacked && kind != kWonAllLeft) return;
    if (!FromRoundPlayer()) return;
    const int s = Sender();
    const bool fromHere = s == 0 || s == LocalActor();
    // The last player standing or left alone announces himself; a show is announced by the
    // player who asked for it.
    if (!fromHere) {
        if ((kind == kWonAllPacked || kind == kWonAllLeft) && winner != s) return;
        if (kind == kWonByShow && showAsker_ != s) return;
        if (!AcceptResultClaim(winner, kind)) return;
    }
    oneCall = true;
    Won_Msg(winner, extra, kind);
}

void ControleTurn::Won_Msg(int winner, int extra, int kind) {
    auto* hub = P_dataScript.get();
    auto* seat = my_playerScript.get();
    if (!(!i_wantShow && kind == kWonByShow && extra > 0))
        if (hub) hub->WonPlayerParticle(winner);
    if (hub) hub->ResetUserChaal(0);
    if (seat && !is_Watch) {
        if (hub && omni::Game_Mode == kJokerMode) hub->ShowJokerCard(ChkWonCall);
        if (hub && omni::Game_Mode == kHukamMode) hub->ShowHukamCard(ChkWonCall);
        seat->isGiveShowOff();
        seat->StopTimerP();
    }
    isWon = true;
    is_Stop = true;
    // A result ends the turns of the round.
    turnHolder_ = PlayerRef{};
    lastExtraWinners = extra;
    if (winner == LocalActor()) {
        if (!i_wantShow) {
            i_won = true;
            send_wonMsg(extra);
        } else if (extra == 0) {
            send_wonMsg(0);
        }
    }
    if (auto* c = net::Client::CurrentOrNull())
        if (auto p = c->GetPlayer(winner)) Info(WonLine(p->nickName, winner, kind), 6.0f);
    if (oneCall) {
        oneCall = false;
        StopSequence(RoundChker);
        RoundChker = StartSequence(RoundStart());
        if (hub) hub->OffCardAnim();
        StartSequence(St_wait());
    }
}

// The winner's name + " WON", and his hand's class when the hands were compared (a show or
// the pot limit): the glow at his seat and the hand tell which of two equal names won.
std::string ControleTurn::WonLine(const std::string& nick, int winner, int kind) const {
    Hand hand{};
    auto* logic = logicScript.get();
    if ((kind == kWonByShow || kind == kWonLocally) && logic &&
        logic->HandOf(PlayerRef{winner}, hand))
        return nick + " WON" + WithHand(hand);
    return nick + " WON";
}

void ControleTurn::send_wonMsg(int extra) {
    // One payment per round, whatever announcements arrive.
    if (paidThisRound_) return;
    if (auto* logic = logicScript.get()) logic->ShowMsg = true;
    auto* seat = my_playerScript.get();
    if (seat && !is_Watch) {
        paidThisRound_ = true;
        seat->StopTimerP();
        seat->WonNow(boot_amount, extra);
    }
}

Sequence ControleTurn::St_wait() {
    StopSequence(turnTimer_);
    co_await Wait(3.0f);
    isStartNow = false;
    isgame_start = false;
}

Sequence ControleTurn::RoundStart() {
    co_await Wait(1.2f);
    chkPlayerExist = !CheckP();
    if (chkPlayerExist) isRoundStart = false;
    co_await Wait(1.0f);
    chkPlayerExist = !CheckP();
    if (chkPlayerExist) isRoundStart = false;
    co_await Wait(4.0f);
    if (auto* hub = P_dataScript.get()) hub->ClearCard();
    Info("Wait to start round", 12.0f);
    // The next boot starts a round on every client, a watcher's too (a dealt player's start
    // is cleared again when he is picked).
    is_start = false;
    StartAgain();
    co_await Wait(1.0f);
    if (!chkPlayerExist) {
        StopSequence(chkRoundTimer);
        isRoundStart = false;
        if (IsLocalMaster()) StartSequence(wait_short());
    }
}

void ControleTurn::StartAgain() {
    is_Stop = false;
    ChkWonCall = 0;
    i_wantShow = false;
    boot_amount = 0.0f;
    maxplyer = 0;
    isgame_start = false;
    isWon = false;
    isotherPlayer = false;
    i_Pack = false;
    i_won = false;
    is_SEE = false;
    isStartNow = false;
    is_seeCards = false;
    P_n_Match = false;
    youLeft = false;
    notStart = false;
    isN_Show = false;
    RoundEnd = false;
    NotS_show = false;
    i_wSideshow = false;
    TotalPlayerPlay = 0.0f;
    total_seeCard = 0;
    Count_P_pack = 0;
    isCardassign = false;
    omni::InRoomRound = false;
    N_masterNo = 0;
    isPackList = false;
    isMaterChange = false;
    masterLeave = false;
    isfalse = false;
    SideReqCall = false;
    m_first_Call = false;
    myTurNow = false;
    connectionLoss = false;
    loss_any = false;
    if (auto* nm = netMangeScript.get()) nm->nowDisServer = false;
    oneCall = false;
    firstBoot = false;
    my_turnN = false;
    isChkTurn = false;
    showStakeBooked = false;
    paidThisRound_ = false;
    showAsker_ = 0;
    sideShow_P = PlayerRef{};
    pendingAsked_ = pendingAsker_ = PlayerRef{};
    PackPlayerArr = {};
    seeCardArr = {};
    if (auto* logic = logicScript.get()) logic->ResetValue();
    if (IsLocalMaster()) StopSequence(turnTimer_);
    if (auto* seat = my_playerScript.get(); seat && !is_Watch) seat->ResetPlayerVal();
}

}  // namespace tp

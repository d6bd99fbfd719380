// Turn passing and its timers: the master starts the round, gives each turn in the order of
// the round list and removes a player who lets his turn run out.
#include <algorithm>

#include "cards/SeatWalk.h"
#include "online/ControleTurn.h"
#include "online/ControleTurnParts.h"
#include "online/GamelogicScript.h"
#include "online/Player.h"
#include "online/PlayerData.h"
#include "online/TableStakes.h"

namespace tp {

using namespace controle_turn;

void ControleTurn::startTurnNo() {
    StartSequence(StartturnTime());
}

Sequence ControleTurn::StartturnTime() {
    co_await Wait(0.5f);
    Send("startTurn", RpcTarget::All, {});
}

void ControleTurn::MasterNow_C() {
    StartSequence(wait_short());
}

// Opens a round on the master: a 5 s notice, then seats, players, cards and boot, in that order.
// GetPlayerGame fills the seat list that CheckPInRound walks, and that fills the player list
// Shuffle_cards deals from, so the steps cannot be swapped.
Sequence ControleTurn::wait_short() {
    if (!RoomHasOthers()) {
        isRoundStart = false;
        StopSequence(chkRoundTimer);
        co_return;
    }
    if (isRoundStart) co_return;
    StopSequence(chkRoundTimer);
    isRoundStart = true;
    StopSequence(RoundChker);
    Info("Wait to start round", 5.0f);
    co_await Wait(5.0f);

    // The master may have changed during the 5 s notice, so the role is checked again before any
    // player is picked.
    if (!IsLocalMaster()) co_return;
    isMasterNow = true;
    check_master = true;
    if (auto* logic = logicScript.get()) logic->GetPlayerGame();
    co_await Wait(0.5f);

    if (auto* logic = logicScript.get()) logic->CheckPInRound();
    co_await Wait(1.5f);

    if (!CheckP()) {
        isRoundStart = false;
        co_return;
    }
    if (auto* logic = logicScript.get()) logic->Shuffle_cards();
    co_await Wait(1.5f);

    StartSequence(Wait_to_Start(9.0f));
    // The boot travels as an ordinary chaal_done; ResetNow has set is_start to false on the dealt
    // clients, so BookStake books it as the boot. The first turn follows about 9 s later, from the
    // timer started just before.
    Send("chaal_done", RpcTarget::All, {TableBoot()});
}

Sequence ControleTurn::Wait_to_Start(float t) {
    co_await Wait(t);
    startGame();
}

void ControleTurn::NextTurn() {
    if (!IsLocalMaster() || is_Stop || !isMasterNow) return;
    m_first_Call = true;
    // While is_Stop is set another NextTurn returns at once, so two calls within the one-second
    // pause move the turn by one place, not two.
    is_Stop = true;
    isMaterChange = false;
    StopSequence(turnTimer_);
    StartSequence(WaitYesStart(1.0f));
}

Sequence ControleTurn::WaitYesStart(float t) {
    co_await Wait(t);
    ++maxplyer;
    startGame();
    loss_any = false;
    is_Stop = false;
    NotS_show = false;
    i_wSideshow = false;
}

void ControleTurn::startGame() {
    if (!IsLocalMaster() || connectionLoss || !Connected() || !InRoom()) return;
    const int n = static_cast<int>(playerLenght.size());
    if (n > 1 && CheckP()) {
        if (maxplyer >= n || maxplyer < 0) maxplyer = 0;
        // If maxplyer still points at the player who had the last turn, as it can when the turn
        // timer calls in, the turn steps past him. With three players and maxplyer at 2, it goes
        // to 3 and wraps to 0.
        if (isChkTurn && playerLenght[static_cast<size_t>(maxplyer)] == TurnPlayerNow) {
            ++maxplyer;
            if (maxplyer >= n) maxplyer = 0;
        }
        StopSequence(turnTimer_);
        turnTimer_ = {};
        if (isPackList) CheckPackPlayer();
        if (isWon) return;
        const PlayerRef p = playerLenght[static_cast<size_t>(maxplyer < n ? maxplyer : 0)];
        if (p.IsNone()) {
            if (auto* hub = P_dataScript.get()) hub->LeaveRoomForce();
            return;
        }
        id_turn = p.actorId;
        Getplayer(p);
        turnTimer_ = StartSequence(Turn_Start());
        return;
    }
    // With fewer than two players listed, or CheckP false, no turn is given; 15 s later
    // isRoundStart is dropped, so wait_short accepts a new start.
    StopSequence(chkRoundTimer);
    chkRoundTimer = StartSequence(StartNextRtimer());
}

Sequence ControleTurn::StartNextRtimer() {
    co_await Wait(15.0f);
    isRoundStart = false;
}

void ControleTurn::CheckPackPlayer() {
    const int n = static_cast<int>(playerLenght.size());
    const int next = NextUnpackedSeat(maxplyer, +1, n, [this](int place) {
        return ChkPpack(playerLenght[static_cast<size_t>(place)]);
    });
    if (next >= 0) maxplyer = next;
}

void ControleTurn::Getplayer(PlayerRef p) {
    TimeSend = Now();
    if (Connected() && InRoom()) Send("Check_turn", RpcTarget::AllViaServer, {p, maxplyer});
}

void ControleTurn::RestartTurnTimer() {
    StopSequence(turnTimer_);
    turnTimer_ = StartSequence(Turn_Start());
}

// The master's turn timer: the internet checks, then the time-out of a player who does not
// act. On a healthy connection the time-out comes 11 s plus waitIncrease after the turn.
Sequence ControleTurn::Turn_Start() {
    // Reset for each turn; CallbackForRecevie may raise it while the waits below run, and on a
    // healthy connection it is read only after 10.5 s. A reply after 3 s makes it 3, so the
    // time-out comes at 14 s.
    waitIncrease = 1.0f;
    co_await Wait(5.5f);
    if (!ChkConectionFirst()) loss_any = true;
    co_await Wait(2.5f);
    if (!ChkConectionFirst()) {
        co_await Wait(2.0f);
        loss_any = true;
    }
    if (!ChkConectionFirst()) {
        co_await Wait(2.0f);
        loss_any = true;
        co_await Wait(2.5f);
    } else {
        co_await Wait(2.5f);
    }
    if (!ChkConectionFirst()) loss_any = true;
    co_await Wait(waitIncrease);
    if (!ChkConectionFirst()) connectionLoss = true;
    if (!isgame_start || is_Stop) co_return;
    co_await Wait(0.5f);

    if (NotS_show) co_return;
    // One failed internet check is enough to cancel the time-out: WatchingPlayer is not sent, and
    // connectionLoss also makes startGame return for as long as it is set.
    if (loss_any) connectionLoss = true;
    if (connectionLoss || loss_any) co_return;
    const int n = static_cast<int>(playerLenght.size());
    if (maxplyer >= n || maxplyer < 0) maxplyer = 0;
    if (n > 0) {
        const PlayerRef p = playerLenght[static_cast<size_t>(maxplyer)];
        if (!p.IsNone() && !i_won && !isWon && Connected() && InRoom() && IsLocalMaster())
            Send("WatchingPlayer", RpcTarget::All, {p});
    }
    co_await Wait(3.0f);
    if (!RoundEnd && IsLocalMaster()) startGame();
}

bool ControleTurn::TurnTimerRunning() const {
    return IsRunning(turnTimer_);
}

void ControleTurn::Check_turn(PlayerRef p, int index) {
    // Only the master may hand out turns, and the place must lie within 0 to kMaxSeats - 1; other
    // calls are dropped before any state changes.
    if (!FromMaster() || index < 0 || index >= kMaxSeats) return;
    auto* hub = P_dataScript.get();
    if (p.IsNone()) {
        if (hub) hub->LeaveRoomForce();
        return;
    }
    auto* seat = my_playerScript.get();
    auto* logic = logicScript.get();
    if (seat && logic && logic->isPlayerIn) seat->OnseeBtn();
    if (hub) hub->Offside_Particle();
    TurnPlayerNow = p;
    isChkTurn = true;
    turnHolder_ = p;
    turnActed_ = false;
    if (!IsUser(p) && hub) hub->TableTurnPosi(p);
    id_turn = p.actorId;
    if (IsUser(p)) {
        if (IsLocalMaster()) {
            if (seat && !is_Watch) {
                seat->is_side_show = false;
                Send("CallbackForRecevie", RpcTarget::All, {});
                seat->ispakistan = true;
            }
            my_turnN = true;
            N_masterNo = maxplyer = index;
            return;
        }
        if (seat && !is_Watch) {
            if (InRoom()) Send("CallbackForRecevie", RpcTarget::All, {});
            seat->is_side_show = false;
            seat->ispakistan = true;
            myTurNow = true;
            my_turnN = true;
            i_wSideshow = false;
        }
    } else {
        myTurNow = false;
        my_turnN = false;
    }
    N_masterNo = maxplyer = index;
}

// The turn holder answers Check_turn with this call, and the master takes the time since Getplayer
// as the delay. A delay of 3 s raises waitIncrease to 3 and one of 7 s to 5; under 2 s or over 9 s
// it keeps its value.
void ControleTurn::CallbackForRecevie() {
    TimeReceive = Now();
    if (!IsLocalMaster()) return;
    const double d = TimeReceive - TimeSend;
    if (d >= 2.0 && d <= 5.5)
        waitIncrease = 3.0f;
    else if (d > 5.5 && d <= 9.0)
        waitIncrease = 5.0f;
}

}  // namespace tp

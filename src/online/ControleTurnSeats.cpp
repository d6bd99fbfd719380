// Who sits at the table: the master handover, players entering, leaving and standing up to
// watch, and the way out when the connection is lost.
#include <algorithm>
#include <string>

#include "online/ControleTurn.h"
#include "online/ControleTurnParts.h"
#include "online/GamelogicScript.h"
#include "online/NetworkManeger.h"
#include "online/OwnershipScript.h"
#include "online/Player.h"
#include "online/PlayerData.h"
#include "online/TableStakes.h"
#include "platform/engine/Random.h"
#include "profile/omni.h"

namespace tp {

using namespace controle_turn;

// Takes over once per spell as master: isMaster stops repeated calls until MasterShift lowers it.
// With fewer than two seats, or while watching, mastership is marked but no takeover is started,
// and later calls do not retry it.
void ControleTurn::Check_MasterChange() {
    if (isMaster || !IsLocalMaster()) return;
    isMaster = true;
    if (SeatCount() >= 2 && !is_Watch) StartSequence(StartGame_master_change());
}

Sequence ControleTurn::StartGame_master_change() {
    check_master = true;
    co_await Wait(1.0f);
    if (isgame_start) {
        const int n = static_cast<int>(playerLenght.size());
        if (maxplyer != N_masterNo) {
            if (n > 0 && IsUser(playerLenght[0]) && myTurNow && !i_wSideshow)
                maxplyer = std::min(maxplyer + 1, n - 1);
            startGame();
        } else if (masterLeave) {
            startGame();
        } else {
            // The player named by the last turn keeps it with a fresh timer, so a time-out
            // removes him and nobody else; when he is gone the turn moves on.
            const int k = RoundIndexOf(TurnPlayerNow);
            if (k >= 0) {
                maxplyer = k;
                RestartTurnTimer();
            } else {
                startGame();
            }
        }
        NotS_show = false;
        isMasterNow = true;
    }
    if (!isgame_start && !i_won) {
        StartSequence(Wait_shortMster());
        isRoundStart = false;
    }
    isM_switch = false;
}

Sequence ControleTurn::Wait_shortMster() {
    if (!RoomHasOthers()) {
        isRoundStart = false;
        StopSequence(chkRoundTimer);
        co_return;
    }
    if (isRoundStart) co_return;
    isRoundStart = true;
    StopSequence(chkRoundTimer);
    StopSequence(RoundChker);
    if (auto* logic = logicScript.get()) logic->GetPlayerGame();
    co_await Wait(0.5f);

    // Mastership can move during the wait, and only the current master may prepare and shuffle the
    // next round.
    if (!IsLocalMaster()) co_return;
    isMasterNow = true;
    check_master = true;
    if (auto* logic = logicScript.get()) logic->CheckPInRound();
    co_await Wait(2.0f);

    // Goes on only if the flag raised before the waits has been lowered meanwhile; one that is
    // still up ends this run before the shuffle.
    if (isRoundStart) co_return;
    isRoundStart = true;
    if (!CheckP()) {
        // Lowered again, or the next run would return at its first check of the flag.
        isRoundStart = false;
        co_return;
    }
    if (auto* logic = logicScript.get()) logic->Shuffle_cards();
    co_await Wait(1.5f);

    StartSequence(Wait_to_Start(8.0f));
    Send("chaal_done", RpcTarget::All, {TableBoot()});
}

void ControleTurn::OnMasterClientSwitched(const net::Player& newMaster) {
    // While this is up PassTurnOfGoing holds back, so a departure and the takeover do not both
    // move the turn. StartGame_master_change lowers it at its end.
    isM_switch = true;
    if (newMaster.actorId == LocalActor() && is_Watch)
        StartSequence(MakeOtherMaster());
    else
        StartSequence(UpdateMaster());
}

Sequence ControleTurn::UpdateMaster() {
    // Until the wait is over masterClient still names the former master, which lets UpdateList
    // recognise his departure and set masterLeave.
    co_await Wait(0.5f);
    if (auto* c = net::Client::CurrentOrNull()) masterClient = PlayerRef{c->MasterClientId()};
}

// A watcher who became master gives the role to the first player of the list. If no one else is
// listed, he either stops watching or, having stood up by choice or time-out (isWatchany), leaves
// checkOtherEnter raised for OtherPlayerE.
Sequence ControleTurn::MakeOtherMaster() {
    co_await Wait(1.5f);
    auto* c = net::Client::CurrentOrNull();
    if (!c) co_return;
    if (RoomHasOthers() && SeatCount() >= 2) {
        if (playerLenght.size() > 1 && !playerLenght[0].IsNone() && !IsUser(playerLenght[0])) {
            c->SetMasterClient(playerLenght[0].actorId);
            if (auto* own = ownerShipScript.get()) own->TimerForMaster();
        } else if (playerLenght.size() <= 1) {
            if (isWatchany) {
                checkOtherEnter = true;
            } else {
                is_Watch = false;
                if (auto* logic = logicScript.get()) logic->isStart = true;
            }
        } else {
            checkOtherEnter = true;
        }
    } else {
        checkOtherEnter = true;
    }
}

void ControleTurn::OtherPlayerE() {
    if (!IsLocalMaster()) return;
    if (!isWatchany) {
        checkOtherEnter = false;
        is_Watch = false;
        return;
    }
    auto seats = GameObject::FindGameObjectsWithTag(kSeatTag);
    if (seats.empty()) return;
    if (auto* logic = logicScript.get()) logic->GetPlayerGame();
    // Lowered only once a seat object exists; with none found the request stays raised.
    checkOtherEnter = false;
    for (auto* seat : seats) {
        const int owner = GamelogicScript::SeatOwner(*seat);
        // Ownerless seats and the user's own are passed over: with owners 0, 4 and 7 and local
        // actor 4, mastership goes to 7.
        if (owner != 0 && owner != LocalActor()) {
            net::Client::Current().SetMasterClient(owner);
            if (auto* own = ownerShipScript.get()) own->TimerForMaster();
            return;
        }
    }
}

void ControleTurn::MasterShift() {
    isMaster = false;
    check_master = false;
    isMasterNow = false;
}

void ControleTurn::OnPlayerEnteredRoom(const net::Player& player) {
    std::string name = player.nickName;
    // The made-up name serves this client's message alone; it is neither stored nor sent.
    if (name.empty()) name = "Guest " + std::to_string(engine::Random::Range(5000, 10000)) + "x";
    Info(name + " observe table.", 3.0f);
    if (auto* hub = P_dataScript.get()) hub->SendImageOther(player.Ref());
    // The newcomer hears every seated player's record (his chips on the seat) at once, not
    // only after the next round.
    if (my_playerObj) seatAnnounced_ = false;
    if (IsLocalMaster()) {
        // Marking mastership here also means a later Check_MasterChange returns without starting a
        // takeover.
        isMaster = true;
        if (!check_master && RoomHasOthers()) check_master = true;
    }
}

// On the master: a player who goes while he holds the turn hands it on a second later, as if
// he had acted; his turn timer would otherwise run out on whoever takes his index.
void ControleTurn::PassTurnOfGoing(PlayerRef p) {
    const int n = static_cast<int>(playerLenght.size());
    if (IsLocalMaster() && !isM_switch && isgame_start && !isWon && maxplyer >= 0 && maxplyer < n &&
        playerLenght[static_cast<size_t>(maxplyer)] == p) {
        // Steps back because UpdateList then removes his entry. With A, B, C and B at index 1, the
        // index becomes 0; once the list is A, C, the next place is 1, which is C. Without the
        // step C would be skipped.
        --maxplyer;
        NextTurn();
    }
}

void ControleTurn::OnPlayerLeftRoom(const net::Player& player) {
    const PlayerRef p = player.Ref();
    // Must come before UpdateList, which takes him off the list; afterwards he could not be
    // recognised as the holder of the turn.
    PassTurnOfGoing(p);
    UpdateList(p);
    Info(player.nickName + " leave room.", 3.0f);
}

void ControleTurn::StandUpCall() {
    if (!Connected() || !omni::pun_roomjoined || !InRoom()) return;
    Send("WatchingPlayer", RpcTarget::Others, {myPlayer});
    // Raised just for the direct call below, so WatchingPlayer can tell a user's own choice from a
    // time-out.
    standingUp_ = true;
    WatchingPlayer(myPlayer);
    standingUp_ = false;
}

void ControleTurn::WatchingPlayer(PlayerRef p) {
    if (p.IsNone()) return;
    if (!FromPlayer(p) && !FromMaster()) return;
    // One who stands up himself in his turn; a time-out is moved on by the master's timer.
    if (!IsUser(p) && Sender() == p.actorId) PassTurnOfGoing(p);
    if (IsUser(p) && my_playerObj) {
        // Only the master's turn timer stands up a user who did not ask to.
        stoodUpForTime_ = !standingUp_;
        auto* seat = my_playerScript.get();
        if (seat) seat->ispakistan = false;
        RoundEnd = true;
        // Set before StartAgain, which then leaves the seat's values alone, and before UpdateList,
        // which then removes the user by its watcher branch.
        is_Watch = true;
        isWatchany = true;
        // Has to run before StartAgain, which sets maxplyer to 0.
        if (IsLocalMaster())
            if (auto* own = ownerShipScript.get()) own->ChangeMaster(maxplyer);
        isCardassign = false;
        omni::InRoomRound = false;
        if (auto* logic = logicScript.get()) logic->isPlayerIn = false;
        if (auto* hub = P_dataScript.get()) hub->ResetUserChaal(1);
        StartAgain();
        if (seat) seat->DestoryObj();
        my_playerObj.Reset(nullptr);
        my_playerScript.Reset(nullptr);
    }
    UpdateList(p);
}

// Returns a copy in the same order without p, so everyone after him moves down one index and saved
// indexes may need adjusting.
std::vector<PlayerRef> ControleTurn::ChkifWatch(PlayerRef p) const {
    std::vector<PlayerRef> out;
    for (auto q : playerLenght)
        if (!(q == p)) out.push_back(q);
    return out;
}

void ControleTurn::UpdateList(PlayerRef p) {
    if (!is_start) {
        dealtList.erase(std::remove(dealtList.begin(), dealtList.end(), p), dealtList.end());
        dealtPlayers = static_cast<int>(dealtList.size());
    }
    if (is_Watch && !isCardassign && CheckRoundP(p)) playerLenght = ChkifWatch(p);
    if (isCardassign && CheckRoundP(p)) {
        // Someone already recorded as gone was counted out before. Returning keeps TotalPlayerPlay
        // from dropping twice, and skips the round check and LeavePlayer below too.
        if (std::find(watchingL.begin(), watchingL.end(), p) != watchingL.end()) return;
        watchingL.push_back(p);
        if (SideReqCall && send_Req_P == p) {
            if (auto* seat = my_playerScript.get()) seat->isGiveShowOff();
            SideReqCall = false;
        }
        // Keeps the count of packs in step with the shrinking list. With four players and two
        // packed, a packed one leaving gives three and one. Left at two, the count would equal
        // size minus one and LastPlayerStanding would end the round with two still playing.
        if (ChkPpack(p)) TotalPlayerPlay -= 1.0f;
        // Read before he is removed, since the comparison with maxplyer below needs his old place.
        const int idx = RoundIndexOf(p);
        playerLenght = ChkifWatch(p);
        if (p == masterClient && idx == maxplyer) masterLeave = true;
        // His slots are emptied rather than erased, so the array sizes and the other players'
        // positions stay as they were.
        for (auto& q : othersPlayer_Arr)
            if (q == p) q = PlayerRef{};
        for (auto& q : Id_otherplayer)
            if (q == p) q = PlayerRef{};
    }
    if (!CheckP() && !isStartNow) {
        isRoundStart = false;
        StopSequence(chkRoundTimer);
    }
    if (auto* hub = P_dataScript.get()) hub->LeavePlayer(p);
}

// Does not rejoin: after five seconds it leaves the room if both checks pass. Connected() also
// holds when there is no network script.
Sequence ControleTurn::Reconnect() {
    co_await Wait(5.0f);
    if (Connected() && ChkConectionFirst())
        if (auto* c = net::Client::CurrentOrNull()) c->LeaveRoom();
}

void ControleTurn::OnLeftRoom() {
    // Stopped first, so no waiting sequence resumes on state that is being reset or on the
    // destroyed object.
    StopAllSequences();
    // Cleared before StartAgain so that a seat still held has its values reset as well.
    is_Watch = false;
    isWatchany = false;
    StartAgain();
    if (auto* hub = P_dataScript.get()) hub->ResetAnim();
    GameObject::Destroy(&gameObject());
}

}  // namespace tp

#include "online/ControleTurn.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "online/GamelogicScript.h"
#include "online/NetworkManeger.h"
#include "online/OwnershipScript.h"
#include "online/Player.h"
#include "online/PlayerData.h"
#include "online/TableStakes.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/net/NetworkView.h"
#include "profile/omni.h"

namespace tp {

using engine::GameObject;
using engine::PlayerRef;
using engine::Sequence;
using engine::Value;
using engine::Wait;
using net::RpcTarget;

namespace {
constexpr int kJokerMode = 2;
constexpr int kHukamMode = 5;
constexpr int kMaxSeats = 5;
constexpr int kMaxExtraWinners = 4;

double Now() {
    auto* e = engine::Engine::Current();
    return e ? e->gameTime() : 0.0;
}

// The sender of the remote call being delivered; 0 when the operation runs here by a call.
int Sender() {
    return net::Client::CurrentSender();
}

bool ValidAmount(float amount) {
    return std::isfinite(amount) && amount > 0.0f;
}
}  // namespace

void ControleTurn::BindOperations(engine::OpTable<ControleTurn>& ops) {
    // Called by the seat, the round logic and the table screen.
    ops.Bind("Chaal", &ControleTurn::Chaal);
    ops.Bind("NowPack", &ControleTurn::NowPack);
    ops.Bind("i_seeCard", &ControleTurn::i_seeCard);
    ops.Bind("SideShowCall", &ControleTurn::SideShowCall);
    ops.Bind("showMyCards", &ControleTurn::showMyCards);
    ops.Bind("ShowCards", &ControleTurn::ShowCards);
    ops.Bind("chkBootAmt", &ControleTurn::chkBootAmt);
    ops.Bind("startTurnNo", &ControleTurn::startTurnNo);
    ops.Bind("Player_Won", &ControleTurn::Player_Won);
    ops.Bind("MasterNow_C", &ControleTurn::MasterNow_C);
    ops.Bind("PlayerIdNew", &ControleTurn::PlayerIdNew);
    ops.Bind("StandUpCall", &ControleTurn::StandUpCall);
    ops.Bind("SitDownAgain", &ControleTurn::SitDownAgain);
    ops.Bind("myWonmsg", &ControleTurn::myWonmsg);
    ops.Bind("masterNext", &ControleTurn::masterNext);
    ops.Bind("TellPlayer", &ControleTurn::TellPlayer);
    ops.Bind("FirstVP", &ControleTurn::FirstVP);
    ops.Bind("VirtualSideShow", &ControleTurn::VirtualSideShow);
    ops.Bind("checkPlayerE", &ControleTurn::checkPlayerE);
    ops.Bind("CheckP_H", &ControleTurn::CheckP_H);
    ops.Bind("StartAgain", &ControleTurn::StartAgain);
    ops.Bind("MasterShift", &ControleTurn::MasterShift);
    // Remote calls.
    ops.Bind("chaal_done", &ControleTurn::chaal_done);
    ops.Bind("Check_turn", &ControleTurn::Check_turn);
    ops.Bind("CallbackForRecevie", &ControleTurn::CallbackForRecevie);
    ops.Bind("player_Pack", &ControleTurn::player_Pack);
    ops.Bind("Other_seeCard", &ControleTurn::Other_seeCard);
    ops.Bind("side_Show", &ControleTurn::side_Show);
    ops.Bind("ShowSide", &ControleTurn::ShowSide);
    ops.Bind("startTurn", &ControleTurn::startTurn);
    ops.Bind("ShowCardsSab", &ControleTurn::ShowCardsSab);
    ops.Bind("ShowCardWon", &ControleTurn::ShowCardWon);
    ops.Bind("WatchingPlayer", &ControleTurn::WatchingPlayer);
    ops.Bind("stopTurn", &ControleTurn::stopTurn);
}

// ---- lifecycle -------------------------------------------------------------------------

ControleTurn::ControleTurn() = default;

ControleTurn::~ControleTurn() {
    if (listening_)
        if (auto* c = net::Client::CurrentOrNull()) c->RemoveCallbackTarget(this);
}

void ControleTurn::Start() {
    maxplyer = 0;
    totalBoot = TablePotLimit();

    auto* view = gameObject().GetComponent<net::NetworkView>();
    if (view && view->viewId() != 4) view->SetViewId(4);
    tableView = view;
    logicScript = gameObject().GetComponent<GamelogicScript>();
    ownerShipScript = gameObject().GetComponent<OwnershipScript>();
    P_dataScript = gameObject().GetComponent<PlayerData>();
    GameObject* nm = GameObject::FindWithTag("Nmange");
    if (!nm) nm = GameObject::Find("maneger");
    if (nm) netMangeScript = nm->GetComponent<NetworkManeger>();
    auto& client = net::Client::Current();
    myPlayer = PlayerRef{client.LocalActorId()};
    client.AddCallbackTarget(this);
    listening_ = true;

    if (client.PlayerList().size() <= 1)
        if (auto* hub = P_dataScript.get()) hub->VirtualPosi();
    SitDownAgain();
}

void ControleTurn::OnDestroy() {
    if (listening_)
        if (auto* c = net::Client::CurrentOrNull()) c->RemoveCallbackTarget(this);
    listening_ = false;
    if (tableView == gameObject().GetComponent<net::NetworkView>()) tableView = nullptr;
}

void ControleTurn::Update() {
    Check_MasterChange();
    if (checkOtherEnter) OtherPlayerE();
    if (isCardassign && isStartNow) {
        if (isPackList) LastPlayerStanding();
        if (isgame_start) LeftAlone();
        ShowButtonCheck();
        SideShowOffer();
    }
    if (connectionLoss && !isfalse) {
        isfalse = true;
        StopSequence(reconnect_);
        reconnect_ = StartSequence(Reconnect());
    }
}

// Creates the user's seat (at the table's start, and when he sits down again after watching).
void ControleTurn::SitDownAgain() {
    auto& client = net::Client::Current();
    if (!client.InRoom() || my_playerObj) return;
    auto* hub = P_dataScript.get();
    if (hub && isWatchany) hub->NowSitAgagin();
    GameObject* seat = client.Instantiate(kSeatPrefab);
    if (!seat) return;
    seat->transform.position = {static_cast<float>(client.LocalActorId() - 2), 0.5f, -11.0f};
    my_playerObj = seat;
    my_playerScript = seat->GetComponent<Player>();
    isWatchany = false;
    if (hub) hub->TableActive();
}

// ---- helpers ---------------------------------------------------------------------------

bool ControleTurn::Send(const char* op, RpcTarget target, std::vector<Value> args) {
    if (!tableView || !InRoom()) return false;
    return tableView->SendRpc(op, target, std::move(args));
}

bool ControleTurn::Connected() const {
    auto* nm = netMangeScript.get();
    return !(nm && nm->nowDisServer);
}

bool ControleTurn::InRoom() const {
    auto* c = net::Client::CurrentOrNull();
    return c && c->InRoom();
}

int ControleTurn::LocalActor() const {
    auto* c = net::Client::CurrentOrNull();
    return c ? c->LocalActorId() : 0;
}

bool ControleTurn::IsLocalMaster() const {
    auto* c = net::Client::CurrentOrNull();
    return c && c->InRoom() && c->IsMasterClient();
}

bool ControleTurn::RoomHasOthers() const {
    auto* c = net::Client::CurrentOrNull();
    return c && !c->PlayerListOthers().empty();
}

int ControleTurn::SeatCount() const {
    return static_cast<int>(GameObject::FindGameObjectsWithTag(kSeatTag).size());
}

std::string ControleTurn::Nick(PlayerRef p) const {
    auto* c = net::Client::CurrentOrNull();
    if (!c) return {};
    auto player = c->GetPlayer(p.actorId);
    return player ? player->nickName : std::string();
}

void ControleTurn::Info(const std::string& text, float seconds) {
    if (auto* hub = P_dataScript.get()) hub->table_infoShow(text, seconds);
}

int ControleTurn::RoundIndexOf(PlayerRef p) const {
    if (p.IsNone()) return -1;
    for (size_t i = 0; i < playerLenght.size(); ++i)
        if (playerLenght[i] == p) return static_cast<int>(i);
    return -1;
}

bool ControleTurn::TurnTimerRunning() const {
    return IsRunning(turnTimer_);
}

// A bet or result from a client that is not dealt into this client's round is dropped:
// only the players of the round move its pot.
bool ControleTurn::FromRoundPlayer() const {
    const int s = Sender();
    if (s == 0 || s == LocalActor() || !isCardassign) return true;
    return CheckRoundP(PlayerRef{s});
}

bool ControleTurn::FromMaster() const {
    const int s = Sender();
    auto* c = net::Client::CurrentOrNull();
    return s == 0 || (c && s == c->MasterClientId());
}

bool ControleTurn::FromPlayer(PlayerRef p) const {
    const int s = Sender();
    return s == 0 || s == p.actorId;
}

// ---- operations for the seat and the round logic ---------------------------------------

void ControleTurn::Chaal(float amount) {
    if (!ValidAmount(amount)) return;
    Send("chaal_done", RpcTarget::All, {amount});
}

void ControleTurn::NowPack(PlayerRef p) {
    if (p.IsNone()) return;
    Send("player_Pack", RpcTarget::All, {p});
}

void ControleTurn::i_seeCard() {
    Send("Other_seeCard", RpcTarget::All, {myPlayer});
}

void ControleTurn::SideShowCall() {
    auto* seat = my_playerScript.get();
    if (!seat || sideShow_P.IsNone()) return;
    const float stake = seat->bootAmt;
    pendingAsked_ = sideShow_P;
    pendingAsker_ = myPlayer;
    Send("side_Show", RpcTarget::Others, {sideShow_P, myPlayer, stake});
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

void ControleTurn::ShowCards() {
    i_wantShow = true;
    // The asker's stake goes into his own pot here and into everyone else's with
    // "ShowCardsSab", once each.
    if (auto* seat = my_playerScript.get()) {
        boot_amount += seat->bootAmt;
        if (auto* hub = P_dataScript.get()) hub->BootAmt(boot_amount);
    }
    if (auto* logic = logicScript.get()) logic->CheckWonPlayers();
}

bool ControleTurn::chkBootAmt(float amount) {
    if (!firstBoot) {
        auto* logic = logicScript.get();
        if (logic && logic->inGameY) Info("Collecting Boot", 4.0f);
        firstBoot = true;
        // Every player dealt in pays the boot; seats picked short leave no phantom boot.
        amount *= static_cast<float>(std::max(dealtPlayers, 1));
    }
    boot_amount += amount;
    if (auto* hub = P_dataScript.get()) hub->BootAmt(boot_amount);
    return boot_amount >= totalBoot;
}

bool ControleTurn::PotReachesLimit(float amount) const {
    return boot_amount + amount >= totalBoot;
}

void ControleTurn::startTurnNo() {
    StartSequence(StartturnTime());
}

Sequence ControleTurn::StartturnTime() {
    co_await Wait(0.5f);
    Send("startTurn", RpcTarget::All, {});
}

void ControleTurn::Player_Won(int actorId, int extraWinners) {
    if (i_wantShow) {
        tellWhoWon(actorId, extraWinners);
        return;
    }
    ChkWonCall = kWonLocally;
    Won_Msg(actorId, extraWinners, kWonLocally);
}

bool ControleTurn::CheckP() const {
    return SeatCount() > 1;
}

bool ControleTurn::CheckRoundP(PlayerRef p) const {
    return RoundIndexOf(p) >= 0;
}

bool ControleTurn::ChkPpack(PlayerRef p) const {
    if (p.IsNone()) return false;
    for (auto q : PackPlayerArr)
        if (q == p) return true;
    return false;
}

bool ControleTurn::ChkConectionFirst() {
    // Without a connection object (a table run on its own) the service connection is the
    // only one there is.
    auto* nm = netMangeScript.get();
    return nm ? nm->CheckNet() : InRoom();
}

void ControleTurn::MasterNow_C() {
    StartSequence(wait_short());
}

void ControleTurn::PlayerIdNew(PlayerRef p) {
    myPlayer = p;
}

void ControleTurn::myWonmsg(int totalwon) {
    i_won = true;
    send_wonMsg(totalwon);
}

void ControleTurn::masterNext() {
    ++N_masterNo;
}

void ControleTurn::TellPlayer() {
    if (auto* hub = P_dataScript.get()) hub->NowSitAgagin();
}

void ControleTurn::FirstVP() {
    if (auto* hub = P_dataScript.get()) hub->VirtualPosi();
}

void ControleTurn::VirtualSideShow(PlayerRef asked, PlayerRef asking) {
    if (auto* hub = P_dataScript.get()) hub->SideShowPosi_2(asked, asking);
}

void ControleTurn::checkPlayerE() {
    chkPlayerExist = !CheckP();
}

void ControleTurn::CheckP_H() {
    if (auto* logic = logicScript.get()) logic->GetPlayerGame();
}

// ---- round start (master) --------------------------------------------------------------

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
    Send("chaal_done", RpcTarget::All, {TableBoot()});
}

Sequence ControleTurn::Wait_to_Start(float t) {
    co_await Wait(t);
    startGame();
}

// ---- boot and bets ---------------------------------------------------------------------

void ControleTurn::chaal_done(float amount) {
    if (!ValidAmount(amount)) return;
    const bool boot = !is_start;
    if (boot ? !FromMaster() : !FromRoundPlayer()) return;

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
        is_start = true;
        isStartNow = true;
        if (seat) seat->isstartGame = true;
        if (logic && logic->inGameY) {
            if (logic->isPlayerIn) logic->AssignCardWon();
            if (auto* hub = P_dataScript.get()) hub->CardAnimChk(playerLenght);
            // Only a user dealt into this round pays its boot.
            if (seat && logic->isPlayerIn && isCardassign) seat->CheckCash(TableBoot());
        }
        return;
    }
    if (is_Stop) return;
    if (!NotS_show) {
        if (!my_turnN)
            if (auto* hub = P_dataScript.get()) hub->CashAnimStart(amount);
        NextTurn();
        if (seat) seat->updateBootAmt(amount);
    } else if (!my_turnN) {
        if (auto* hub = P_dataScript.get()) hub->CashAnimStart(amount);
    }
}

void ControleTurn::NextTurn() {
    if (!IsLocalMaster() || is_Stop || !isMasterNow) return;
    m_first_Call = true;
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

// ---- giving the turn (master) ----------------------------------------------------------

void ControleTurn::startGame() {
    if (!IsLocalMaster() || connectionLoss || !Connected() || !InRoom()) return;
    const int n = static_cast<int>(playerLenght.size());
    if (n > 1 && CheckP()) {
        if (maxplyer >= n || maxplyer < 0) maxplyer = 0;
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
    StopSequence(chkRoundTimer);
    chkRoundTimer = StartSequence(StartNextRtimer());
}

Sequence ControleTurn::StartNextRtimer() {
    co_await Wait(15.0f);
    isRoundStart = false;
}

void ControleTurn::CheckPackPlayer() {
    const int n = static_cast<int>(playerLenght.size());
    if (n == 0) return;
    // Bounded: each step moves past one packed player, and at most four have packed.
    for (int guard = 0; guard < 16; ++guard) {
        bool moved = false;
        for (auto packed : PackPlayerArr) {
            if (packed.IsNone()) break;
            if (playerLenght[static_cast<size_t>(maxplyer)] == packed) {
                ++maxplyer;
                if (maxplyer >= n) maxplyer = 0;
                moved = true;
                break;
            }
        }
        if (!moved) return;
    }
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

// ---- turn announcement -----------------------------------------------------------------

void ControleTurn::Check_turn(PlayerRef p, int index) {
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

void ControleTurn::CallbackForRecevie() {
    TimeReceive = Now();
    if (!IsLocalMaster()) return;
    const double d = TimeReceive - TimeSend;
    if (d >= 2.0 && d <= 5.5)
        waitIncrease = 3.0f;
    else if (d > 5.5 && d <= 9.0)
        waitIncrease = 5.0f;
}

// ---- packs, sightings ------------------------------------------------------------------

void ControleTurn::player_Pack(PlayerRef p) {
    if (!isCardassign || p.IsNone() || !FromPlayer(p)) return;
    // One pack per player, and only from a player of the round.
    if (!CheckRoundP(p) || ChkPpack(p)) return;
    if (auto* hub = P_dataScript.get()) hub->PackVirtualy(p);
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
        StartSequence(call_Next());
    }
}

Sequence ControleTurn::call_Next() {
    co_await Wait(0.6f);
    if (!isWon && !NotS_show) NextTurn();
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

void ControleTurn::Other_seeCard(PlayerRef p) {
    if (!InRoom() || p.IsNone() || !FromPlayer(p)) return;
    for (int i = 0; i < total_seeCard; ++i)
        if (seeCardArr[static_cast<size_t>(i)] == p) return;
    if (total_seeCard < static_cast<int>(seeCardArr.size()))
        seeCardArr[static_cast<size_t>(total_seeCard++)] = p;
    is_seeCards = true;
    if (auto* hub = P_dataScript.get()) hub->SeenPlayer(p);
}

void ControleTurn::ShowButtonCheck() {
    if (isN_Show) return;
    if (othersPlayer_Arr.size() < 2 ||
        TotalPlayerPlay == static_cast<float>(playerLenght.size()) - 2.0f) {
        if (auto* seat = my_playerScript.get()) seat->isShowFun();
        isN_Show = true;
    }
}

void ControleTurn::SideShowOffer() {
    if (!is_seeCards || isN_Show || !is_SEE) return;
    const int n = static_cast<int>(playerLenght.size());
    const int i = RoundIndexOf(myPlayer);
    if (i < 0 || n < 2) return;
    int a = i == 0 ? n - 1 : i - 1;
    for (auto packed : PackPlayerArr) {
        if (packed.IsNone()) break;
        if (playerLenght[static_cast<size_t>(a)] == packed) {
            --a;
            if (a < 0) a = n - 1;
        }
    }
    const PlayerRef candidate = playerLenght[static_cast<size_t>(a)];
    if (candidate.IsNone() || candidate == myPlayer || ChkPpack(candidate)) return;
    for (auto seen : seeCardArr) {
        if (seen == candidate) {
            if (!(sideShow_P == candidate))
                if (auto* seat = my_playerScript.get()) seat->SideShowOn();
            sideShow_P = candidate;
            return;
        }
    }
}

// ---- side show -------------------------------------------------------------------------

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
    if (auto* hub = P_dataScript.get()) hub->SideShowPosi_2(asked, asking);
    if (!InRoom()) return;
    if (!isCardassign) {
        // A watcher keeps the same pot as the players.
        chkBootAmt(amount);
        return;
    }
    if (!CheckRoundP(asking) || !CheckRoundP(asked)) return;
    pendingAsked_ = asked;
    pendingAsker_ = asking;
    NotS_show = true;
    stopTurn();
    chaal_done(amount);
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
    Info(Nick(asked) + " give sideShow to " + Nick(asking), 3.0f);
    auto* logic = logicScript.get();
    if (!logic) return;
    if (IsUser(asked)) logic->ChkSideShowprove(asked, asking);
    if (IsUser(asking) && isCardassign && InRoom()) logic->ChkSideShowCards(asked, asking);
}

void ControleTurn::startTurn() {
    if (!InRoom() || !FromRoundPlayer()) return;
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

// ---- results ---------------------------------------------------------------------------

void ControleTurn::tellWhoWon(int winner, int extra) {
    if (i_wantShow) {
        if (!showStakeBooked)
            if (auto* seat = my_playerScript.get())
                Send("ShowCardsSab", RpcTarget::Others, {seat->bootAmt});
        showStakeBooked = true;
        ChkWonCall = kWonByShow;
    }
    Send("ShowCardWon", RpcTarget::All, {winner, extra, ChkWonCall});
}

void ControleTurn::ShowCardsSab(float amount) {
    if (!InRoom() || !ValidAmount(amount) || !FromRoundPlayer() || Sender() == LocalActor()) return;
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
        if (auto p = c->GetPlayer(winner)) Info(p->nickName + " WON", 6.0f);
    if (oneCall) {
        oneCall = false;
        StopSequence(RoundChker);
        RoundChker = StartSequence(RoundStart());
        if (hub) hub->OffCardAnim();
        StartSequence(St_wait());
    }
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

// ---- master handover -------------------------------------------------------------------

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

    if (!IsLocalMaster()) co_return;
    isMasterNow = true;
    check_master = true;
    if (auto* logic = logicScript.get()) logic->CheckPInRound();
    co_await Wait(2.0f);

    if (isRoundStart) co_return;
    isRoundStart = true;
    if (!CheckP()) {
        isRoundStart = false;
        co_return;
    }
    if (auto* logic = logicScript.get()) logic->Shuffle_cards();
    co_await Wait(1.5f);

    StartSequence(Wait_to_Start(8.0f));
    Send("chaal_done", RpcTarget::All, {TableBoot()});
}

void ControleTurn::OnMasterClientSwitched(const net::Player& newMaster) {
    isM_switch = true;
    if (newMaster.actorId == LocalActor() && is_Watch)
        StartSequence(MakeOtherMaster());
    else
        StartSequence(UpdateMaster());
}

Sequence ControleTurn::UpdateMaster() {
    co_await Wait(0.5f);
    if (auto* c = net::Client::CurrentOrNull()) masterClient = PlayerRef{c->MasterClientId()};
}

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
    checkOtherEnter = false;
    for (auto* seat : seats) {
        const int owner = GamelogicScript::SeatOwner(*seat);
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

// ---- players entering, leaving, watching -----------------------------------------------

void ControleTurn::OnPlayerEnteredRoom(const net::Player& player) {
    std::string name = player.nickName;
    if (name.empty()) name = "Guest " + std::to_string(engine::Random::Range(5000, 10000)) + "x";
    Info(name + " observe table.", 3.0f);
    if (auto* hub = P_dataScript.get()) hub->SendImageOther(player.Ref());
    if (IsLocalMaster()) {
        isMaster = true;
        if (!check_master && RoomHasOthers()) check_master = true;
    }
}

void ControleTurn::OnPlayerLeftRoom(const net::Player& player) {
    const PlayerRef p = player.Ref();
    const int n = static_cast<int>(playerLenght.size());
    if (IsLocalMaster() && !isM_switch && isgame_start && !isWon && maxplyer >= 0 && maxplyer < n &&
        playerLenght[static_cast<size_t>(maxplyer)] == p) {
        --maxplyer;
        NextTurn();
    }
    UpdateList(p);
    Info(player.nickName + " leave room.", 3.0f);
}

void ControleTurn::StandUpCall() {
    if (!Connected() || !omni::pun_roomjoined || !InRoom()) return;
    Send("WatchingPlayer", RpcTarget::Others, {myPlayer});
    WatchingPlayer(myPlayer);
}

void ControleTurn::WatchingPlayer(PlayerRef p) {
    if (p.IsNone()) return;
    if (!FromPlayer(p) && !FromMaster()) return;
    if (IsUser(p) && my_playerObj) {
        auto* seat = my_playerScript.get();
        if (seat) seat->ispakistan = false;
        RoundEnd = true;
        is_Watch = true;
        isWatchany = true;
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
        if (std::find(watchingL.begin(), watchingL.end(), p) != watchingL.end()) return;
        watchingL.push_back(p);
        if (SideReqCall && send_Req_P == p) {
            if (auto* seat = my_playerScript.get()) seat->isGiveShowOff();
            SideReqCall = false;
        }
        if (ChkPpack(p)) TotalPlayerPlay -= 1.0f;
        const int idx = RoundIndexOf(p);
        playerLenght = ChkifWatch(p);
        if (p == masterClient && idx == maxplyer) masterLeave = true;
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

Sequence ControleTurn::Reconnect() {
    co_await Wait(5.0f);
    if (Connected() && ChkConectionFirst())
        if (auto* c = net::Client::CurrentOrNull()) c->LeaveRoom();
}

void ControleTurn::OnLeftRoom() {
    StopAllSequences();
    is_Watch = false;
    isWatchany = false;
    StartAgain();
    if (auto* hub = P_dataScript.get()) hub->ResetAnim();
    GameObject::Destroy(&gameObject());
}

// ---- round state for the message hub ---------------------------------------------------

bool ControleTurn::IsRoundPlayer(int actorId) const {
    return CheckRoundP(PlayerRef{actorId});
}
bool ControleTurn::LocalInRound() const {
    return isCardassign && !i_Pack;
}
bool ControleTurn::LocalWatching() const {
    return isWatchany;
}

}  // namespace tp

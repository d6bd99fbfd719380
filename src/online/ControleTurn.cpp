#include "online/ControleTurn.h"

#include <algorithm>
#include <string>

#include "online/ControleTurnParts.h"
#include "online/GamelogicScript.h"
#include "online/NetworkManeger.h"
#include "online/OtherPlayerInfo.h"
#include "online/OwnershipScript.h"
#include "online/PeerValues.h"
#include "online/Player.h"
#include "online/PlayerData.h"
#include "online/TableStakes.h"
#include "platform/engine/Engine.h"
#include "platform/net/NetworkView.h"

namespace tp {

using namespace controle_turn;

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
    // Remote calls, with who may send each: bets and results from any player (the turn rules
    // sort them out), turns from the master, a player's own acts from that player only.
    namespace From = engine::From;
    ops.Bind("chaal_done", &ControleTurn::chaal_done).Remote(From::Anyone).Check(StakeAt(0));
    ops.Bind("Check_turn", &ControleTurn::Check_turn).Remote(From::Master);
    ops.Bind("CallbackForRecevie", &ControleTurn::CallbackForRecevie).Remote(From::Anyone);
    ops.Bind("player_Pack", &ControleTurn::player_Pack).Remote(From::Named(0));
    ops.Bind("Other_seeCard", &ControleTurn::Other_seeCard).Remote(From::Named(0));
    ops.Bind("side_Show", &ControleTurn::side_Show).Remote(From::Named(1)).Check(StakeAt(2));
    ops.Bind("ShowSide", &ControleTurn::ShowSide).Remote(From::Named(0));
    ops.Bind("startTurn", &ControleTurn::startTurn).Remote(From::Anyone);
    ops.Bind("ShowCardsSab", &ControleTurn::ShowCardsSab).Remote(From::Anyone).Check(StakeAt(0));
    ops.Bind("ShowCardWon", &ControleTurn::ShowCardWon).Remote(From::Anyone);
    // The stand-up player to the others, or the master for a player out of time.
    ops.Bind("WatchingPlayer", &ControleTurn::WatchingPlayer).Remote(From::Master | From::Named(0));
    // Accepted but never sent; pausing the master's turns is the master's own business.
    ops.Bind("stopTurn", &ControleTurn::stopTurn).Remote(From::Master);
}

ControleTurn::ControleTurn() = default;

ControleTurn::~ControleTurn() = default;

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
    listening_ = client.Subscribe(*this);

    if (client.PlayerList().size() <= 1)
        if (auto* hub = P_dataScript.get()) hub->VirtualPosi();
    SitDownAgain();
}

void ControleTurn::OnDestroy() {
    listening_.Reset();
    if (tableView == gameObject().GetComponent<net::NetworkView>()) tableView = nullptr;
}

void ControleTurn::Update() {
    if (!seatAnnounced_) AnnounceSeat();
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
    seat->transform.SetLocalPosition({static_cast<float>(client.LocalActorId() - 2), 0.5f, -11.0f});
    my_playerObj = seat;
    my_playerScript = seat->GetComponent<Player>();
    seatAnnounced_ = false;
    stoodUpForTime_ = false;
    isWatchany = false;
    if (hub) hub->TableActive();
}

// Once the seat has started: the user's record to the table. The master deals in only seats
// whose owners have announced a record, so a seat object made outside this flow is not dealt.
void ControleTurn::AnnounceSeat() {
    auto* seat = my_playerScript.get();
    auto* info = gameObject().GetComponent<OtherPlayerInfo>();
    if (!seat || !seat->IsMine() || !info || !InRoom()) return;
    seatAnnounced_ = true;
    info->SendMyInfo(static_cast<float>(seat->TotalWon), seat->StartTableChips,
                     seat->TotalChipsChaal, seat->TotalGPlay);
}

int ControleTurn::SeatCount() const {
    return static_cast<int>(GameObject::FindGameObjectsWithTag(kSeatTag).size());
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

void ControleTurn::PlayerIdNew(PlayerRef p) {
    myPlayer = p;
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

void ControleTurn::checkPlayerE() {
    chkPlayerExist = !CheckP();
}

void ControleTurn::CheckP_H() {
    if (auto* logic = logicScript.get()) logic->GetPlayerGame();
}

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

/*
 * Runs a round from the deal to the winners. On the master, Update asks the turn engine to open
 * the round, and its sequence calls GetPlayerGame, CheckPInRound and Shuffle_cards, each working
 * on what the one before left. One assign_Cards call per dealt player then reaches every client
 * and adds a row to AllCard1 to AllCard3 and all_P_Id; from there on hands are compared by row,
 * and RowOf turns a player into one. AssignCardWon must pass the grids to patti3Simple before a
 * showdown, and ResetValue must run before the next deal.
 */
#include "online/GamelogicScript.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "cards/HandClass.h"
#include "cards/ModeBaseCards.h"
#include "cards/patti3Simple.h"
#include "online/ControleTurn.h"
#include "online/OtherPlayerInfo.h"
#include "online/Player.h"
#include "online/PlayerData.h"
#include "online/TableLists.h"
#include "online/TableStakes.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/net/Client.h"
#include "platform/net/NetworkView.h"
#include "profile/Profile.h"
#include "profile/omni.h"

namespace tp {

using engine::GameObject;
using engine::PlayerRef;
using net::RpcTarget;

namespace {
constexpr int kHukamMode = 5;
constexpr int kMaxSeats = 5;

// A call that only the master sends: from the master, or run here and now (no sender).
bool FromMaster() {
    const int sender = net::Client::CurrentSender();
    return sender == 0 || sender == net::Client::Current().MasterClientId();
}
}  // namespace

void GamelogicScript::BindOperations(engine::OpTable<GamelogicScript>& ops) {
    ops.Bind("GetPlayerGame", &GamelogicScript::GetPlayerGame);
    ops.Bind("CheckPInRound", &GamelogicScript::CheckPInRound);
    ops.Bind("Shuffle_cards", &GamelogicScript::Shuffle_cards);
    // Remote calls: the master picks the round's players and deals.
    ops.Bind("ResetNow", &GamelogicScript::ResetNow).Remote(engine::From::Master);
    ops.Bind("assign_Cards", &GamelogicScript::assign_Cards).Remote(engine::From::Master);
    ops.Bind("AssignCardWon", &GamelogicScript::AssignCardWon);
    ops.Bind("CheckWonPlayers", &GamelogicScript::CheckWonPlayers);
    ops.Bind("Show_Cards", &GamelogicScript::Show_Cards);
    ops.Bind("ChkSideShowCards", &GamelogicScript::ChkSideShowCards);
    ops.Bind("ChkSideShowprove", &GamelogicScript::ChkSideShowprove);
    ops.Bind("ResetValue", &GamelogicScript::ResetValue);
}

// ---- lifecycle -------------------------------------------------------------------------

void GamelogicScript::Start() {
    Wire();
}

void GamelogicScript::Wire() {
    ContTurnScript = gameObject().GetComponent<ControleTurn>();
    SimpleCardsScript = gameObject().GetComponent<patti3Simple>();
    G_modeScript = gameObject().GetComponent<ModeBaseCards>();
    P_dataScript = gameObject().GetComponent<PlayerData>();
    if (auto* hub = P_dataScript.get()) hub->logic_script = this;
    myPlayer = PlayerRef{net::Client::Current().LocalActorId()};
}

// The round trigger: the master starts a round once two seats are taken.
void GamelogicScript::Update() {
    auto* turn = ContTurnScript.get();
    auto& client = net::Client::Current();
    if (!turn || !client.InRoom()) return;
    const int seats = turn->SeatCount();
    if (!client.IsMasterClient()) return;
    // isStart works as a one-time latch here: it is armed while at most one seat is taken and
    // spent when the round is started below. Without it Update would call MasterNow_C again and
    // again until isStartNow is set.
    if (seats <= 1) isStart = true;
    const bool others = turn->RoomHasOthers();
    if (!turn->isStartNow) {
        if (others && !turn->isWatchany && seats > 1 && !turn->is_Watch && isStart &&
            turn->ChkConectionFirst()) {
            isStart = false;
            turn->MasterNow_C();
        }
    }
    if (!others) turn->isRoundStart = false;
}

// ---- picking and dealing (master) ------------------------------------------------------

bool GamelogicScript::SeatBelongsTo(int viewId, int actorId) {
    if (viewId <= 0 || actorId <= 0) return false;
    const std::string v = std::to_string(viewId);
    const std::string a = std::to_string(actorId);
    // The length test keeps one id from passing for another that begins with the same digits: view
    // 12001 begins with 1 but is five digits long, so it belongs to actor 12 and not to actor 1.
    return v.size() == a.size() + 3 && v.compare(0, a.size(), a) == 0;
}

int GamelogicScript::SeatOwner(const GameObject& seat) {
    auto* view = seat.GetComponent<net::NetworkView>();
    if (!view) return 0;
    for (const auto& p : net::Client::Current().PlayerList())
        if (SeatBelongsTo(view->viewId(), p.actorId)) return p.actorId;
    return 0;
}

void GamelogicScript::GetPlayerGame() {
    Playerchk.clear();
    playerG.clear();
    for (auto* seat : GameObject::FindGameObjectsWithTag(kSeatTag)) {
        Playerchk.emplace_back(seat);
        playerG.emplace_back(seat->GetComponent<Player>());
    }
}

void GamelogicScript::CheckPInRound() {
    auto& client = net::Client::Current();
    collectP.clear();
    for (const auto& p : client.PlayerList()) collectP.push_back(p.Ref());
    RoundPlaerArr.assign(playerG.size(), PlayerRef{});
    size_t next = 0;
    for (size_t s = 0; s < playerG.size(); ++s) {
        Player* seat = playerG[s].get();
        if (!seat) continue;
        auto* view = seat->gameObject().GetComponent<net::NetworkView>();
        bool found = false;
        for (const auto& p : collectP) {
            if (!view || !SeatBelongsTo(view->viewId(), p.actorId)) continue;
            RoundPlaerArr[next++] = p;
            if (auto* v = ControleTurn::tableView) v->RPC("ResetNow", RpcTarget::Others, p);
            ResetNow(p);
            found = true;
            break;
        }
        // The first seat object for which no owner is found in the room ends the picking; the
        // seats after it are not in this round.
        if (!found) break;
    }
}

// Reorders the round players by the shared seat numbering; players without a slot keep
// their order after those with one, so every round player is dealt exactly once.
bool GamelogicScript::VirtualArr() {
    auto* hub = P_dataScript.get();
    if (!hub) return true;
    std::vector<PlayerRef> ordered;
    auto taken = [&ordered](PlayerRef p) {
        for (auto q : ordered)
            if (q == p) return true;
        return false;
    };
    // With round players A, B, C and slots C, empty, A, this pass takes C and A, and the next one
    // adds B: the deal order becomes C, A, B.
    for (auto slot : hub->VirtualArr) {
        if (slot.IsNone() || taken(slot)) continue;
        for (auto p : RoundPlaerArr)
            if (p == slot) {
                ordered.push_back(p);
                break;
            }
    }
    for (auto p : RoundPlaerArr)
        if (!p.IsNone() && !taken(p)) ordered.push_back(p);
    // A player listed twice makes ordered shorter than the list, and the tail keeps its old
    // entries: A, A, B becomes A, B, B. Shuffle_cards has its own check for repeats and deals to B
    // once.
    for (size_t i = 0; i < ordered.size() && i < RoundPlaerArr.size(); ++i)
        RoundPlaerArr[i] = ordered[i];
    return true;
}

void GamelogicScript::Shuffle_cards() {
    auto* turn = ContTurnScript.get();
    auto* modes = G_modeScript.get();
    if (!turn || !modes || turn->isWatchany) return;
    if (!VirtualArr()) {
        if (auto* hub = P_dataScript.get()) hub->ForceSwtichTable();
        return;
    }
    const int hukam = modes->HukamDecideCard();
    auto* info = gameObject().GetComponent<OtherPlayerInfo>();
    std::vector<PlayerRef> dealt;
    RoundDeck deck;
    for (auto p : RoundPlaerArr) {
        if (p.IsNone() || std::find(dealt.begin(), dealt.end(), p) != dealt.end()) continue;
        // Only a player who sat down through the seat flow (his seat announced his record) is
        // dealt in; a seat object made by hand, or a second one, is not.
        if (info && !info->AnnouncedBalance(p.actorId)) {
            std::fprintf(stderr, "round: the seat of actor %d is not dealt in (no record)\n",
                         p.actorId);
            continue;
        }
        dealt.push_back(p);
        const Hand hand = modes->CardArr(deck);
        IntList list(hand.begin(), hand.end());
        // A deal is sent as cards in places 0 to 2, colours in 3 to 5, the number of seats in 6
        // and, in Hukam mode, the Hukam card in 7. The number counts seats, not players dealt in:
        // three seats with one skipped above still send 3, and BookStake later removes the empty
        // entry.
        list.push_back(static_cast<int>(playerG.size()));
        if (omni::Game_Mode == kHukamMode) list.push_back(hukam);
        if (auto* v = ControleTurn::tableView)
            v->RPC("assign_Cards", RpcTarget::All, PlayerData::SenterlizeList(list), p);
    }
}

// ---- every client ----------------------------------------------------------------------

void GamelogicScript::ResetNow(PlayerRef p) {
    auto* turn = ContTurnScript.get();
    if (!turn || !FromMaster() || p.IsNone() || p.actorId != net::Client::Current().LocalActorId())
        return;
    // The table's own boot: on a private table the public boot says nothing about it.
    if (OnlineBalance() < TableBoot()) {
        if (auto* hub = P_dataScript.get()) hub->ForceLeaveRoom();
        return;
    }
    isPlayerIn = true;
    inGameY = true;
    turn->is_Watch = false;
    // With is_start false, the next chaal_done is booked as the boot and not as a bet.
    turn->is_start = false;
    turn->StartAgain();
}

void GamelogicScript::assign_Cards(std::string list, PlayerRef owner) {
    auto* turn = ContTurnScript.get();
    if (!turn || owner.IsNone() || !FromMaster()) return;
    auto& client = net::Client::Current();
    if (owner.actorId == client.MasterClientId()) turn->masterClient = owner;
    auto decoded = PlayerData::DesenterlizeList(list);
    // A deal is checked in full before any round list is touched: at least seven numbers, cards 0
    // to 12, colours 1 to 4 and a seat count of 1 to kMaxSeats.
    if (!decoded || decoded->size() < 7) return;
    std::vector<int> cards(decoded->begin(), decoded->end());
    for (int i = 0; i < 3; ++i)
        if (cards[i] < 0 || cards[i] > 12 || cards[i + 3] < 1 || cards[i + 3] > 4) return;
    const int n = cards[6];
    // A count of 0 would make n - 1 below negative, and as a size_t that is a huge length.
    if (n < 1 || n > kMaxSeats) return;
    const bool hukamMode = omni::Game_Mode == kHukamMode;
    if (hukamMode && (cards.size() < 8 || cards[7] < 0 || cards[7] > 12)) return;

    // The first deal after ResetValue sizes the lists for n seats; the deals after it only fill
    // them in. The lists of the others hold n - 1 entries, since the local player's hand goes to
    // myCard1 to myColor3. total_P is not reset here and relies on ResetValue.
    if (!firstCall) {
        firstCall = true;
        turn->watchingL.clear();
        turn->playerLenght.assign(static_cast<size_t>(n), PlayerRef{});
        turn->othersPlayer_Arr.assign(static_cast<size_t>(n - 1), PlayerRef{});
        turn->Id_otherplayer.assign(static_cast<size_t>(n - 1), PlayerRef{});
        AllCard1 = MakeCardGrid(n);
        AllCard2 = MakeCardGrid(n);
        AllCard3 = MakeCardGrid(n);
        all_P_Id.assign(static_cast<size_t>(n), PlayerRef{});
        othersCard1.assign(static_cast<size_t>(n - 1), 0);
        othersCard2.assign(static_cast<size_t>(n - 1), 0);
        othersCard3.assign(static_cast<size_t>(n - 1), 0);
        P_L_in_round.assign(static_cast<size_t>(n), 0);
        otherVal = 0;
        playerNo = 0;
        turn->dealtList.clear();
    }
    turn->dealtList.push_back(owner);
    // chkBootAmt multiplies the boot by this number: with a boot of 10 and three players dealt in,
    // the boot adds 30 to the pot.
    turn->dealtPlayers = static_cast<int>(turn->dealtList.size());
    const bool mine = owner.actorId == client.LocalActorId();

    // Every client keeps the round's hands and its round list, watchers too: what it shows of
    // a show, a side show or the pot limit is then what the players see.
    const bool dealtHere = !turn->isWatchany && isPlayerIn;
    if (dealtHere) {
        if (mine) {
            turn->isCardassign = true;
            omni::InRoomRound = true;
            if (hukamMode)
                if (auto* hub = P_dataScript.get())
                    hub->HukamCardModeRender(cards[0], cards[1], cards[2], cards[3], cards[4],
                                             cards[5], cards[7]);
            myCard1 = cards[0];
            myCard2 = cards[1];
            myCard3 = cards[2];
            myColor1 = cards[3];
            myColor2 = cards[4];
            myColor3 = cards[5];
        } else if (otherVal < static_cast<int>(othersCard1.size())) {
            othersCard1[otherVal] = cards[0];
            othersCard2[otherVal] = cards[1];
            othersCard3[otherVal] = cards[2];
            turn->Id_otherplayer[otherVal] = owner;
            turn->othersPlayer_Arr[otherVal] = owner;
            ++otherVal;
            turn->isotherPlayer = true;
        }
    }
    if (hukamMode)
        if (auto* modes = G_modeScript.get()) modes->ChkHukamCard(cards);
    // total_P is the next free row, shared by the grids and all_P_Id, so a row number found in one
    // is good for the others. Deals beyond the seat count are not stored.
    if (total_P < static_cast<int>(all_P_Id.size())) {
        const Hand hand{cards[0], cards[1], cards[2], cards[3], cards[4], cards[5]};
        PutHand(*AllCard1, *AllCard2, *AllCard3, total_P, hand);
        all_P_Id[total_P] = owner;
        ++total_P;
    }
    if (dealtHere)
        if (auto* hub = P_dataScript.get())
            hub->PlayersCardsRender(cards[0], cards[1], cards[2], cards[3], cards[4], cards[5],
                                    owner.actorId);
    if (playerNo < static_cast<int>(turn->playerLenght.size())) {
        turn->playerLenght[playerNo] = owner;
        ++playerNo;
    }
}

// Called when the boot is booked, after the deals have filled the grids. Empty rows go in with id
// 0, so that ids and grid rows stay in step.
void GamelogicScript::AssignCardWon() {
    auto* cmp = SimpleCardsScript.get();
    if (!cmp || !AllCard1) return;
    std::vector<int> ids;
    for (auto p : all_P_Id) ids.push_back(p.IsNone() ? 0 : p.actorId);
    cmp->CardsAssign(AllCard1, AllCard2, AllCard3, ids);
}

// Collects the actor ids still in play at the front of the list, with zeros behind them: ids 1, 2,
// 3, 4 where 2 has packed give 1, 3, 4, 0. If the local player is among them, his own cards go to
// SendCardsOther.
void GamelogicScript::PlayerRound() {
    auto* turn = ContTurnScript.get();
    if (!turn) return;
    P_L_in_round.assign(all_P_Id.size(), 0);
    size_t next = 0;
    const int local = net::Client::Current().LocalActorId();
    for (auto p : all_P_Id) {
        if (p.IsNone() || turn->ChkPpack(p) || !turn->CheckRoundP(p)) continue;
        if (p.actorId == local)
            if (auto* hub = P_dataScript.get())
                hub->SendCardsOther(myCard1, myCard2, myCard3, myColor1, myColor2, myColor3);
        P_L_in_round[next++] = p.actorId;
    }
}

void GamelogicScript::Show_Cards() {
    // Must come first: it rebuilds P_L_in_round, which ShowPCards here and CheckAllCards in
    // CheckWonPlayers read.
    PlayerRound();
    // Only a player of the round turns cards up himself; the others get them shown.
    if (inGameY)
        if (auto* hub = P_dataScript.get()) hub->ShowPCards(P_L_in_round);
}

void GamelogicScript::CheckWonPlayers() {
    auto* turn = ContTurnScript.get();
    auto* cmp = SimpleCardsScript.get();
    if (!turn || !cmp) return;
    // A client that is not in the round finds the same winners, to show them; only a
    // winner's own client pays him.
    Show_Cards();
    const std::vector<int> winners = cmp->CheckAllCards(P_L_in_round);
    // Won_players counts the winners beyond the first: 0 means one winner, 1 means two, so the
    // loop below runs up to and including extra.
    const int extra = cmp->Won_players;
    if (extra == patti3Simple::kNoShowdown || extra < 0) return;
    for (int i = 0; i <= extra && i < static_cast<int>(winners.size()); ++i) {
        if (i == extra) turn->oneCall = true;
        const int row = winners[static_cast<size_t>(i)];
        if (row < 0 || row >= static_cast<int>(all_P_Id.size())) continue;
        turn->Player_Won(all_P_Id[static_cast<size_t>(row)].actorId, extra);
    }
    // Covers a winners list shorter than extra + 1, where the loop ends before i reaches extra.
    if (!turn->oneCall) turn->oneCall = true;
}

bool GamelogicScript::HandOf(PlayerRef p, Hand& out) const {
    const int row = RowOf(p);
    return row >= 0 && AllCard1 && AllCard2 && AllCard3 &&
           TakeHand(*AllCard1, *AllCard2, *AllCard3, row, out);
}

std::string GamelogicScript::SideShowVerdict(PlayerRef asked, PlayerRef asking) {
    auto* cmp = SimpleCardsScript.get();
    const int p1 = RowOf(asked);
    const int p2 = RowOf(asking);
    Hand a{}, b{};
    if (!cmp || p1 < 0 || p2 < 0 || !HandOf(asked, a) || !HandOf(asking, b)) return {};
    // As the two clients of the side show decide it: the asker stays in only when his hand
    // wins; equal hands keep the asked player in.
    const int result = cmp->Chk2Cards(p1, p2);
    const bool tie = result == patti3Simple::kEqualHands;
    const bool askerWins = result == p2;
    // The line names both players already: the loser's hand needs no name.
    return tp::SideShowVerdict(PlayerData::NickName(askerWins ? asking : asked), askerWins ? b : a,
                               "", askerWins ? a : b, tie);
}

int GamelogicScript::RowOf(PlayerRef p) const {
    // Unused rows of all_P_Id hold an empty PlayerRef, so without this test an empty player would
    // match one of them.
    if (p.IsNone()) return -1;
    for (size_t i = 0; i < all_P_Id.size(); ++i)
        if (all_P_Id[i] == p) return static_cast<int>(i);
    return -1;
}

// The asker's half of a side show; ChkSideShowprove is the asked player's half. Each client packs
// only its own player, as player_Pack takes a pack only from that player. With the asked player in
// row 0 and the asker in row 2, a result of 2 lets the asker go on through startTurnNo; any other
// result, a tie included, packs him.
void GamelogicScript::ChkSideShowCards(PlayerRef asked, PlayerRef asking) {
    auto* turn = ContTurnScript.get();
    auto* cmp = SimpleCardsScript.get();
    if (!turn || !cmp) return;
    isSideShowprove = true;
    const int p1 = RowOf(asked);
    const int p2 = RowOf(asking);
    if (p1 < 0 || p2 < 0) return;
    sideShow_player = p1;
    const int local = net::Client::Current().LocalActorId();
    if (auto* hub = P_dataScript.get()) hub->SideShowPosi(asked.actorId == local ? asking : asked);
    if (cmp->Chk2Cards(p1, p2) == p2)
        turn->startTurnNo();
    else
        turn->NowPack(PlayerRef{local});
}

// Mirror of ChkSideShowCards: it packs on exactly the result for which the asker stays in, so
// between them one player leaves. When the asked player's hand stands, nothing is sent from here.
void GamelogicScript::ChkSideShowprove(PlayerRef asked, PlayerRef asking) {
    auto* turn = ContTurnScript.get();
    auto* cmp = SimpleCardsScript.get();
    if (!turn || !cmp) return;
    const int p1 = RowOf(asked);
    const int p2 = RowOf(asking);
    if (p1 < 0 || p2 < 0) return;
    if (auto* hub = P_dataScript.get()) hub->SideShowPosi(asking);
    if (cmp->Chk2Cards(p1, p2) == p2)
        turn->NowPack(PlayerRef{net::Client::Current().LocalActorId()});
}

// Clearing firstCall makes the next assign_Cards size the lists anew, and total_P must return to 0
// with it, or new hands would land behind the old rows or be dropped. The grids and all_P_Id keep
// the last round's hands until that deal, and isPlayerIn is left as it is.
void GamelogicScript::ResetValue() {
    playerNo = 0;
    firstCall = false;
    ShowMsg = false;
    myCard1 = myCard2 = myCard3 = 0;
    otherVal = 0;
    total_P = 0;
    sideShow_player = 0;
    isSideShowprove = false;
    if (auto* cmp = SimpleCardsScript.get()) cmp->CardStartAgain();
}

}  // namespace tp

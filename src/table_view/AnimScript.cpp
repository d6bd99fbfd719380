/*
 * Shows the other players of an online table on four screen seats: pictures, names, chips, cards,
 * turns, chat and effects. Most requests name a table place, which setVirtual turns into a seat
 * using myVirtualPosi, so OtherImages, which stores that position, has to bring it up to date
 * first. PosiTable and P_TableID are parallel lists telling who sits at which seat; Update, the
 * stakes, gifts and taps all read them. Delayed changes run as sequences, and the 3D view gets its
 * own calls beside the 2D ones.
 */
#include "table_view/AnimScript.h"

#include <algorithm>
#include <optional>

#include "cards/CardsTexture.h"
#include "online/ControleTurn.h"
#include "online/ListText.h"
#include "online/NetworkManeger.h"
#include "online/OtherPlayerInfo.h"
#include "online/PlayerData.h"
#include "online/TableRoundState.h"
#include "online/TableStakes.h"
#include "platform/art/ArtIds.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/net/Client.h"
#include "profile/AmountText.h"
#include "profile/ProfileKeys.h"
#include "profile/SoundSwitch.h"
#include "profile/TipAnim.h"
#include "profile/omni.h"
#include "table_view/CardsAnimScript.h"
#include "table_view/TurnAnim.h"
#include "table_view/UserAnim.h"
#include "table_view/ViewHelpers.h"

namespace tp {

using engine::GameObject;
using engine::PlayerRef;
using engine::Sequence;
using engine::Value;
using engine::Wait;
using view::Active;
using view::FirstChildText;
using view::SetActive;

namespace {

// Fills the unused entries of the deal's seat list; it lies outside the seats 0 to 3, so it can't
// be taken for one.
constexpr int kNoSeat = 199;

// An empty pot: no amount, and the heap back to its smallest.
void ClearPot(GameObject* pot, engine::Text* amount) {
    if (amount != nullptr) amount->text.clear();
    GameObject* chips = pot != nullptr ? pot->FindChild("PotChips") : nullptr;
    if (auto* image = chips != nullptr ? chips->GetComponent<engine::Image>() : nullptr)
        image->sprite = engine::Sprite{art::PotStack(1)};
}
constexpr engine::Color kChatWhite{1, 1, 1, 1};
constexpr engine::Color kChatRed{1, 0.25f, 0.25f, 1};

// Gives an empty string without a client, for no player, or when the client doesn't know the
// actor. Update relies on this to tell a name that hasn't come yet from a real one.
std::string NickOf(PlayerRef p) {
    auto* client = net::Client::CurrentOrNull();
    if (client == nullptr || p.IsNone()) return {};
    auto player = client->GetPlayer(p.actorId);
    return player ? player->nickName : std::string();
}

// Searches only the others in the room, so the local user gives false here even while he is in it.
bool IsOtherInRoom(PlayerRef p) {
    auto* client = net::Client::CurrentOrNull();
    if (client == nullptr || p.IsNone()) return false;
    for (const auto& other : client->PlayerListOthers())
        if (other.actorId == p.actorId) return true;
    return false;
}

}  // namespace

// Other objects reach these methods by the bound text through SendMessage and Invoke. A method can
// be renamed freely, but its string must stay as the senders write it.
void AnimScript::BindOperations(engine::OpTable<AnimScript>& ops) {
    ops.Bind("StartManual", &AnimScript::StartManual);
    ops.Bind("TableActive", &AnimScript::TableActive);
    ops.Bind("OtherImages", &AnimScript::OtherImages);
    ops.Bind("VirtualTurnposi", &AnimScript::VirtualTurnposi);
    ops.Bind("ChkPlayerOnF", &AnimScript::ChkPlayerOnF);
    ops.Bind("OtherSee", &AnimScript::OtherSee);
    ops.Bind("PerformCardAnim", &AnimScript::PerformCardAnim);
    ops.Bind("SetCardNum", &AnimScript::SetCardNum);
    ops.Bind("OnCards", &AnimScript::OnCards);
    ops.Bind("AssignVshow", &AnimScript::AssignVshow);
    ops.Bind("SideSVirPosi", &AnimScript::SideSVirPosi);
    ops.Bind("packVPosi", &AnimScript::packVPosi);
    ops.Bind("startCashAmin", &AnimScript::startCashAmin);
    ops.Bind("Won_particle", &AnimScript::Won_particle);
    ops.Bind("OffSideParticle", &AnimScript::OffSideParticle);
    ops.Bind("recevieMsg", &AnimScript::recevieMsg);
    ops.Bind("TipMsg", &AnimScript::TipMsg);
    ops.Bind("PlayerTip_msg", &AnimScript::PlayerTip_msg);
    ops.Bind("Giftrecei", &AnimScript::Giftrecei);
    ops.Bind("F_maleCall", &AnimScript::F_maleCall);
    ops.Bind("player_Leave", &AnimScript::player_Leave);
    ops.Bind("TableInfoShow", &AnimScript::TableInfoShow);
    ops.Bind("ResetTurnAnim", &AnimScript::ResetTurnAnim);
    ops.Bind("ClearCardAnim", &AnimScript::ClearCardAnim);
    ops.Bind("OffCardAnimT", &AnimScript::OffCardAnimT);
    ops.Bind("Inst_cards", &AnimScript::Inst_cards);
    ops.Bind("ResetPosi", &AnimScript::ResetPosi);
    ops.Bind("ClearSeats", &AnimScript::ClearSeats);
    ops.Bind("OffPlayer", &AnimScript::OffPlayer);
    ops.Bind("UnfadeBack", &AnimScript::UnfadeBack);
    ops.Bind("standupCall", &AnimScript::standupCall);
    ops.Bind("SitFunCall", &AnimScript::SitFunCall);
    ops.Bind("SitBtnShow", &AnimScript::SitBtnShow);
    ops.Bind("sitErr", &AnimScript::sitErr);
    ops.Bind("force_LeaveRoom", &AnimScript::force_LeaveRoom);
    ops.Bind("Player1click", &AnimScript::Player1click);
    ops.Bind("Player2click", &AnimScript::Player2click);
    ops.Bind("Player3click", &AnimScript::Player3click);
    ops.Bind("Player4click", &AnimScript::Player4click);
    ops.Bind("Userclick", &AnimScript::Userclick);
    ops.Bind("CloseeBtnInfoO", &AnimScript::CloseeBtnInfoO);
    ops.Bind("fbCheckP", &AnimScript::fbCheckP);
}

// The card animation and gift objects are looked up by tag on each enable, and an earlier result
// stays if the search finds nothing. The components on this object are fetched only while their
// fields are null, so values already set are kept.
void AnimScript::OnEnable() {
    if (GameObject* animCard = GameObject::FindWithTag("animcard"))
        cardAnim = animCard->GetComponent<CardsAnimScript>();
    if (GameObject* gift = GameObject::FindWithTag("gift")) giftObj = gift;
    if (userAnim == nullptr) userAnim = gameObject().GetComponent<UserAnim>();
    if (turnAnim == nullptr) turnAnim = gameObject().GetComponent<TurnAnim>();
    if (cardTex == nullptr) cardTex = gameObject().GetComponent<CardsTexture>();
    if (audio == nullptr) audio = gameObject().GetComponent<engine::AudioSource>();
}

// A player's name may reach the room after his picture announcement, and his record (his
// chips) after both: the seats follow them.
void AnimScript::Update() {
    // The seat can index the arrays directly because OtherImages and ChkPlayerOnF drop negative
    // seats before AddPair, and setVirtual gives nothing above 3.
    for (size_t n = 0; n < PosiTable.size() && n < P_TableID.size(); ++n) {
        ShowSeatChips(PosiTable[n], P_TableID[n]);
        engine::Text* label = OtherName[static_cast<size_t>(PosiTable[n])];
        if (label == nullptr) continue;
        const std::string nick = NickOf(P_TableID[n]);
        // An empty name never overwrites the label, so the last known name stays when the client
        // can't find the player.
        if (!nick.empty() && nick != label->text) label->text = nick;
    }
    if (Is3D()) Update3d();
}

// Records come when a player sits, when someone enters and at each round's reset; between
// them the seat takes off the stakes the table saw him put in.
OtherPlayerInfo* AnimScript::Records() const {
    GameObject* hub = Hub();
    return hub != nullptr ? hub->GetComponent<OtherPlayerInfo>() : nullptr;
}

// A new record of the seat's player starts his stakes afresh; answers his latest balance.
std::optional<float> AnimScript::SyncSeatChips(int s, PlayerRef player) {
    OtherPlayerInfo* info = Records();
    const std::optional<float> balance =
        info != nullptr ? info->AnnouncedBalance(player.actorId) : std::nullopt;
    if (!balance) return std::nullopt;
    SeatChips& chips = seatChips_[static_cast<size_t>(s)];
    // info can't be null here: without it the balance would be empty and the method would have
    // returned already.
    const int records = info->AnnouncedRecords(player.actorId);
    if (chips.actor != player.actorId || chips.records != records)
        chips = {player.actorId, records, 0.0f};
    return balance;
}

// The label shows the announced balance less the stakes since that record. A balance of 500 with
// 30 spent shows 470, and 20 with 30 spent shows 0, never a negative amount. Without a record the
// label is hidden rather than showing zero.
void AnimScript::ShowSeatChips(int s, PlayerRef player) {
    if (s < 0 || s > 3) return;
    engine::Text* label = OtherChips[static_cast<size_t>(s)];
    if (label == nullptr) return;
    const std::optional<float> balance = SyncSeatChips(s, player);
    label->gameObject().SetActive(balance.has_value());
    if (!balance) {
        label->text.clear();
        return;
    }
    const float spent = seatChips_[static_cast<size_t>(s)].spent;
    const std::string text = AmountText(std::max(0.0f, *balance - spent));
    // Written only when the text differs, since Update comes through here each frame for each
    // taken seat.
    if (label->text != text) label->text = text;
}

// A stake counts against the record it follows, even one that came in this same frame.
void AnimScript::SpendAtSeat(int s, float amount) {
    if (s < 0 || s > 3) return;
    // Syncing must come before the addition. If the seat last saw record 2 and record 3 has
    // arrived, a stake of 10 added first would be wiped by the reset to 0 at the next update;
    // synced first, the seat holds record 3 with 10 spent.
    for (size_t n = 0; n < PosiTable.size() && n < P_TableID.size(); ++n)
        if (PosiTable[n] == s) SyncSeatChips(s, P_TableID[n]);
    seatChips_[static_cast<size_t>(s)].spent += amount;
}

// Putting the whole entry back to its default also drops the actor and record count, so the next
// player's stakes can't build on this one's.
void AnimScript::ClearSeatChips(int s) {
    if (s < 0 || s > 3) return;
    seatChips_[static_cast<size_t>(s)] = {};
    if (engine::Text* label = OtherChips[static_cast<size_t>(s)]) {
        label->text.clear();
        label->gameObject().SetActive(false);
    }
}

void AnimScript::StartManual() {
    tableControl = GameObject::FindWithTag("turn");
}

// Answers the object StartManual stored, or else searches by tag on each call without storing the
// result. It can be null, so callers test it before use.
GameObject* AnimScript::Hub() const {
    if (GameObject* t = tableControl.get()) return t;
    return GameObject::FindWithTag("turn");
}

// ---- Seat mapping ----------------------------------------------------------------------

int AnimScript::setVirtual(int userPosition, int v) {
    // Seats run against the order of the table places, starting next to the user. For userPosition
    // 1, place 0 gives seat 0, place 4 gives seat 1, place 3 gives seat 2 and place 2 gives (1 - 2
    // - 1) % 5 = -2, plus 5, seat 3. The added 5 is needed because % keeps the negative sign in
    // C++.
    if (v < 0 || v > 4) return -1;
    if (userPosition >= 0 && userPosition <= 3) {
        if (v == userPosition) return -1;  // the user's own place is the action panel's
        return ((userPosition - v - 1) % 5 + 5) % 5;
    }
    // Used for every userPosition outside 0 to 3, including the 6 that Watching tests for. Places
    // 3 and 4 both give seat 0 in this row.
    static constexpr int kLastRow[5] = {3, 2, 1, 0, 0};
    return kLastRow[v];
}

// Anything other than 0, 1 or 2 lands on the fourth seat's cards, so a caller must rule out -1
// first or it would change a seat it didn't mean.
std::array<GameObject*, 3>& AnimScript::FaceDown(int s) {
    switch (s) {
        case 0:
            return player1Card;
        case 1:
            return player2Card;
        case 2:
            return player3Card;
        default:
            return player4Card;
    }
}

std::array<engine::Image*, 3>& AnimScript::FaceUp(int s) {
    switch (s) {
        case 0:
            return CardImages1;
        case 1:
            return CardImages2;
        case 2:
            return CardImages3;
        default:
            return CardImages4;
    }
}

void AnimScript::PlaySound(const engine::AudioClip& clip, float volume) {
    PlayEffect(audio, clip, volume);
}

void AnimScript::SetStatus(int s, const std::string& word) {
    if (engine::Text* t = StatusOf(s)) t->text = word;
}

// One pair per seat: a seat announced again belongs to its latest player.
void AnimScript::AddPair(int s, PlayerRef player) {
    // The search is by seat, not by player. One removal is enough because this method keeps at
    // most one pair per seat, and both lists lose the same index so that they stay aligned.
    for (size_t n = 0; n < PosiTable.size(); ++n) {
        if (PosiTable[n] == s) {
            PosiTable.erase(PosiTable.begin() + static_cast<long>(n));
            P_TableID.erase(P_TableID.begin() + static_cast<long>(n));
            break;
        }
    }
    PosiTable.push_back(s);
    P_TableID.push_back(player);
}

void AnimScript::ClearSeatGifts(int s) {
    if (giftObj != nullptr) giftObj->SendMessage("OffPlgifts", s);
}

// ---- Table layout ----------------------------------------------------------------------

void AnimScript::TableActive() {
    // Private mode 10 takes picture 2; otherwise mode 1 takes picture 0, mode 2 picture 1 and so
    // on. An index outside 0 to 4 leaves the present picture and its alpha, but the table is still
    // shown.
    const int index = omni::private_GameMode == 10 ? 2 : omni::Game_Mode - 1;
    if (TableObj != nullptr) {
        if (auto* img = TableObj->GetComponent<engine::Image>();
            img != nullptr && index >= 0 && index < 5) {
            img->sprite = ModeTable[static_cast<size_t>(index)];
            img->color.a = 1.0f;
        }
        TableObj->SetActive(true);
    }
    SetActive(GamePlayObj, true);
    if (MainImg != nullptr) MainImg->color.a = 1.0f;
    SetActive(BootObj2d, true);
    // Sitting again can come after the others' pictures: a taken seat keeps its panel.
    for (size_t i = 0; i < 4; ++i)
        SetActive(OtherInviteArr[i], otherPosi[i] == nullptr || !otherPosi[i]->activeSelf());
    SetActive(View2D_option, true);
    if (View3DObj != nullptr) TableActive3d(Is3D());
}

// ---- Pictures --------------------------------------------------------------------------

void AnimScript::OtherImages(const std::string& id, PlayerRef player, int v, int userPosition) {
    // Stored before the checks below, so the position is updated even when the announcement names
    // no player or the user's own place.
    myVirtualPosi = userPosition;
    ++k;
    if (player.IsNone()) return;
    const int s = setVirtual(myVirtualPosi, v);
    if (s < 0) return;
    const auto i = static_cast<size_t>(s);
    SetActive(OtherInviteArr[i], false);
    SetActive(otherPosi[i], !Is3D());
    if (Is3D()) ShowCharacter3d(s, player, true);
    // Effects, pack mark and gifts belong to whoever sat here before, so they are taken off before
    // the new player is shown.
    SetActive(OtherWonParticle[i], false);
    SetActive(SideParticle[i], false);
    SetActive(OtherWonParticle3d[i], false);
    SetActive(SideParticle3d[i], false);
    SetActive(OtherpackText[i], false);
    ClearSeatGifts(s);
    if (OtherName[i] != nullptr) OtherName[i]->text = NickOf(player);
    if (Is3D()) Name3d(s, NickOf(player));
    // A seat says what its player does from the moment he sits, not only from the deal.
    if (OtherStatus[i] != nullptr && OtherStatus[i]->text.empty()) SetStatus(s, kWaitingStatus);
    AddPair(s, player);
    // With a usable social id the picture is requested by message, for example GetOtherFbPic_2 for
    // seat 2. An empty id or the text Not_fb_login gets a portrait chosen from the nickname
    // instead, so the same name gives the same seed.
    if (!id.empty() && id != "Not_fb_login") {
        gameObject().SendMessage("GetOtherFbPic_" + std::to_string(s), id);
        if (omni::fb_login) {
            // The order matches the parameters of gp_pics::CheckFrnd: social id, then player.
            // Friends are checked only while the user himself is logged in.
            const Value args[] = {id, player};
            gameObject().Invoke("CheckFrnd", args);
        }
    } else if (otherImages[i] != nullptr) {
        otherImages[i]->sprite = engine::Sprite{art::PortraitBySeed(NickOf(player))};
    }
}

// ---- Turns -----------------------------------------------------------------------------

void AnimScript::VirtualTurnposi(int v) {
    // Side show effects and the sound come before the seat check, so they also apply when the turn
    // is the user's own and setVirtual gives -1.
    OffSideParticle();
    PlaySound(TurnSound, 0.7f);
    const int s = setVirtual(myVirtualPosi, v);
    if (s < 0) return;
    const auto i = static_cast<size_t>(s);
    // A turn can reach a seat whose panel or character isn't shown; it is switched on from
    // PlayerData before the turn animation starts on it.
    if (!Active(Is3D() ? Player3d[i] : otherPosi[i])) ChkPlayerOnF(v, s);
    if (turnAnim != nullptr) turnAnim->OtherTurnAnim(s);
    if (Is3D()) Turn3d(s);
}

void AnimScript::ChkPlayerOnF(int v, int s) {
    if (v < 0 || v > 4 || s < 0 || s > 3) return;
    GameObject* hub = Hub();
    auto* data = hub != nullptr ? hub->GetComponent<PlayerData>() : nullptr;
    // CheckPlayerE has to confirm the place before VirtualArr is read; otherwise the seat stays as
    // it is.
    if (data == nullptr || !data->CheckPlayerE(v)) return;
    const auto i = static_cast<size_t>(s);
    SetActive(otherPosi[i], !Is3D());
    SetActive(OtherInviteArr[i], false);
    const PlayerRef player = data->VirtualArr[static_cast<size_t>(v)];
    if (Is3D()) ShowCharacter3d(s, player, true);
    // The seat is shown either way, but it is paired only with someone in the room's list of
    // others. Without a pair, Update, gifts and taps pass the seat by.
    if (IsOtherInRoom(player)) {
        ClearSeatGifts(s);
        AddPair(s, player);
    }
}

void AnimScript::OtherSee(int v, PlayerRef player) {
    SetStatus(setVirtual(myVirtualPosi, v), "Seen");
    TableInfoShow(NickOf(player) + " Seen Cards", 5.0f);
}

// ---- Deal and cards --------------------------------------------------------------------

void AnimScript::PerformCardAnim(const std::string& positions) {
    // Text that doesn't parse, or that parses to something other than a list of integers, starts
    // no deal.
    auto list = DesenterlizeList(positions);
    if (!list) return;
    const auto* ints = std::get_if<IntList>(&*list);
    if (ints == nullptr) return;
    PerformCardAnimList(std::vector<int>(ints->begin(), ints->end()));
}

void AnimScript::PerformCardAnimList(const std::vector<int>& positions) {
    StartSequence(PerformCardAnimSeq(positions));
}

// The list is taken by value because the sequence goes on after the caller has returned.
Sequence AnimScript::PerformCardAnimSeq(std::vector<int> positions) {
    // Cards of the last round go at once, before the wait, so the new deal starts 1.5 seconds
    // later on an empty table.
    ClearCardAnim();
    co_await Wait(1.5f);
    std::vector<int> seats;
    bool userIn = false;
    for (int v : positions) {
        // The own place is tested before setVirtual, which gives -1 for it only when the user sits
        // at 0 to 3. With the user at 1 and places 0, 1, 2 and 4 dealt, seats becomes 0, 3, 1 and
        // is then filled up with one kNoSeat.
        if (v == myVirtualPosi) {
            userIn = true;
            continue;
        }
        const int s = setVirtual(myVirtualPosi, v);
        if (s < 0) continue;
        seats.push_back(s);
        SetStatus(s, "Blind");
        // Each other player in the deal has put in the boot, so it comes off his shown chips here.
        SpendAtSeat(s, TableBoot());
    }
    // Four places on screen: what the round does not fill is marked empty.
    while (seats.size() < 4) seats.push_back(kNoSeat);
    if (turnAnim != nullptr) turnAnim->StartChaalAnim(seats, userIn);
    if (cardAnim != nullptr) cardAnim->StartAnimNow(seats, userIn);
    // Only while the cards fly: once dealt, the line would tell of a shuffle long over.
    TableInfoShow("Shuffling Cards", CardsAnimScript::kDealSeconds);
}

// Changes only the pictures of the face-up cards, not whether they are seen; OnCards does the
// turning over. Calling it first keeps the previous round's faces from showing.
void AnimScript::SetCardNum(int v, int c0, int c1, int c2, int s0, int s1, int s2) {
    const int s = setVirtual(myVirtualPosi, v);
    if (s < 0) return;
    const int cards[3] = {c0, c1, c2};
    const int suits[3] = {s0, s1, s2};
    auto& faces = FaceUp(s);
    for (size_t n = 0; n < 3; ++n) {
        if (faces[n] == nullptr) continue;
        faces[n]->sprite = cardTex != nullptr ? cardTex->GetCardArr(cards[n], suits[n])
                                              : engine::Sprite{art::CardFace(cards[n], suits[n])};
    }
}

// Swaps the three face-down cards for the face-up ones. The sideShow flag matters only to the 3D
// view, as the 2D cards are shown the same in both cases.
void AnimScript::OnCards(int v, bool sideShow) {
    const int s = setVirtual(myVirtualPosi, v);
    if (s < 0) return;
    for (size_t n = 0; n < 3; ++n) {
        SetActive(FaceDown(s)[n], false);
        if (engine::Image* face = FaceUp(s)[n]) face->gameObject().SetActive(true);
    }
    if (Is3D()) OnCards3d(s, sideShow);
}

void AnimScript::AssignVshow(int v) {
    OnCards(v, true);
}

// Hides both sides of the cards and also the 3D ones, whichever view is on, so none are left
// behind after a view switch.
void AnimScript::HideSeatCards(int s) {
    for (size_t n = 0; n < 3; ++n) {
        SetActive(FaceDown(s)[n], false);
        if (engine::Image* face = FaceUp(s)[n]) face->gameObject().SetActive(false);
    }
    HideCards3d(s);
}

void AnimScript::ClearCardAnim() {
    for (int s = 0; s < 4; ++s) HideSeatCards(s);
    if (Is3D()) ClearLists3d();
}

void AnimScript::OffCardAnimT() {
    if (cardAnim != nullptr) cardAnim->OffCardsObj();
}

void AnimScript::Inst_cards() {
    if (cardAnim != nullptr) cardAnim->InstanAnimObj();
}

// ---- Side show, pack, bets, wins -------------------------------------------------------

void AnimScript::SideSVirPosi(int asked, int asker) {
    // -1 means that no asked player is named. The user's own place also becomes -1 when he sits at
    // 0 to 3, hence the separate tests before the effects. Both seats are kept until
    // OffSideParticle ends the side show.
    if (asked == -1) {
        sendP = -1;
    } else {
        sendP = setVirtual(myVirtualPosi, asked);
        SetStatus(sendP, "W.Show");
        if (sendP >= 0) SideEffect(sendP, true);
    }
    senderP = setVirtual(myVirtualPosi, asker);
    SetStatus(senderP, "S.Show");
    isSideShow = true;
    if (senderP >= 0) SideEffect(senderP, true);
}

void AnimScript::packVPosi(int v) {
    const int s = setVirtual(myVirtualPosi, v);
    if (s < 0) return;
    if (Is3D()) Pack3d(s);
    SetActive(OtherpackText[static_cast<size_t>(s)], true);
    // The status follows: a packed seat reading "Blind" beside its pack mark contradicts it.
    SetStatus(s, kPackedStatus);
    // Only this seat's effect ends; isSideShow stays set, and OffSideParticle later skips the
    // packed status when it writes to the two seats.
    SideEffect(s, false);
    if (turnAnim != nullptr) turnAnim->PackAnim(s);
    PlaySound(PackSound, 0.7f);
}

// Without a turn animation nothing is booked either. A tempPosi outside 0 to 3 changes no seat's
// chips, since SpendAtSeat drops it, but the cash animation still runs.
void AnimScript::startCashAmin(float amount) {
    if (turnAnim == nullptr) return;
    // The stake is the turn player's: the seat whose ring ran.
    SpendAtSeat(turnAnim->tempPosi, amount);
    turnAnim->animOtherCash(amount);
}

void AnimScript::Won_particle(int v) {
    const int s = setVirtual(myVirtualPosi, v);
    if (s < 0) return;
    // Stays on until the second half of ResetTurnAnimSeq, or until the seat is emptied or
    // announced again.
    SetActive(OtherWonParticle[static_cast<size_t>(s)], true);
    if (Is3D()) Won3d(s);
}

// A side show ends with its effects, whoever's turn comes next (the user's own too) and at a
// result: the two seats say "Seen" again.
void AnimScript::OffSideParticle() {
    for (int s = 0; s < 4; ++s) SideEffect(s, false);
    // This runs at each turn, so the flag keeps it from turning a seat's "Blind" into "Seen" when
    // there was no side show.
    if (isSideShow) {
        // The loser's seat says it packed.
        for (int s : {sendP, senderP})
            if (engine::Text* t = StatusOf(s); t != nullptr && t->text != kPackedStatus)
                t->text = "Seen";
        isSideShow = false;
    }
}

// ---- Chat, tips, gifts -----------------------------------------------------------------

void AnimScript::recevieMsg(int v, const std::string& text, bool isPrivate) {
    // Played before the seat is known, so a message from a place without a seat is still heard.
    PlaySound(TurnSound, 0.4f);
    const int s = setVirtual(myVirtualPosi, v);
    if (s < 0) return;
    if (Is3D()) {
        Chat3dShow(s, text, isPrivate);
        StartSequence(HideChatLater());
        return;
    }
    GameObject* bubble = ShowChat[static_cast<size_t>(s)];
    if (bubble == nullptr) return;
    bubble->SetActive(true);
    if (engine::Text* t = FirstChildText(bubble)) {
        t->text = text;
        t->color = isPrivate ? kChatRed : kChatWhite;
    }
    StartSequence(HideChatLater());
}

Sequence AnimScript::HideChatLater() {
    co_await Wait(7.0f);
    for (GameObject* bubble : ShowChat) SetActive(bubble, false);
    SetActive(Chat3d, false);
}

void AnimScript::ShowTip(PlayerRef player) {
    GameObject* tip = TipPanel();
    if (tip == nullptr) return;
    tip->SetActive(true);
    const int draw = engine::Random::Range(0, 10);
    if (engine::Text* t = FirstChildText(tip)) t->text = NickOf(player) + " " + TipLine(draw);
    // Each tip's line stays its own four seconds; an earlier tip's timer is dropped.
    StopSequence(tipHide_);
    tipHide_ = StartSequence(HideTipLater());
}

Sequence AnimScript::HideTipLater() {
    co_await Wait(4.0f);
    // Both panels are hidden, so the tip also goes away if the view was switched during the wait.
    SetActive(TipMsgObj, false);
    SetActive(TipMsgObj_3d, false);
}

void AnimScript::PlayerTip_msg(PlayerRef player) {
    ShowTip(player);
}

void AnimScript::TipMsg(PlayerRef player) {
    ShowTip(player);
}

// Finds where the gift lands: 10 for the local user, otherwise the receiver's seat from the pair
// lists. If P_TableID[1] is the receiver and PosiTable[1] is 3, the code is 3. A receiver who is
// neither leaves -1, and nothing is sent.
void AnimScript::Giftrecei(PlayerRef from, PlayerRef to, int gift) {
    int code = -1;
    auto* client = net::Client::CurrentOrNull();
    if (client != nullptr && !to.IsNone() && to.actorId == client->LocalActorId()) {
        code = 10;
    } else {
        for (size_t n = 0; n < P_TableID.size(); ++n)
            if (P_TableID[n] == to) code = PosiTable[n];
    }
    if (code == -1 || giftObj == nullptr) return;
    const Value args[] = {from, to, gift, code};
    giftObj->Invoke("gift_received", args);
}

// The 2D table draws pictures, not characters: a female character changes only the 3D one.
void AnimScript::F_maleCall(int v) {
    const int s = setVirtual(myVirtualPosi, v);
    if (s < 0 || !Is3D()) return;
    SetActive(Female3dObj[static_cast<size_t>(s)], true);
    SetActive(Male3dObj[static_cast<size_t>(s)], false);
}

// ---- Leaving and resets ----------------------------------------------------------------

// A seat with nobody in it: the default picture, no name, status, chips, cards or marks, the
// invite mark shown.
void AnimScript::EmptySeat(int s) {
    const auto i = static_cast<size_t>(s);
    SetActive(OtherWonParticle[i], false);
    if (otherImages[i] != nullptr) otherImages[i]->sprite = DefaultImg;
    if (OtherName[i] != nullptr) OtherName[i]->text.clear();
    SetStatus(s, "");
    ClearSeatChips(s);
    HideSeatCards(s);
    if (turnAnim != nullptr) turnAnim->leaveOffPlayer(s);
    SetActive(SideParticle[i], false);
    SetActive(OtherpackText[i], false);
    SetActive(otherPosi[i], false);
    SetActive(OtherInviteArr[i], !Is3D());
    // Depends on the 3D objects existing, not on the view in use, so a later switch to 3D doesn't
    // show a player who has left.
    if (View3DObj != nullptr) EmptySeat3d(s);
}

void AnimScript::player_Leave(int v, PlayerRef player) {
    PlaySound(TimeupSound, 0.7f);
    const int s = setVirtual(myVirtualPosi, v);
    if (s < 0) return;
    EmptySeat(s);
    LeaveArr.push_back(s);
    auto it = std::find(PosiTable.begin(), PosiTable.end(), s);
    if (it != PosiTable.end()) {
        // The index is taken before the erase, which makes the iterator invalid, and then removes
        // the matching player from the other list.
        const auto n = it - PosiTable.begin();
        PosiTable.erase(it);
        P_TableID.erase(P_TableID.begin() + n);
        // The hub hears of the leave only if the seat had a pair, so a repeated leave for the same
        // seat doesn't send it twice.
        if (GameObject* hub = Hub()) hub->SendMessage("ChkCLeave", player);
    }
    // Kept until fbCheckP, which passes the actor ids on so that the friends' invite buttons come
    // back.
    if (!player.IsNone()) leftPlayers_.push_back(player);
}

void AnimScript::TableInfoShow(const std::string& text, float seconds) {
    GameObject* line = InfoLine();
    if (line == nullptr) return;
    line->SetActive(true);
    if (engine::Text* t = FirstChildText(line)) t->text = text;
    // The latest line's time decides: an earlier line's timer would cut it short.
    StopSequence(infoHide_);
    infoHide_ = StartSequence(HideInfoLater(seconds));
}

Sequence AnimScript::HideInfoLater(float seconds) {
    co_await Wait(seconds);
    // Hides the line in both views, since the view may have changed since it was shown.
    SetActive(TableInfoObj, false);
    SetActive(TableInfoObj3d, false);
}

void AnimScript::ResetTurnAnim(int isWatch) {
    // Any value but 0 skips the whole reset, including the delayed part.
    if (isWatch != 0) return;
    if (turnAnim != nullptr) turnAnim->OffTurnAnim();
    StartSequence(ResetTurnAnimSeq());
}

Sequence AnimScript::ResetTurnAnimSeq() {
    // The reset has two steps: turn marks, pot and seat words go after 3.5 seconds, while the win
    // effects stay until 5.5 seconds, after the second wait.
    co_await Wait(3.5f);
    if (turnAnim != nullptr) turnAnim->resetFun();
    ClearPot(BootObj2d, TableChipsText);
    ClearPot(BootAmt3d, Table3dChipTxt);
    if (Is3D()) {
        SetActive(OinfoObj, false);
        SetActive(BootAmt3d, true);
    }
    for (int s = 0; s < 4; ++s) {
        SideEffect(s, false);
        // A seat still taken waits for the next deal.
        const bool taken = std::find(PosiTable.begin(), PosiTable.end(), s) != PosiTable.end();
        // Taken means that the seat has a pair at this moment, after the wait, so a player who
        // left meanwhile gets no waiting status.
        SetStatus(s, taken ? kWaitingStatus : "");
        SetActive(OtherpackText[static_cast<size_t>(s)], false);
    }
    co_await Wait(2.0f);
    if (userAnim != nullptr) userAnim->Off_particle();
    for (GameObject* p : OtherWonParticle) SetActive(p, false);
    if (Is3D()) ResetTable3d();
}

// Brings the whole table back to its empty state: seats, cards, pots, chat, gifts and the info
// line, as well as the lists here, on the hub and in gp_pics. ClearSeats is the narrower one,
// which leaves the pots and the other objects' lists alone.
void AnimScript::ResetPosi() {
    for (size_t i = 0; i < 4; ++i) {
        if (otherImages[i] != nullptr) otherImages[i]->sprite = DefaultImg;
        if (OtherName[i] != nullptr) OtherName[i]->text.clear();
        if (OtherStatus[i] != nullptr) OtherStatus[i]->text.clear();
        ClearSeatChips(static_cast<int>(i));
        SetActive(otherPosi[i], false);
        SetActive(OtherInviteArr[i], !Is3D());
        if (View3DObj != nullptr) EmptySeat3d(static_cast<int>(i));
    }
    ClearCardAnim();
    ClearPot(BootObj2d, TableChipsText);
    ClearPot(BootAmt3d, Table3dChipTxt);
    SetActive(NotInRoundObj, false);
    for (GameObject* bubble : ShowChat) SetActive(bubble, false);
    SetActive(Chat3d, false);
    // Sent before leftPlayers_ is dropped. It asks for the invite buttons of all remembered
    // friends at once, so those who left need no separate CheckFrndOff.
    gameObject().SendMessage("ClearfbList");
    LeaveArr.clear();
    leftPlayers_.clear();
    P_TableID.clear();
    PosiTable.clear();
    if (GameObject* hub = Hub()) hub->SendMessage("RestAll_list");
    if (giftObj != nullptr) giftObj->SendMessage("OffAllChild");
    SetActive(TableInfoObj, false);
    SetActive(TableInfoObj3d, false);
    if (View3DObj != nullptr) ResetTable3d();
}

// Empties the four seats and forgets their players.
void AnimScript::ClearSeats() {
    for (int s = 0; s < 4; ++s) {
        EmptySeat(s);
        SetActive(ShowChat[static_cast<size_t>(s)], false);
    }
    PosiTable.clear();
    P_TableID.clear();
    // Without this, the next OffSideParticle would write "Seen" on seats that are now empty.
    isSideShow = false;
}

// The turn state is reset at once, while the table and seats stay visible for another 0.35 seconds
// before OffPlayerSeq hides them.
void AnimScript::OffPlayer() {
    if (turnAnim != nullptr) turnAnim->ResetOnLeft();
    StartSequence(OffPlayerSeq());
}

Sequence AnimScript::OffPlayerSeq() {
    co_await Wait(0.35f);
    OffCardAnimT();
    if (cardAnim != nullptr) cardAnim->DestroyObjet();
    for (GameObject* seat : otherPosi) SetActive(seat, false);
    if (userAnim != nullptr) userAnim->OffUser();
    for (int s = 0; s < 4 && View3DObj != nullptr; ++s) EmptySeat3d(s);
    SetActive(TableObj, false);
    SetActive(GamePlayObj, false);
    if (View3DObj != nullptr) TableActive3d(false);
    // All four invite marks go on whatever the view; TableActive sets them again from the seats'
    // panels when a table is next shown.
    for (GameObject* invite : OtherInviteArr) SetActive(invite, true);
}

void AnimScript::UnfadeBack() {
    if (MainImg != nullptr) MainImg->color.a = 1.0f;
    if (MenuBackImg != nullptr) MenuBackImg->color.a = 1.0f;
}

// ---- Standing, sitting -----------------------------------------------------------------

void AnimScript::standupCall() {
    if (GameObject* hub = Hub()) hub->SendMessage("StandUpCall");
    SitBtnShow();
    if (userAnim != nullptr) userAnim->Off_particle();
}

// Decides what a user who isn't seated sees: the panel for sitting down, or the message about too
// few chips.
void AnimScript::SitBtnShow() {
    PlaySound(TimeupSound, 0.7f);
    // Guest chips are used when he plays as a guest or has no social login; the two balances are
    // stored under separate keys.
    const bool guestBalance = omni::playAsGuest || !omni::fb_login;
    const float balance =
        engine::PlayerPrefs::GetFloat(guestBalance ? keys::kGuestChips : keys::kTchips);
    GameObject* hub = Hub();
    auto* turn = hub != nullptr ? hub->GetComponent<ControleTurn>() : nullptr;
    if (NotInRoundText != nullptr)
        NotInRoundText->text =
            turn != nullptr && turn->StoodUpForTime() ? kMissedTurnLine : kWatchingLine;
    // The balance must be above the boot, not equal to it: with a boot of 50, 50 chips bring up
    // the message and 51 the panel.
    if (balance > TableBoot())
        SetActive(NotInRoundObj, true);
    else
        sitErr();
}

void AnimScript::sitErr() {
    if (EnoughcashErr == nullptr) return;
    // The box's text sits inside its panel.
    if (auto* t = EnoughcashErr->GetComponentInChildren<engine::Text>(true))
        t->text = "Not have enough chips to sit in room\nBuy more chips from store";
    EnoughcashErr->SetActive(true);
}

// Passes several checks before it changes anything: joined to a room, network available, hub and
// turn control found. If one fails, the panel and buttons stay as they are and the user can try
// again. Without a NetworkManeger component the network check is skipped.
void AnimScript::SitFunCall() {
    if (!omni::pun_roomjoined) return;
    auto* net = netMangeObj != nullptr ? netMangeObj->GetComponent<NetworkManeger>() : nullptr;
    if (net != nullptr && !net->CheckNet()) return;
    GameObject* hub = Hub();
    if (hub == nullptr) return;
    auto* turn = hub->GetComponent<ControleTurn>();
    if (turn == nullptr) return;
    // Resets the numbering and tells the others (NowSitAgagin), then makes the seat.
    turn->SitDownAgain();
    turn->is_Watch = false;
    SetActive(NotInRoundObj, false);
    SetActive(StandUpBtnObj, true);
    SetActive(StandUpBtnObjOff, false);
}

void AnimScript::force_LeaveRoom() {
    if (turnAnim != nullptr) turnAnim->LeaveRoomBtn();
    sitErr();
}

// ---- Seat taps -------------------------------------------------------------------------

void AnimScript::SeatClick(int s) {
    GameObject* hub = Hub();
    if (hub == nullptr || Watching()) return;
    for (size_t n = 0; n < PosiTable.size(); ++n) {
        if (PosiTable[n] != s || P_TableID[n].IsNone()) continue;
        const Value args[] = {P_TableID[n], s};
        hub->Invoke("ChkPinfo", args);
        if (giftObj != nullptr) giftObj->SendMessage("giftPlayer", P_TableID[n]);
        return;
    }
}

void AnimScript::Player1click() {
    SeatClick(0);
}
void AnimScript::Player2click() {
    SeatClick(1);
}
void AnimScript::Player3click() {
    SeatClick(2);
}
void AnimScript::Player4click() {
    SeatClick(3);
}

// The round state on the hub decides when there is one; only without it does the stored position
// count, with 6 meaning that the user watches.
bool AnimScript::Watching() const {
    GameObject* hub = Hub();
    auto* round = hub != nullptr ? hub->GetComponent<TableRoundState>() : nullptr;
    return round != nullptr ? round->LocalWatching() : myVirtualPosi == 6;
}

void AnimScript::Userclick() {
    if (Watching()) return;
    auto* client = net::Client::CurrentOrNull();
    GameObject* hub = Hub();
    if (client == nullptr || hub == nullptr) return;
    const PlayerRef me{client->LocalActorId()};
    // 10 takes the place of a seat number for the user himself, the same code Giftrecei uses,
    // because seats 0 to 3 belong to the others.
    const Value args[] = {me, 10};
    hub->Invoke("ChkPinfo", args);
    if (giftObj != nullptr) giftObj->SendMessage("giftPlayer", me);
}

void AnimScript::CloseeBtnInfoO() {
    if (GameObject* hub = Hub()) hub->SendMessage("ClosePopUp");
}

void AnimScript::fbCheckP() {
    // Each friend who left since the last check gets his invite button back.
    for (PlayerRef p : leftPlayers_) gameObject().SendMessage("CheckFrndOff", p.actorId);
    // Cleared after sending, so each leave is reported once. gp_pics::CheckFrndOff ignores an id
    // it doesn't hold, so players who aren't friends can be in the list too.
    leftPlayers_.clear();
}

}  // namespace tp

/*
 * Holds this client's copy of the seat numbering and turns table events into named requests to the
 * view, remote calls to the other clients, or both. Numbering is an exchange: a client that hears
 * of a newcomer gives him a slot and sends it, and the newcomer takes over that slot and the
 * sender's, then answers with his picture id. Most drawing methods turn an actor id into a slot
 * with GetVirtualPosi and drop the request when there is none. Received lists are decoded and
 * matched with their sender before they change any state. The round state, looked up on the same
 * object, decides whether the local user counts as playing or watching.
 */
#include "online/PlayerData.h"

#include "online/GamelogicScript.h"
#include "online/GiftCatalogue.h"
#include "online/OtherPlayerInfo.h"
#include "online/PeerValues.h"
#include "online/TableRoundState.h"
#include "platform/art/ArtIds.h"
#include "platform/engine/Image.h"
#include "platform/engine/Text.h"
#include "platform/net/NetworkView.h"
#include "profile/AmountText.h"
#include "profile/omni.h"

namespace tp {

using engine::GameObject;
using engine::PlayerRef;
using engine::Value;
using net::RpcTarget;

namespace {

net::Client* ClientOrNull() {
    return net::Client::CurrentOrNull();
}

// Runs the operation on every component of obj that takes these arguments. Two parts on the
// view's object bind SetCardNum with different argument lists, so a part whose list does not
// fit is passed over quietly.
bool AskByName(GameObject* obj, const char* operation, const std::vector<Value>& args) {
    // A missing or destroyed target counts as nobody answering, so callers may pass the result of
    // a failed lookup.
    if (!obj || obj->destroyed()) return false;
    bool any = false;
    // Goes by index and reads the size afresh each time, so an operation that adds a component
    // does not break the loop.
    for (size_t i = 0; i < obj->components().size(); ++i) {
        engine::Component& c = *obj->components()[i];
        const auto* ops = c.Operations();
        // The loop does not stop at the first taker: several components may carry out the same
        // request, and one success is enough for true.
        if (ops && ops->Has(operation) && ops->Invoke(c, operation, args)) any = true;
    }
    return any;
}

// A list that names its own sender must come from that player (the binding checks the
// arguments that do). The server stamps the real sender on every call, so a client that
// names another player is not believed. Outside a delivery there is nobody to check.
bool FromSender(PlayerRef p) {
    const int sender = net::Client::CurrentSender();
    return sender == 0 || p.actorId == sender;
}

// Serves suits as well as cards. Index 0 gives the first value, 1 the second, and any other index
// the third.
int CardOf(int i, int c1, int c2, int c3) {
    return i == 0 ? c1 : i == 1 ? c2 : c3;
}

}  // namespace

// The strings are what Send and AskByName look up, so a renamed method must keep its string or
// every caller, the other clients included, has to change with it.
void PlayerData::BindOperations(engine::OpTable<PlayerData>& ops) {
    namespace From = engine::From;
    // Remote calls, each from the player it speaks for. The two lists name their sender inside
    // the list; their receivers check it.
    ops.Bind("ReceviedCards", &PlayerData::ReceviedCards).Remote(From::Anyone);
    ops.Bind("ReceivePosition", &PlayerData::ReceivePosition).Remote(From::Anyone);
    ops.Bind("NewPinRound", &PlayerData::NewPinRound).Remote(From::Named(0));
    // The number is the place of the argument that must be the sender. Here the picture id comes
    // first and the player second, hence 1 where the neighbouring calls have 0.
    ops.Bind("ReceiveWebcamPNG", &PlayerData::ReceiveWebcamPNG).Remote(From::Named(1));
    ops.Bind("FemaleCharCall", &PlayerData::FemaleCharCall).Remote(From::Named(0));
    ops.Bind("ReceivedMsg", &PlayerData::ReceivedMsg).Remote(From::Named(0));
    ops.Bind("ReceivePrivateMsg", &PlayerData::ReceivePrivateMsg).Remote(From::Named(0));
    ops.Bind("BlockPChker", &PlayerData::BlockPChker).Remote(From::Named(0));
    // Argument 2 is the gift number, after giver and receiver; moving the parameters of
    // Gift_Received means changing both numbers here.
    ops.Bind("Gift_Received", &PlayerData::Gift_Received).Remote(From::Named(0)).Check(GiftAt(2));
    ops.Bind("Tip_Received", &PlayerData::Tip_Received).Remote(From::Named(0));
    // Asked by name by the other table parts.
    ops.Bind("VirtualPosi", &PlayerData::VirtualPosi);
    ops.Bind("SendImageOther", &PlayerData::SendImageOther);
    ops.Bind("GetImage", &PlayerData::GetImage);
    ops.Bind("LeavePlayer", &PlayerData::LeavePlayer);
    ops.Bind("ResetAnim", &PlayerData::ResetAnim);
    ops.Bind("NowSitAgagin", &PlayerData::NowSitAgagin);
    ops.Bind("PlayersCardsRender", &PlayerData::PlayersCardsRender);
    ops.Bind("HukamCardModeRender", &PlayerData::HukamCardModeRender);
    ops.Bind("SeenPlayer", &PlayerData::SeenPlayer);
    ops.Bind("TableTurnPosi", &PlayerData::TableTurnPosi);
    ops.Bind("SideShowPosi", &PlayerData::SideShowPosi);
    ops.Bind("SideShowPosi_2", &PlayerData::SideShowPosi_2);
    ops.Bind("PackVirtualy", &PlayerData::PackVirtualy);
    ops.Bind("PackSeat", &PlayerData::PackSeat);
    ops.Bind("WonPlayerParticle", &PlayerData::WonPlayerParticle);
    ops.Bind("Offside_Particle", &PlayerData::Offside_Particle);
    ops.Bind("CashAnimStart", &PlayerData::CashAnimStart);
    ops.Bind("BootAmt", &PlayerData::BootAmt);
    ops.Bind("ResetUserChaal", &PlayerData::ResetUserChaal);
    ops.Bind("table_infoShow", &PlayerData::table_infoShow);
    ops.Bind("ShowJokerCard", &PlayerData::ShowJokerCard);
    ops.Bind("ShowHukamCard", &PlayerData::ShowHukamCard);
    ops.Bind("SendMsg", &PlayerData::SendMsg);
    ops.Bind("sendPMsg", &PlayerData::sendPMsg);
    ops.Bind("ChkPBlock", &PlayerData::ChkPBlock);
    ops.Bind("ChkGiftS", &PlayerData::ChkGiftS);
    ops.Bind("give_tip", &PlayerData::give_tip);
    ops.Bind("ChangeCharacter", &PlayerData::ChangeCharacter);
    ops.Bind("SendCardsOther", &PlayerData::SendCardsOther);
    ops.Bind("SeeUserCard", &PlayerData::SeeUserCard);
    ops.Bind("on_user", &PlayerData::on_user);
    ops.Bind("off_user", &PlayerData::off_user);
    ops.Bind("ClearCard", &PlayerData::ClearCard);
    ops.Bind("OffCardAnim", &PlayerData::OffCardAnim);
    ops.Bind("Ins_Cards", &PlayerData::Ins_Cards);
    ops.Bind("TableActive", &PlayerData::TableActive);
    ops.Bind("ForceLeaveRoom", &PlayerData::ForceLeaveRoom);
    ops.Bind("LeaveRoomForce", &PlayerData::LeaveRoomForce);
    ops.Bind("ForceSwtichTable", &PlayerData::ForceSwtichTable);
}

// ---- lifecycle -------------------------------------------------------------------------

void PlayerData::Awake() {
    // These lookups may still give null here; Start repeats those for the round and the player
    // information, and Send repeats the one for the network view.
    ContturnView = gameObject().GetComponent<net::NetworkView>();
    CTurn_Script = gameObject().GetComponent<TableRoundState>();
    otherpinfo_script = Info();
    GameObject* view = GameObject::FindWithTag("AnimAll");
    anim_script = view;
    userAnimScript = view;
    t_animScript = view;
    // Asked for last, so that the view is bound with the hub's own references already set.
    AskView("StartManual");
}

void PlayerData::Start() {
    // The turn engine and the player information may be added to the object after the hub.
    if (!CTurn_Script) CTurn_Script = gameObject().GetComponent<TableRoundState>();
    otherpinfo_script = Info();
    if (!logic_script) logic_script = gameObject().GetComponent<GamelogicScript>();
    // Kept as the fallback for LocalActor. If the client has no id yet, LocalActor returns the old
    // myPlayer and this line changes nothing.
    myPlayer = PlayerRef{LocalActor()};
}

// ---- seat numbering --------------------------------------------------------------------

void PlayerData::VirtualPosi() {
    // Gives the user slot 0 as a starting point and leaves the other slots alone. A
    // ReceivePosition from another client can move him later.
    VirtualArr[0] = PlayerRef{LocalActor()};
    myVirtualPosi = 0;
}

int PlayerData::GetVirtualPosi(int actorId) const {
    // Gives kNoSlot for a player without a slot. That value lies outside VirtualArr, so test for
    // it before using the result as an index.
    return SlotOf(VirtualArr, actorId);
}

bool PlayerData::ChkAleadyExits(PlayerRef p) const {
    return GetVirtualPosi(p.actorId) != kNoSlot;
}

bool PlayerData::VirtualAny() const {
    // Despite the name, the result is true when every slot is empty; one seated player makes it
    // false.
    for (auto p : VirtualArr)
        if (!p.IsNone()) return false;
    return true;
}

bool PlayerData::CheckPlayerE(int slot) const {
    // The range test must come first, as it guards the array access after it.
    if (slot < 0 || slot >= kVirtualSlots || VirtualArr[slot].IsNone()) return false;
    // The method is const and so cannot store a late lookup in CTurn_Script; it looks again on
    // each call until Start has filled the field. Without a round the answer is false.
    auto* round = CTurn_Script ? CTurn_Script : gameObject().GetComponent<TableRoundState>();
    return round && round->IsRoundPlayer(VirtualArr[slot].actorId);
}

int PlayerData::GetVPosiInfo(PlayerRef p) const {
    const int v = GetVirtualPosi(p.actorId);
    // kNoSlot is turned into kNoScreenSeat here and does not enter the seat calculation.
    return v == kNoSlot ? kNoScreenSeat : ScreenSeat(myVirtualPosi, v);
}

void PlayerData::SendImageOther(PlayerRef p) {
    auto* client = ClientOrNull();
    // With nobody else in the room there is no one to number or to tell.
    if (!client || client->PlayerListOthers().empty()) return;
    // The position goes out before the picture, because the receiver looks up the sender's slot
    // when the picture arrives and learns that slot from the position.
    OtherVirtualPosi(p);
    GetImage();
}

void PlayerData::OtherVirtualPosi(PlayerRef p) {
    if (p.IsNone() || p.actorId == LocalActor()) return;
    // A player holds one slot: a repeated announcement names the slot he already has.
    int k = GetVirtualPosi(p.actorId);
    if (k == kNoSlot) k = FirstEmptySlot(VirtualArr);
    // Negative means that no slot was free. The newcomer then gets neither a slot nor a position
    // message from this client.
    if (k < 0) return;
    // A watcher's view is drawn from a free slot. When the newcomer takes that very slot, the view
    // has to move, and every seat is redrawn from the new place.
    const bool tookView = LocalWatching() && k == viewFrom_;
    VirtualArr[k] = p;
    SendPositionNow(k, p);
    if (tookView) RedrawSeats();
}

int PlayerData::ViewPosition() {
    if (myVirtualPosi >= 0 && myVirtualPosi < kVirtualSlots) {
        // Besides answering, this remembers the seat, so that the view can stay there once the
        // user stops being seated.
        viewFrom_ = myVirtualPosi;
        return viewFrom_;
    }
    if (viewFrom_ >= 0 && viewFrom_ < kVirtualSlots && VirtualArr[viewFrom_].IsNone())
        return viewFrom_;
    // Searches from the top. With slots 0, 1 and 4 taken and viewFrom_ at 1, slot 4 is passed over
    // and 3 becomes the new view place.
    for (int v = kVirtualSlots - 1; v >= 0; --v)
        if (VirtualArr[v].IsNone()) return viewFrom_ = v;
    // Reached with all slots taken; viewFrom_ keeps its old value, so that place is used again if
    // it becomes free.
    return kWatchingPosition;
}

void PlayerData::RedrawSeats() {
    const int view = ViewPosition();
    // Clearing comes first, since the loop draws just the taken slots and would leave old pictures
    // on the empty ones.
    AskView("ClearSeats");
    for (int v = 0; v < kVirtualSlots; ++v) {
        const PlayerRef p = VirtualArr[v];
        if (p.IsNone() || p.actorId == LocalActor()) continue;
        // The picture message may not have arrived yet; the seat is then drawn with the same text
        // that a user without a login announces.
        auto id = pictureIds_.find(p.actorId);
        AskView("OtherImages",
                {id != pictureIds_.end() ? id->second : std::string("Not_fb_login"), p, v, view});
    }
}

void PlayerData::SendPositionNow(int slot, PlayerRef newcomer) {
    SeatPosition pos;
    pos.newcomerSlot = slot;
    pos.newcomerActor = newcomer.actorId;
    pos.senderActor = LocalActor();
    // May be the watching position, which tells the receiver not to seat the sender.
    pos.senderSlot = myVirtualPosi;
    pos.female = omni::View3D == 1 && omni::Female_Charct == 1;
    // Goes to all the others, but names the newcomer: ReceivePosition drops it on every client
    // whose local user is somebody else.
    Send("ReceivePosition", RpcTarget::Others, {tp::SenterlizeList(SeatPositionList(pos))});
}

void PlayerData::GetImage() {
    // A watcher has no seat to show, so he announces no picture.
    if (LocalWatching()) return;
    const std::string id = omni::fb_login ? omni::my_fbid : std::string("Not_fb_login");
    Send("ReceiveWebcamPNG", RpcTarget::Others, {id, PlayerRef{LocalActor()}});
}

void PlayerData::ReceivePosition(std::string list) {
    auto decoded = tp::DesenterlizeList(list);
    if (!decoded) return;
    auto pos = ReadSeatPosition(*decoded);
    // InRoom is true only with a client present, which is why client is used below without a null
    // test.
    if (!pos || !InRoom()) return;
    auto* client = ClientOrNull();
    const int local = LocalActor();
    // Two cases end here: the position is meant for another newcomer, or its sender is no longer
    // in the room.
    if (pos->newcomerActor != local || !client->GetPlayer(pos->senderActor)) return;
    if (!FromSender(PlayerRef{pos->senderActor})) return;

    // One player, one slot: an earlier message may have put either of them elsewhere.
    for (auto& slot : VirtualArr)
        if (slot.actorId == local ||
            (pos->senderSlot != kWatchingPosition && slot.actorId == pos->senderActor))
            slot = PlayerRef{};
    // Written after the clearing loop, or the loop would wipe the new entries. Example: the user
    // stands in slot 0 from VirtualPosi and a sender in slot 0 gives him slot 2; slot 0 is
    // cleared, slot 2 becomes the user and slot 0 the sender.
    VirtualArr[pos->newcomerSlot] = PlayerRef{local};
    if (pos->senderSlot != kWatchingPosition)
        VirtualArr[pos->senderSlot] = PlayerRef{pos->senderActor};
    if (omni::View3D == 1) {
        is_FemmalCharcter = pos->female;
        NoteCharacter(pos->senderActor, pos->female);
    }
    myVirtualPosi = pos->newcomerSlot;
    // Each accepted position is answered with the picture, so the user announces himself once for
    // every client that numbered him.
    GetImage();
}

void PlayerData::NewPinRound(PlayerRef p) {
    if (p.IsNone()) return;
    // The sender has dropped his numbering; this gives him his old slot here, or a free one, and
    // sends it back to him.
    SendImageOther(p);
}

void PlayerData::LeavePlayer(PlayerRef p) {
    if (LocalWatching()) myVirtualPosi = kWatchingPosition;
    // Done before the slot test, because a character can be noted for a player who has no slot
    // here.
    femaleCharacters_.erase(p.actorId);
    const int v = GetVirtualPosi(p.actorId);
    if (v == kNoSlot) return;
    VirtualArr[v] = PlayerRef{};
    AskView("player_Leave", {v, p});
    if (omni::fb_login) AskView("fbCheckP");
}

void PlayerData::ResetAnim() {
    AskView("ResetPosi");
    // The user's own entry goes too. Within this class it returns through VirtualPosi or the next
    // ReceivePosition.
    VirtualArr = VirtualNumbering{};
    pictureIds_.clear();
}

void PlayerData::NowSitAgagin() {
    // Must precede the call: the answers fill the numbering, and a later reset would throw them
    // away.
    ResetAnim();
    Send("NewPinRound", RpcTarget::Others, {PlayerRef{LocalActor()}});
}

void PlayerData::ReceiveWebcamPNG(std::string id, PlayerRef p) {
    if (!InRoom() || p.IsNone()) return;
    // Stored even without a slot, so that RedrawSeats can use it later, and stored before the next
    // line moves the text away.
    pictureIds_[p.actorId] = id;
    AskView("OtherImages", {std::move(id), p, GetVirtualPosi(p.actorId), ViewPosition()});
}

// ---- drawing ---------------------------------------------------------------------------

void PlayerData::CardAnimChk(const std::vector<PlayerRef>& players) {
    IntList positions;
    for (auto p : players) {
        const int v = GetVirtualPosi(p.actorId);
        // Players without a slot are left out, so the list may be shorter than the players given,
        // or empty; the remaining order is kept.
        if (v != kNoSlot) positions.push_back(v);
    }
    AskView("PerformCardAnim", {tp::SenterlizeList(positions)});
}

void PlayerData::PlayersCardsRender(int c1, int c2, int c3, int s1, int s2, int s3, int actorId) {
    if (actorId == LocalActor()) {
        // The argument count picks the receiver: six integers fit the action panel, and seven,
        // with the slot in front, fit the table view. Adding an argument here would send the cards
        // to the wrong part or to none.
        AskView("SetCardNum", {c1, c2, c3, s1, s2, s3});
        return;
    }
    const int v = GetVirtualPosi(actorId);
    if (v != kNoSlot) AskView("SetCardNum", {v, c1, c2, c3, s1, s2, s3});
}

void PlayerData::HukamCardModeRender(int c1, int c2, int c3, int s1, int s2, int s3, int hukam) {
    AskView("SetHukamCard", {c1, c2, c3, s1, s2, s3, hukam});
}

void PlayerData::ShowPCards(const std::vector<int>& actorIds) {
    // A user who is not in the round is shown no cards by this method; ReceviedCards covers that
    // case from the other side.
    if (!LocalInRound()) return;
    const int local = LocalActor();
    for (int id : actorIds) {
        if (id == local) {
            // The user's own cards belong to the action panel and need no slot.
            AskView("OnUserCards");
        } else if (id != 0) {
            const int v = GetVirtualPosi(id);
            if (v != kNoSlot) AskView("OnCards", {v, false});
        }
    }
}

void PlayerData::SeenPlayer(PlayerRef p) {
    const int v = GetVirtualPosi(p.actorId);
    if (v != kNoSlot) AskView("OtherSee", {v, p});
}

void PlayerData::TableTurnPosi(PlayerRef p) {
    const int v = GetVirtualPosi(p.actorId);
    if (v != kNoSlot) AskView("VirtualTurnposi", {v});
}

void PlayerData::SideShowPosi(PlayerRef p) {
    const int v = GetVirtualPosi(p.actorId);
    if (v != kNoSlot) AskView("AssignVshow", {v});
}

void PlayerData::SideShowPosi_2(PlayerRef asked, PlayerRef asker) {
    int askedPos = -1;
    if (asked.actorId == LocalActor()) {
        AskView("SideShowCallPosi");
    } else {
        askedPos = GetVirtualPosi(asked.actorId);
        table_infoShow(NickName(asker) + " want sideshow from " + PlayerText(asked), 3.0f);
    }
    // When the user is the one asked, the first number stays -1. With the asker in slot 3, the
    // view gets -1 and 3.
    AskView("SideSVirPosi", {askedPos, GetVirtualPosi(asker.actorId)});
}

void PlayerData::PackVirtualy(PlayerRef p) {
    // The user gets no line about his own pack, but PackSeat still runs for him.
    if (p.actorId != LocalActor()) table_infoShow(NickName(p) + " packed", 2.0f);
    PackSeat(p);
}

void PlayerData::PackSeat(PlayerRef p) {
    if (p.actorId == LocalActor()) {
        AskView("PackCall");
        return;
    }
    const int v = GetVirtualPosi(p.actorId);
    if (v != kNoSlot) AskView("packVPosi", {v});
}

void PlayerData::WonPlayerParticle(int actorId) {
    // Runs in every case, even when the winner is the user or has no slot and no new effect
    // follows.
    Offside_Particle();
    if (actorId == LocalActor()) return;
    const int v = GetVirtualPosi(actorId);
    if (v != kNoSlot) AskView("Won_particle", {v});
}

void PlayerData::Offside_Particle() {
    AskView("OffSideParticle");
}

void PlayerData::CashAnimStart(float amount) {
    AskView("startCashAmin", {amount});
}

void PlayerData::BootAmt(float amount) {
    GameObject* label = omni::View3D == 1 ? GameObject::Find("Table3dChipTxt") : nullptr;
    // A table without its 3D objects shows the 2D table, and so the 2D label.
    if (!label) label = GameObject::Find("TableChipsText");
    if (auto* text = label ? label->GetComponent<engine::Text>() : nullptr)
        text->text = PlainNumberText(amount);
    // The 2D pot's heap grows with the pot.
    GameObject* chips = GameObject::Find("PotChips");
    if (auto* image = chips != nullptr ? chips->GetComponent<engine::Image>() : nullptr) {
        // When private_GameMode is 10, the boot comes from p_BootAmount. PotStackFor picks the
        // heap from pot and boot together, so a wrong boot gives a wrong heap even if the pot is
        // right.
        const float boot = omni::private_GameMode == 10 ? omni::p_BootAmount : omni::BootAmount;
        image->sprite = engine::Sprite{art::PotStackFor(amount, boot)};
    }
}

void PlayerData::ResetUserChaal(int watching) {
    AskView("RestFunc");
    AskView("ResetTurnAnim", {watching});
}

void PlayerData::table_infoShow(std::string text, float seconds) {
    AskView("TableInfoShow", {std::move(text), seconds});
}

void PlayerData::ShowJokerCard(int winKind) {
    // The same rule holds for the Hukam card below: without a round, or for a user outside it,
    // nothing is shown.
    if (LocalInRound()) AskView("showJokercard", {winKind});
}

void PlayerData::ShowHukamCard(int winKind) {
    if (LocalInRound()) AskView("ShowHukamCard", {winKind});
}

// ---- chat, blocking, gifts, tips, character, shown cards -------------------------------

void PlayerData::SendMsg(std::string text) {
    // The remote call skips the sender, so his own line is drawn here. The text is copied for this
    // and moved in the next line; the order cannot be swapped.
    AskView("SendMsgU", {text});
    Send("ReceivedMsg", RpcTarget::Others, {PlayerRef{LocalActor()}, std::move(text)});
}

void PlayerData::ReceivedMsg(PlayerRef p, std::string text) {
    if (p.IsNone()) return;
    const int v = GetVirtualPosi(p.actorId);
    // A message from a player without a slot is dropped, since there is no seat to show it at.
    if (v != kNoSlot) AskView("recevieMsg", {v, std::move(text), false});
}

void PlayerData::sendPMsg(std::string text, PlayerRef to) {
    AskView("SendMsgU", {text});
    Send("ReceivePrivateMsg", RpcTarget::Others, {PlayerRef{LocalActor()}, std::move(text), to});
}

void PlayerData::ReceivePrivateMsg(PlayerRef from, std::string text, PlayerRef to) {
    // The third argument decides who shows the line: a client whose user is not the one named
    // drops it.
    if (from.IsNone() || to.IsNone() || to.actorId != LocalActor()) return;
    const int v = GetVirtualPosi(from.actorId);
    if (v != kNoSlot) AskView("recevieMsg", {v, std::move(text), true});
}

void PlayerData::ChkPBlock(PlayerRef p) {
    if (p.IsNone()) return;
    // Both ends record the block: this client passes the blocked player to blockList, and
    // BlockPChker on his client passes the blocker.
    if (auto* info = Info()) info->blockList(p);
    Send("BlockPChker", RpcTarget::Others, {PlayerRef{LocalActor()}, p});
}

void PlayerData::BlockPChker(PlayerRef blocker, PlayerRef blocked) {
    if (blocker.IsNone()) return;
    if (blocked.IsNone() || blocked.actorId != LocalActor()) return;
    if (auto* info = Info()) info->blockList(blocker);
}

void PlayerData::ChkGiftS(PlayerRef to, int gift) {
    // Goes to All, unlike the chat, so the giver sees his gift through Gift_Received as well and
    // nothing is drawn here.
    Send("Gift_Received", RpcTarget::All, {PlayerRef{LocalActor()}, to, gift});
}

void PlayerData::Gift_Received(PlayerRef from, PlayerRef to, int gift) {
    if (from.IsNone() || to.IsNone() || FindGift(gift) == nullptr) return;
    AskView("Giftrecei", {from, to, gift});
    // A gift to oneself is drawn, but gets no "From" line.
    if (from.actorId == to.actorId) return;
    const std::string line = "From " + NickName(from);
    // The line appears at the receiver's seat: on his own client through the user's bubble,
    // elsewhere at his slot, and nowhere if he has none.
    if (to.actorId == LocalActor()) {
        AskView("SendMsgU", {line});
    } else {
        const int v = GetVirtualPosi(to.actorId);
        if (v != kNoSlot) AskView("recevieMsg", {v, line, false});
    }
}

void PlayerData::give_tip() {
    const PlayerRef me{LocalActor()};
    Send("Tip_Received", RpcTarget::Others, {me});
    // The giver's own display, because the call above does not come back to him.
    AskView("PlayerTip_msg", {me});
}

void PlayerData::Tip_Received(PlayerRef p) {
    if (p.IsNone()) return;
    // The slot is tested although TipMsg takes the player, so a tip from a player without a seat
    // is not shown.
    if (GetVirtualPosi(p.actorId) != kNoSlot) AskView("TipMsg", {p});
}

void PlayerData::ChangeCharacter() {
    // The receiver ignores the 0, but it has to be sent, as a call with a different argument list
    // does not fit the binding.
    Send("FemaleCharCall", RpcTarget::Others, {PlayerRef{LocalActor()}, 0});
}

void PlayerData::FemaleCharCall(PlayerRef p, int /*n*/) {
    // A 2D client does not even note the character.
    if (omni::View3D != 1 || p.IsNone()) return;
    // Kept even while he has no slot here (a re-numbering is under way, or his seat is not
    // drawn yet): his seat shows her when it is drawn.
    NoteCharacter(p.actorId, true);
    const int v = GetVirtualPosi(p.actorId);
    if (v != kNoSlot) AskView("F_maleCall", {v});
}

bool PlayerData::FemaleCharacter(PlayerRef p) const {
    return femaleCharacters_.count(p.actorId) != 0;
}

void PlayerData::NoteCharacter(int actorId, bool female) {
    // A set, so a repeated announcement changes nothing, and a seat position with female false
    // takes back an earlier true.
    if (female)
        femaleCharacters_.insert(actorId);
    else
        femaleCharacters_.erase(actorId);
}

void PlayerData::SendCardsOther(int c1, int c2, int c3, int s1, int s2, int s3) {
    ShownCards shown;
    for (int i = 0; i < 3; ++i) {
        shown.cards[i] = CardOf(i, c1, c2, c3);
        shown.suits[i] = CardOf(i, s1, s2, s3);
    }
    // The sender's id travels inside the list, as this call has no player argument for the binding
    // to check; ReceviedCards checks it instead.
    shown.actorId = LocalActor();
    Send("ReceviedCards", RpcTarget::Others, {tp::SenterlizeList(ShownCardsList(shown))});
}

void PlayerData::ReceviedCards(std::string list) {
    auto decoded = tp::DesenterlizeList(list);
    if (!decoded) return;
    auto shown = ReadShownCards(*decoded);
    // A client whose user is in the round drops the cards; just those outside it get to see them.
    if (!shown || !FromSender(PlayerRef{shown->actorId}) || LocalInRound()) return;
    const int v = GetVirtualPosi(shown->actorId);
    if (v == kNoSlot) return;
    // The values are set before the cards are turned face up, so the seat does not show its former
    // cards.
    PlayersCardsRender(shown->cards[0], shown->cards[1], shown->cards[2], shown->suits[0],
                       shown->suits[1], shown->suits[2], shown->actorId);
    AskView("OnCards", {v, false});
}

// ---- forwards --------------------------------------------------------------------------

void PlayerData::SeeUserCard() {
    AskView("SeeFunc");
}
void PlayerData::on_user() {
    AskView("OnUser");
}
void PlayerData::off_user() {
    AskView("OffUser");
    // The seat button goes with hiding the user, so off_user is not the plain reverse of on_user.
    AskView("SitBtnShow");
}
void PlayerData::ClearCard() {
    AskView("ClearCardAnim");
}
void PlayerData::OffCardAnim() {
    AskView("OffCardAnimT");
}
void PlayerData::Ins_Cards() {
    AskView("Inst_cards");
}
void PlayerData::TableActive() {
    AskView("TableActive");
}
void PlayerData::ForceLeaveRoom() {
    AskView("force_LeaveRoom");
}

void PlayerData::LeaveRoomForce() {
    // The menus may sit on their own object; otherwise the view object is asked. ForceLeaveRoom,
    // by contrast, goes to the view with a different operation.
    GameObject* menus = GameObject::Find("AnimContObj");
    AskByName(menus ? menus : anim_script.get(), "LeaveRoomBtn", {});
}

void PlayerData::ForceSwtichTable() {
    GameObject* menus = GameObject::Find("AnimContObj");
    AskByName(menus ? menus : anim_script.get(), "SwitchRoomBtn", {});
}

// ---- list text and names ---------------------------------------------------------------

std::string PlayerData::SenterlizeList(const IntList& list) {
    // The namespace must be named: without it the call would find this member and recurse without
    // end.
    return tp::SenterlizeList(list);
}

std::optional<IntList> PlayerData::DesenterlizeList(const std::string& text) {
    auto decoded = tp::DesenterlizeList(text);
    if (!decoded) return std::nullopt;
    // The decoded text may hold another kind of list; that gives nullopt, the same as unreadable
    // text.
    if (auto* ints = std::get_if<IntList>(&*decoded)) return *ints;
    return std::nullopt;
}

std::string PlayerData::NickName(PlayerRef p) {
    auto* client = ClientOrNull();
    auto player = client ? client->GetPlayer(p.actorId) : std::nullopt;
    // Empty for a player the client does not know, so a line built from it, such as the one in
    // PackVirtualy, then begins with a space.
    return player ? player->nickName : std::string();
}

std::string PlayerData::PlayerText(PlayerRef p) {
    auto* client = ClientOrNull();
    auto player = client ? client->GetPlayer(p.actorId) : std::nullopt;
    if (!player) return PlayerTextForm("", p.actorId, false, false);
    return PlayerTextForm(player->nickName, player->actorId, player->isInactive,
                          player->isMasterClient);
}

// ---- helpers ---------------------------------------------------------------------------

OtherPlayerInfo* PlayerData::Info() {
    // Looks on the hub's own object first, then on the one tagged "turn", and stores the find.
    // While neither has the part, the result is null and each call searches again, so callers must
    // test it.
    if (!otherpinfo_script) otherpinfo_script = gameObject().GetComponent<OtherPlayerInfo>();
    if (!otherpinfo_script)
        if (auto* turn = GameObject::FindWithTag("turn"))
            otherpinfo_script = turn->GetComponent<OtherPlayerInfo>();
    return otherpinfo_script;
}

int PlayerData::LocalActor() const {
    auto* client = ClientOrNull();
    const int id = client ? client->LocalActorId() : 0;
    // Ids in use are above 0; for 0 or less, the id stored in Start is used.
    return id > 0 ? id : myPlayer.actorId;
}

bool PlayerData::InRoom() const {
    auto* client = ClientOrNull();
    return client && client->InRoom();
}

bool PlayerData::LocalInRound() const {
    auto* round = CTurn_Script ? CTurn_Script : gameObject().GetComponent<TableRoundState>();
    // With no round present this is false, and so is LocalWatching: the user then counts neither
    // as playing nor as watching.
    return round && round->LocalInRound();
}

bool PlayerData::LocalWatching() const {
    auto* round = CTurn_Script ? CTurn_Script : gameObject().GetComponent<TableRoundState>();
    return round && round->LocalWatching();
}

void PlayerData::AskView(const char* operation, std::vector<Value> args) {
    // The view may appear after Awake, so it is looked up on demand; the three references are set
    // together because they name one object.
    if (!anim_script) {
        GameObject* view = GameObject::FindWithTag("AnimAll");
        anim_script = view;
        userAnimScript = view;
        t_animScript = view;
    }
    // The result is dropped: a request that no component takes passes silently, so a mistyped name
    // shows no error here.
    AskByName(anim_script.get(), operation, args);
}

bool PlayerData::Send(const char* operation, RpcTarget target, std::vector<Value> args) {
    if (!ContturnView) ContturnView = gameObject().GetComponent<net::NetworkView>();
    // Outside a room nothing is sent. The senders above ignore the false, so the local half of a
    // chat line or a tip is still drawn.
    if (!ContturnView || !InRoom()) return false;
    return ContturnView->SendRpc(operation, target, std::move(args));
}

}  // namespace tp

/*
 * Carries a gift from the panel to the receiver's seat. The sending half keeps the receiver in
 * P_gift, opens and closes the panel, and passes the gift number to the table's hub. The showing
 * half starts at gift_received, which turns a seat code into a position, looks the number up in
 * the catalogue and branches on its effect. Objects, flags and particle effects end in StrtOffT,
 * which gives the position a single clean-up timer; starting a new one stops the old. Most helpers
 * accept a null object, so a scene that lacks a reference shows less instead of failing.
 */
#include "online/GiftScript.h"

#include "online/GiftCatalogue.h"
#include "online/PlayerData.h"
#include "platform/art/ArtIds.h"
#include "platform/engine/Image.h"
#include "platform/net/Client.h"
#include "profile/SoundSwitch.h"
#include "profile/omni.h"

namespace tp {

using engine::GameObject;
using engine::PlayerRef;
using engine::Sequence;
using engine::Value;
using engine::Wait;

namespace {

void SetActive(GameObject* obj, bool on) {
    if (obj != nullptr) obj->SetActive(on);
}

// Turns off the direct children and leaves the object itself as it was, so an anchor can be
// emptied and used again at once.
void ChildrenOff(GameObject* obj) {
    if (obj == nullptr) return;
    for (GameObject* c : obj->children()) c->SetActive(false);
}

// A position outside 0 to 4 gives nullptr, the same answer as an unset slot, so callers need a
// single null check.
GameObject* At(const GiftScript::SeatList& list, int p) {
    return p >= 0 && p < GiftScript::kPositions ? list[static_cast<size_t>(p)] : nullptr;
}

}  // namespace

void GiftScript::BindOperations(engine::OpTable<GiftScript>& ops) {
    ops.Bind("giftPlayer", &GiftScript::giftPlayer);
    ops.Bind("SendGift", &GiftScript::SendGift);
    ops.Bind("OnGift", &GiftScript::OnGift);
    ops.Bind("OffGift", &GiftScript::OffGift);
    ops.Bind("GiftSendNow", &GiftScript::GiftSendNow);
    ops.Bind("gift_received", &GiftScript::gift_received);
    ops.Bind("OffPlgifts", &GiftScript::OffPlgifts);
    ops.Bind("OffAllChild", &GiftScript::OffAllChild);
    ops.Bind("BlockOther", &GiftScript::BlockOther);
    ops.Bind("Private_Chat", &GiftScript::Private_Chat);
}

// The 3D table's anchors are not in every scene; without them the table is the 2D one.
bool GiftScript::Is3D() const {
    // The first 3D anchor stands for the whole list: when it is unset, all positions use the 2D
    // lists.
    return omni::View3D == 1 && ParticlePosi3d[0] != nullptr;
}

GameObject* GiftScript::Anchor(int p) const {
    return At(Is3D() ? ParticlePosi3d : ParticlePosi, p);
}

GameObject* GiftScript::Hub() const {
    return data_p != nullptr ? data_p : GameObject::FindWithTag("turn");
}

// ---- the panel -------------------------------------------------------------------------

void GiftScript::giftPlayer(PlayerRef player) {
    P_gift = player;
}

void GiftScript::SendGift() {
    OnGift();
}

void GiftScript::OnGift() {
    SetActive(offPopMsg, false);
    gameObject().SendMessage("ShowBalance");
    // A close may still be waiting from OffGift. Reopened within those 0.8 seconds, the panel
    // would be hidden again by the old sequence.
    StopSequence(panelClose_);
    SetActive(GiftObj, true);
    const bool in3d = Is3D();
    // In 3D the comparison is true for index 4 alone; in 2D it is true for 0 to 3.
    for (size_t i = 0; i < Off2D_Gift.size(); ++i) SetActive(Off2D_Gift[i], (i == 4) == in3d);
    if (giftAnim != nullptr) giftAnim->SetInteger("giftAnim", 1);
}

void GiftScript::OffGift() {
    if (giftAnim != nullptr) giftAnim->SetInteger("giftAnim", 0);
    StopSequence(panelClose_);
    // The panel stays active while it waits, so the closing animation set above can be seen before
    // HidePanelLater hides it.
    panelClose_ = StartSequence(HidePanelLater());
}

Sequence GiftScript::HidePanelLater() {
    co_await Wait(kPanelCloseSeconds);
    SetActive(GiftObj, false);
}

void GiftScript::GiftSendNow(int giftValue) {
    // The panel closes even when no hub is found and nothing can be sent.
    OffGift();
    GameObject* hub = Hub();
    if (hub == nullptr) return;
    const Value args[] = {P_gift, giftValue};
    hub->Invoke("ChkGiftS", args);
}

void GiftScript::BlockOther() {
    if (GameObject* hub = Hub()) {
        hub->SendMessage("ChkPBlock", P_gift);
        hub->SendMessage("ClosePopUp");
    }
}

void GiftScript::Private_Chat() {
    if (ChatObj != nullptr) ChatObj->SendMessage("PrivateChat", P_gift);
    if (GameObject* hub = Hub()) hub->SendMessage("ClosePopUp");
}

bool GiftScript::ReceiverSeated() const {
    if (P_gift.IsNone()) return false;
    auto* client = net::Client::CurrentOrNull();
    if (client == nullptr) return false;
    // The user himself needs no look at the room or the seats.
    if (P_gift.actorId == client->LocalActorId()) return true;
    bool inRoom = false;
    for (const auto& p : client->PlayerList()) inRoom = inRoom || p.actorId == P_gift.actorId;
    GameObject* hub = Hub();
    auto* data = hub != nullptr ? hub->GetComponent<PlayerData>() : nullptr;
    // Both must hold: the player is still in the room's list and the table's data still knows him.
    // A missing hub or data component counts as not seated.
    return inRoom && data != nullptr && data->ChkAleadyExits(P_gift);
}

// ---- the effects -----------------------------------------------------------------------

bool GiftScript::SeatShowing(int p) const {
    if (Is3D()) return Anchor(p) != nullptr;
    // In 2D the parent of OtherObjChk[p] is the seat. activeInHierarchy also turns false when
    // something above the seat is hidden.
    GameObject* chk = At(OtherObjChk, p);
    GameObject* seat = chk != nullptr ? chk->parent() : nullptr;
    return seat != nullptr && seat->activeInHierarchy();
}

void GiftScript::gift_received(PlayerRef /*sender_p*/, PlayerRef /*send_to*/, int giftVal,
                               int posiG) {
    // Seat codes 0 to 3 become positions 1 to 4, so code 2 is position 3; the user's code 10
    // becomes position 0.
    if (posiG >= 0 && posiG <= 3)
        position = posiG + 1;
    else if (posiG == kUserCode)
        position = 0;
    const Gift* gift = FindGift(giftVal);
    if (gift == nullptr) return;
    const int p = position;
    if (!SeatShowing(p)) return;
    switch (gift->effect) {
        case GiftEffect::Particle:
            ParticleEffect(gift->detail, p);
            break;
        case GiftEffect::Phat: {
            OffOther(p);
            GameObject* obj = nullptr;
            if (Is3D()) {
                ChildrenOff(Anchor(p));
                if (GameObject* a = Anchor(p)) obj = a->child(8);
            } else {
                // In 2D OffOther reaches the children of OtherObjChk, not those of the anchor, so
                // a running particle effect is turned off here.
                ChildrenOff(Anchor(p));
                obj = At(Phat, p);
            }
            if (obj == nullptr) break;
            obj->SetActive(true);
            obj->SendMessage("PhatOn");
            break;
        }
        case GiftEffect::Gun:
            if (Is3D()) break;
            OffOther(p);
            ChildrenOff(Anchor(p));
            if (GameObject* gun = At(Guns, p)) {
                gun->SetActive(true);
                // This must follow the clearing above: disabling the gun's component marks its
                // shots as used up, and ResetVal sets them back to 0. No timer is started, as the
                // gun hides itself after its last shot.
                gun->SendMessage("ResetVal");
            }
            break;
        case GiftEffect::Object:
        case GiftEffect::Flag:
            ShowObject(giftVal, p);
            break;
    }
}

// The number must be in the catalogue, because the entry is used without a null check;
// gift_received has already looked it up.
void GiftScript::ShowObject(int giftVal, int p) {
    const Gift* gift = FindGift(giftVal);
    OffOther(p);
    GameObject* obj = nullptr;
    if (Is3D()) {
        // A gift with anchorChild -1 leaves obj null in 3D, so it shows nothing, plays no sound
        // and starts no timer.
        if (GameObject* a = Anchor(p); a != nullptr && gift->anchorChild >= 0)
            obj = a->child(static_cast<size_t>(gift->anchorChild));
    } else if (gift->effect == GiftEffect::Flag) {
        obj = At(FlagsObj, p);
        if (auto* img = obj != nullptr ? obj->GetComponent<engine::Image>() : nullptr)
            img->sprite = engine::Sprite{art::Flag(gift->detail)};
    } else {
        obj = At(giftVal == 2 ? Clap : giftVal == 3 ? Donkey : Heart, p);
    }
    if (obj == nullptr) return;
    obj->SetActive(true);
    if (gift->sound != nullptr) PlayEffect(audio, engine::AudioClip{gift->sound}, gift->volume);
    StrtOffT(p, obj);
}

// Every particle effect ends with its position's timer, the 2D ones too: an emitter left on a
// seat would outlive the gift.
void GiftScript::ParticleEffect(int k, int p) {
    OffOther(p);
    GameObject* anchor = Anchor(p);
    if (anchor == nullptr) return;
    ChildrenOff(anchor);
    anchor->SetActive(true);
    GameObject* effect = anchor->child(static_cast<size_t>(k));
    // A 3D anchor without child k shows its child 1 instead; in 2D a missing child shows nothing.
    if (effect == nullptr && Is3D()) effect = anchor->child(1);
    if (effect == nullptr) return;
    effect->SetActive(true);
    StrtOffT(p, effect);
}

void GiftScript::OffOther(int p) {
    if (p < 0 || p >= kPositions) return;
    // The old timer holds a pointer to the object it will hide. Left running, a heart sent at
    // second 0 would hide a second heart sent at second 10 after 5 seconds instead of 15.
    StopSequence(timers_[static_cast<size_t>(p)]);
    timerOn_[static_cast<size_t>(p)] = false;
    ChildrenOff(Is3D() ? Anchor(p) : At(OtherObjChk, p));
}

void GiftScript::StrtOffT(int p, GameObject* obj) {
    if (p < 0 || p >= kPositions) return;
    const auto i = static_cast<size_t>(p);
    StopSequence(timers_[i]);
    timerOn_[i] = true;
    timers_[i] = StartSequence(HideLater(p, obj));
}

Sequence GiftScript::HideLater(int p, GameObject* obj) {
    co_await Wait(kCleanUpSeconds);
    timerOn_[static_cast<size_t>(p)] = false;
    SetActive(obj, false);
}

// Reads the flags kept beside the handles: StrtOffT sets one, and HideLater, OffOther and OffSeat
// clear it.
bool GiftScript::TimerRunning(int p) const {
    return p >= 0 && p < kPositions && timerOn_[static_cast<size_t>(p)];
}

// Clears a position for good, with no new gift to follow: the timer, the seat objects, the
// particle effects and the flag picture.
void GiftScript::OffSeat(int p) {
    if (p < 0 || p >= kPositions) return;
    StopSequence(timers_[static_cast<size_t>(p)]);
    timerOn_[static_cast<size_t>(p)] = false;
    if (Is3D()) {
        // In 3D the effects are all children of the one anchor, so nothing else needs clearing.
        ChildrenOff(Anchor(p));
        return;
    }
    ChildrenOff(At(OtherObjChk, p));
    ChildrenOff(Anchor(p));
    SetActive(At(FlagsObj, p), false);
}

void GiftScript::OffPlgifts(int posi_p) {
    // Uses the same codes as gift_received, so 3 clears position 4 and 10 clears position 0. Other
    // values clear nothing.
    if (posi_p == kUserCode)
        OffSeat(0);
    else if (posi_p >= 0 && posi_p <= 3)
        OffSeat(posi_p + 1);
}

void GiftScript::OffAllChild() {
    for (int p = 0; p < kPositions; ++p) OffSeat(p);
}

}  // namespace tp

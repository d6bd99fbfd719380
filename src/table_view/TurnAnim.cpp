/*
 * Drives the table's rings, pop-ups, marks and panels through fill amounts, Animator integers and
 * active flags. One ring runs at a time: StartRing puts it in circularSilder, Update steps it
 * while oneTime is set, and OffTurnAnim stops it. OtherTurnAnim has to come before animOtherCash,
 * because the seat it notes in tempPosi decides whose pop-up shows the stake. The menu and the
 * user's pop-up are hidden in two steps, the Animator parameter and then a timed sequence that
 * deactivates the object; showing them again cancels that sequence.
 */
#include "table_view/TurnAnim.h"

#include "platform/art/ArtIds.h"
#include "platform/engine/Image.h"
#include "platform/engine/Input.h"
#include "platform/engine/MenuPanel.h"
#include "platform/engine/Time.h"
#include "profile/AmountText.h"
#include "profile/omni.h"
#include "table_view/ViewHelpers.h"

namespace tp {

using engine::Animator;
using engine::GameObject;
using engine::Sequence;
using engine::Wait;
using view::Active;
using view::SetActive;

namespace {

// Accepts a missing Animator, so callers pass scene references without checking them.
void SetParam(Animator* anim, const char* param, int value) {
    if (anim != nullptr) anim->SetInteger(param, value);
}

// A stake pop-up's amount, and a stack as tall as the stake is against the boot.
void ShowStake(engine::Text* label, GameObject* chip, float amount, float boot) {
    if (label != nullptr) label->text = PlainNumberText(amount);
    if (auto* image = chip != nullptr ? chip->GetComponent<engine::Image>() : nullptr)
        image->sprite = engine::Sprite{art::SeatStackFor(amount, boot)};
}

Animator* FirstChildAnim(GameObject* obj) {
    if (obj == nullptr || obj->child(0) == nullptr) return nullptr;
    return obj->child(0)->GetComponent<Animator>();
}

}  // namespace

void TurnAnim::BindOperations(engine::OpTable<TurnAnim>& ops) {
    ops.Bind("userTurnAnim", &TurnAnim::userTurnAnim);
    ops.Bind("OtherTurnAnim", &TurnAnim::OtherTurnAnim);
    ops.Bind("OffTurnAnim", &TurnAnim::OffTurnAnim);
    ops.Bind("UserChaalAnim", &TurnAnim::UserChaalAnim);
    ops.Bind("UserAnim", &TurnAnim::UserAnim);
    ops.Bind("animOtherCash", &TurnAnim::animOtherCash);
    ops.Bind("PackAnim", &TurnAnim::PackAnim);
    ops.Bind("PackUAnim", &TurnAnim::PackUAnim);
    ops.Bind("OffPackAnim", &TurnAnim::OffPackAnim);
    ops.Bind("resetFun", &TurnAnim::resetFun);
    ops.Bind("leaveOffPlayer", &TurnAnim::leaveOffPlayer);
    ops.Bind("ResetOnLeft", &TurnAnim::ResetOnLeft);
    ops.Bind("LeaveRoomBtn", &TurnAnim::LeaveRoomBtn);
    ops.Bind("SwitchRoomBtn", &TurnAnim::SwitchRoomBtn);
    ops.Bind("StandUpBtn", &TurnAnim::StandUpBtn);
    ops.Bind("HelpBtn", &TurnAnim::HelpBtn);
    ops.Bind("HelpbtnBacnk", &TurnAnim::HelpbtnBacnk);
    ops.Bind("BackBtnPress", &TurnAnim::BackBtnPress);
    ops.Bind("BackBtnMenuOn", &TurnAnim::BackBtnMenuOn);
    ops.Bind("BackBtnMenuOff", &TurnAnim::BackBtnMenuOff);
    ops.Bind("InviteFrndImg", &TurnAnim::InviteFrndImg);
    ops.Bind("FbAnim", &TurnAnim::FbAnim);
    ops.Bind("NotFbAnim", &TurnAnim::NotFbAnim);
    ops.Bind("FbOff", &TurnAnim::FbOff);
    ops.Bind("FbNotOff", &TurnAnim::FbNotOff);
    ops.Bind("OffGamePlayObj", &TurnAnim::OffGamePlayObj);
    ops.Bind("OnLeaveCallAds", &TurnAnim::OnLeaveCallAds);
}

void TurnAnim::Start() {
    if (User_circularSilder != nullptr) User_circularSilder->fillAmount = 0.0f;
    for (engine::Image* ring : Other_circularSilder)
        if (ring != nullptr) ring->fillAmount = 0.0f;
    userClock.Stop();
    SetParam(LoginFb, "FrndAnim", 0);
    SetParam(NotLoginFb, "FrndAnim", 0);
    SetParam(NotLoginFb, "NotFbA", 0);
}

void TurnAnim::Update() {
    if (oneTime && circularSilder != nullptr) {
        const bool ranDown = turn_ring::Step(*circularSilder, engine::Time::deltaTime(), time_);
        if (circularSilder == User_circularSilder)
            userClock.Follow(circularSilder->fillAmount, time_);
        // Running out only empties the ring and stops the clock; no move is made for the player
        // here. With oneTime cleared, the ring is not stepped again until the next StartRing.
        if (ranDown) OffTurnAnim();
    }
    if (omni::pun_roomjoined) {
        // While a room is joined, InRoomRound picks the button's face every frame, overriding what
        // StandUpBtn or ResetOnLeft set.
        SetActive(StandUpBtnObj, omni::InRoomRound);
        SetActive(StandUpBtnObjOff, !omni::InRoomRound);
    }
    if (engine::Input::GetKeyDown(engine::Key::Escape) && Active(GamePlayObj) && InRoom())
        BackBtnPress();
}

bool TurnAnim::InRoom() const {
    return omni::pun_roomjoined;
}

// ---- Ring ------------------------------------------------------------------------------

void TurnAnim::StartRing(engine::Image* ring) {
    // The old ring is emptied before the pointer moves on. Update steps only the current ring, so
    // the previous player's would otherwise stay partly filled.
    if (circularSilder != nullptr) circularSilder->fillAmount = 0.0f;
    circularSilder = ring;
    userClock.Stop();
    // A ring missing from the scene still ends the previous turn: the old ring is empty, the clock
    // is stopped and nothing is stepped.
    if (circularSilder == nullptr) {
        oneTime = false;
        return;
    }
    turn_ring::Fill(*circularSilder);
    // The clock was stopped above and starts again only for the user's own ring, 2D or 3D, with
    // the turn's length (11.5 unless time_ is changed). Another player's turn leaves it stopped.
    if (circularSilder == User_circularSilder ||
        (circularSilder != nullptr && circularSilder == User_3dcircularSilder))
        userClock.Start(time_);
    oneTime = true;
}

bool TurnAnim::Is3D() const {
    // Without the second ring the table counts as 2D even when View3D is 1, so the 2D rings,
    // pop-ups and pack marks stay in use.
    return omni::View3D == 1 && Other_3dcircularSilder != nullptr;
}

void TurnAnim::userTurnAnim() {
    if (Is3D()) {
        if (User_3dcircularSilder != nullptr) User_3dcircularSilder->fillAmount = 0.0f;
        StartRing(User_3dcircularSilder);
        return;
    }
    StartRing(User_circularSilder);
}

void TurnAnim::OtherTurnAnim(int posi) {
    if (posi < 0 || posi > 3) return;
    // The seat is noted in 3D too: the table's chips follow the turn player's stakes.
    tempPosi = posi;
    // In 3D the four seats share one ring. When the turn passes from seat 1 to seat 2, StartRing
    // gets the same image twice, empties it and fills it afresh.
    StartRing(Is3D() ? Other_3dcircularSilder : Other_circularSilder[static_cast<size_t>(posi)]);
}

void TurnAnim::OffTurnAnim() {
    oneTime = false;
    userClock.Stop();
    // Neither circularSilder nor tempPosi is cleared, so a stake arriving after the ring has
    // stopped still finds its seat.
    if (circularSilder != nullptr) circularSilder->fillAmount = 0.0f;
}

// ---- Stake pop-ups ---------------------------------------------------------------------

void TurnAnim::UserChaalAnim(float cashChaal) {
    // A stake ends the user's turn, in 3D as well, where the pop-up itself is skipped. The boot
    // goes straight to UserAnim and leaves the ring alone.
    OffTurnAnim();
    UserAnim(cashChaal);
}

void TurnAnim::UserAnim(float CashAmt) {
    // The 3D table shows no stake pop-ups.
    if (Is3D()) return;
    ShowStake(UserChaalCash, UserChaallObj, CashAmt, bootAmt);
    // Made active before "chaal" is set, since an Animator forgets its state while hidden.
    SetActive(UserChaallObj, true);
    if (UserChaallObj != nullptr) UserChaallObj->SendMessage("ResetUser");
    SetParam(userChaalanim, "chaal", 1);
    // The 1.2 s count from the latest stake: with stakes at 0 s and 1.0 s the pop-up hides at 2.2
    // s. Left running, the first wait would cut the second stake short at 1.2 s.
    StopSequence(userChaalHide_);
    userChaalHide_ = StartSequence(UserChaalHide());
}

Sequence TurnAnim::UserChaalHide() {
    co_await Wait(1.2f);
    SetParam(userChaalanim, "chaal", 0);
    SetActive(UserChaallObj, false);
}

void TurnAnim::animOtherCash(float otherCash) {
    // tempPosi starts at -1, so a stake that comes before any OtherTurnAnim shows nothing.
    if (Is3D() || tempPosi < 0 || tempPosi > 3) return;
    OffTurnAnim();
    const auto i = static_cast<size_t>(tempPosi);
    ShowStake(otherChaalCash[i], otherChaalObj[i], otherCash, bootAmt);
    // A pop-up hidden by a reset must come back for the next stake.
    SetActive(otherChaalObj[i], true);
    // Unlike the user's pop-up, this one has no timed hide; it stays until leaveOffPlayer,
    // resetFun or ResetOnLeft takes it down.
    SetParam(otherChaalanim[i], "chaal", 1);
}

void TurnAnim::StartChaalAnim(const std::vector<int>& ArrP, bool Uanim) {
    // Kept in the member because later stakes are measured against it when ShowStake picks their
    // stack; it is 0 until set. A private table (mode 10) has its own boot amount.
    bootAmt = omni::private_GameMode == 10 ? omni::p_BootAmount : omni::BootAmount;
    for (int s : ArrP) {
        if (s < 0 || s > 3) continue;
        const auto i = static_cast<size_t>(s);
        ShowStake(otherChaalCash[i], otherChaalObj[i], bootAmt, bootAmt);
        SetActive(otherChaalObj[i], true);
        SetParam(otherChaalanim[i], "chaal", 1);
    }
    if (Uanim) UserAnim(bootAmt);
}

// ---- Pack marks ------------------------------------------------------------------------

void TurnAnim::PackAnim(int packPosi) {
    // Comes before the range check, so even a position outside 0 to 3 ends the running turn.
    OffTurnAnim();
    if (packPosi < 0 || packPosi > 3) return;
    if (Is3D()) {
        gameObject().SendMessage("PackTexture", packPosi);
        return;
    }
    SetParam(otherPackanim[static_cast<size_t>(packPosi)], "packA", 1);
}

void TurnAnim::PackUAnim() {
    OffTurnAnim();
    if (Is3D()) {
        gameObject().SendMessage("U_PackTexture");
        return;
    }
    SetParam(UanimPack, "packA", 1);
}

void TurnAnim::OffPackAnim() {
    if (Is3D()) gameObject().SendMessage("UnPacked");
    // The 2D marks are cleared in 3D too, so none set before a change of view is left behind.
    for (Animator* a : otherPackanim) SetParam(a, "packA", 0);
    SetParam(UanimPack, "packA", 0);
}

// Clears the marks, the ring and the four seats' pop-ups. The user's pop-up is not touched and
// goes down by its own timer.
void TurnAnim::resetFun() {
    OffPackAnim();
    OffTurnAnim();
    for (size_t i = 0; i < 4; ++i) {
        if (otherChaalCash[i] != nullptr) otherChaalCash[i]->text.clear();
        SetActive(otherChaalObj[i], false);
    }
}

void TurnAnim::leaveOffPlayer(int index) {
    if (index < 0 || index > 3) return;
    const auto i = static_cast<size_t>(index);
    SetActive(otherChaalObj[i], false);
    if (Other_circularSilder[i] != nullptr) {
        Other_circularSilder[i]->fillAmount = 0.0f;
        // Stepping stops only if the leaving seat owns the running ring. If seat 2 leaves during
        // seat 0's turn on the 2D table, seat 2's ring is emptied and seat 0's runs on.
        if (circularSilder == Other_circularSilder[i]) oneTime = false;
    }
    if (Other_3dcircularSilder != nullptr) Other_3dcircularSilder->fillAmount = 0.0f;
}

void TurnAnim::ResetOnLeft() {
    for (size_t i = 0; i < 4; ++i) {
        SetParam(otherPackanim[i], "packA", 0);
        // The parameter goes back to 0 while the pop-up is still active; hiding follows.
        SetParam(otherChaalanim[i], "chaal", 0);
        SetActive(otherChaalObj[i], false);
    }
    SetParam(UanimPack, "packA", 0);
    SetParam(userChaalanim, "chaal", 0);
    if (Is3D()) gameObject().SendMessage("UnPacked");
    OffTurnAnim();
    SetParam(LoginFb, "FrndAnim", 0);
    SetParam(NotLoginFb, "FrndAnim", 0);
    // These counters make FbAnim and NotFbAnim toggles. Left at 1, the next call would close a
    // panel instead of opening it.
    FbAnimNum = 0;
    NoFbAnimNum = 0;
    BackBtnMenuOff();
    SetActive(StandUpBtnObj, true);
    SetActive(StandUpBtnObjOff, false);
    HelpbtnBacnk();
}

// ---- Table menu ------------------------------------------------------------------------

void TurnAnim::BackBtnMenuOn() {
    if (InRoom()) {
        // A hide still waiting from a close less than 0.25 s ago would shut the menu just
        // reopened.
        StopSequence(menuHide_);
        SetActive(MenuBbtnObj, true);
        SetParam(FirstChildAnim(MenuBbtnObj), "MenuAnim", 1);
        return;
    }
    // Outside a room there is no menu to open: the loading cover goes up and "InRoomNetOff" is
    // sent instead.
    SetActive(GameLodingObj, true);
    if (netMange_ScriptObj != nullptr) netMange_ScriptObj->SendMessage("InRoomNetOff");
    BackBtnMenuOff();
}

void TurnAnim::BackBtnMenuOff() {
    // A closed menu returns at once, so the other buttons and the resets can call this without
    // checking. While the menu is still closing, a repeated call restarts the 0.25 s wait.
    if (!Active(MenuBbtnObj)) return;
    SetParam(FirstChildAnim(MenuBbtnObj), "MenuAnim", 0);
    StopSequence(menuHide_);
    menuHide_ = StartSequence(MenuHide());
}

Sequence TurnAnim::MenuHide() {
    co_await Wait(0.25f);
    SetActive(MenuBbtnObj, false);
}

void TurnAnim::LeaveRoomBtn() {
    SetActive(GameLodingObj, true);
    for (GameObject* p : OffParticleAll) SetActive(p, false);
    // The same message serves both buttons: false here for leaving, true in SwitchRoomBtn for
    // moving to another table.
    if (netMange_ScriptObj != nullptr) netMange_ScriptObj->SendMessage("change_room", false);
    BackBtnMenuOff();
}

void TurnAnim::SwitchRoomBtn() {
    if (omni::private_GameMode == 10) return;  // a private table has nowhere to switch to
    if (netMange_ScriptObj != nullptr) netMange_ScriptObj->SendMessage("change_room", true);
    SetActive(LodingObj, true);
    for (GameObject* p : OffParticleAll) SetActive(p, false);
    BackBtnMenuOff();
}

void TurnAnim::StandUpBtn() {
    BackBtnMenuOff();
    gameObject().SendMessage("standupCall");
    SetActive(StandUpBtnObj, false);
    SetActive(StandUpBtnObjOff, true);
}

void TurnAnim::HelpBtn() {
    BackBtnMenuOff();
    // The help opens on the page of this table's game (the Muflis page at a Muflis table).
    if (HelpObj != nullptr) HelpObj->SendMessage("OpenHelpForMode", omni::Game_Mode);
}

void TurnAnim::HelpbtnBacnk() {
    if (HelpObj != nullptr) HelpObj->SendMessage("CloseHelp");
}

// ---- Back key --------------------------------------------------------------------------

// The invitation popup comes with the push part, after the table is built: its first child
// is the panel that shows and hides.
GameObject* TurnAnim::Invitation() const {
    if (PopUp != nullptr) return PopUp;
    // The panel found is not stored in PopUp, so the search is repeated on each call and picks up
    // a popup made later.
    GameObject* popup = GameObject::FindWithTag("inv");
    return popup != nullptr ? popup->child(0) : nullptr;
}

bool TurnAnim::CloseTopPanel() {
    // The panel in front closes first (a gift panel over the player card, a card over the
    // chat), one per press.
    GameObject* chatOpen = ChatChkObj != nullptr ? ChatChkObj->child(0) : nullptr;
    GameObject* popUp = Invitation();
    // The order of the entries is the priority: with help and chat both open, the first press
    // closes help and the second the chat. Every open flag is worked out before a closer runs, so
    // closing one panel cannot change the choice within the same press.
    return engine::CloseTopmost({
        {BackFb, Active(BackFb), [this] { FbOff(); }},
        {NotLoginFb != nullptr ? &NotLoginFb->gameObject() : nullptr, offFbnoti,
         [this] { FbNotOff(); }},
        {infoG, IsShowing(infoG), [this] { HidePanel(infoG); }},
        {HelpObj, IsShowing(HelpObj), [this] { HelpbtnBacnk(); }},
        {StoreObj, IsShowing(StoreObj), [this] { HidePanel(StoreObj); }},
        {popUp, IsShowing(popUp), [popUp] { HidePanel(popUp); }},
        {SettingObj, IsShowing(SettingObj), [this] { HidePanel(SettingObj); }},
        {chatOpen, Active(chatOpen),
         [this] {
             // chatOpen is taken from ChatChkObj, so an open chat means that object is set.
             // Closing through "OffChat" instead of hiding child 0 also lets the chat's timed step
             // clear its private address.
             if (GameObject* control = ChatChkObj->child(1)) control->SendMessage("OffChat");
         }},
        {GiftObj, IsShowing(GiftObj),
         [this] {
             if (GiftAnimObj != nullptr) GiftAnimObj->SendMessage("CancleBtn");
         }},
    });
}

void TurnAnim::BackBtnPress() {
    if (CloseTopPanel()) return;
    // While the ErrorCashObj panel shows, the key neither closes it nor opens the menu behind it.
    if (IsShowing(ErrorCashObj) || !Active(GamePlayObj)) return;
    if (Active(MenuBbtnObj))
        BackBtnMenuOff();
    else
        BackBtnMenuOn();
}

void TurnAnim::OffGamePlayObj() {
    BackBtnMenuOff();
    // Closes at most one panel, the frontmost; others that are open stay.
    CloseTopPanel();
}

// ---- Friend and log-in panels ----------------------------------------------------------

void TurnAnim::InviteFrndImg() {
    // A guest gets the log-in panel even if fb_login is set.
    if (omni::fb_login && !omni::playAsGuest)
        FbAnim();
    else
        NotFbAnim();
}

void TurnAnim::FbAnim() {
    if (FbAnimNum == 1) {
        FbOff();
        return;
    }
    SetActive(BackFb, true);
    if (LoginFb != nullptr) ShowPanel(&LoginFb->gameObject());
    SetParam(LoginFb, "FrndAnim", 1);
    FbAnimNum = 1;
}

void TurnAnim::NotFbAnim() {
    if (NoFbAnimNum == 1) {
        FbNotOff();
        return;
    }
    // CloseTopPanel goes by this flag, not by the panel's active state, to tell that the log-in
    // panel is open.
    offFbnoti = true;
    if (NotLoginFb != nullptr) ShowPanel(&NotLoginFb->gameObject());
    SetParam(NotLoginFb, "FrndAnim", 1);
    NoFbAnimNum = 1;
}

void TurnAnim::FbOff() {
    SetParam(LoginFb, "FrndAnim", 0);
    if (LoginFb != nullptr) HidePanel(&LoginFb->gameObject());
    FbAnimNum = 0;
    // BackFb is what the back key checks for the friend panel, so it goes off together with the
    // counter.
    SetActive(BackFb, false);
}

void TurnAnim::FbNotOff() {
    offFbnoti = false;
    SetParam(NotLoginFb, "FrndAnim", 0);
    if (NotLoginFb != nullptr) HidePanel(&NotLoginFb->gameObject());
    NoFbAnimNum = 0;
}

void TurnAnim::OnLeaveCallAds() {
    // Only raises a flag; no ad is shown from here.
    omni::isLeaveCall = true;
}

}  // namespace tp

/*
 * Turns messages that arrive by name into changes of the user's screen objects, and his presses
 * into operations sent by name to the seat object. A turn runs from OnContObj through WaitToturn,
 * which plays a pre-selected tick or shows the buttons; the action then goes out through SeatDo,
 * and after a button press ReopenTicks brings the ticks back. Stakes and limits are asked of the
 * seat's Player, while the flags isTurn, is_see and ispackChk are kept here and gate what may be
 * pressed or shown. RestFunc clears the turn and the labels, DefaulCard the cards and their flags,
 * so a fresh round relies on both.
 */
#include "table_view/UserAnim.h"

#include "cards/CardNotation.h"
#include "cards/CardsTexture.h"
#include "levels/StakeRule.h"
#include "online/NetworkManeger.h"
#include "online/Player.h"
#include "online/TableStakes.h"
#include "platform/art/ArtIds.h"
#include "platform/engine/Animator.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Vibration.h"
#include "profile/AmountText.h"
#include "profile/ProfileKeys.h"
#include "profile/SoundSwitch.h"
#include "profile/omni.h"
#include "table_view/MoveSmooth.h"
#include "table_view/TurnAnim.h"
#include "table_view/ViewHelpers.h"

namespace tp {

using engine::GameObject;
using engine::Sequence;
using engine::Wait;
using view::Active;
using view::FirstChildText;
using view::SetActive;

namespace {

// A label the scene lacks is skipped, so callers can write the 2D and the 3D text without testing
// either.
void SetText(engine::Text* t, const std::string& s) {
    if (t != nullptr) t->text = s;
}

// The values index the array of flags in SetTick, so the order here and there must stay the same.
enum Tick { kChaal, kSide, kShow, kPack };

}  // namespace

// The strings are what senders use, so a method can be renamed freely but its string cannot. The
// _Tick actions are not bound: WaitToturn calls them directly.
void UserAnim::BindOperations(engine::OpTable<UserAnim>& ops) {
    ops.Bind("OnUser", &UserAnim::OnUser);
    ops.Bind("OffUser", &UserAnim::OffUser);
    ops.Bind("SetCardNum", &UserAnim::SetCardNum);
    ops.Bind("SetHukamCard", &UserAnim::SetHukamCard);
    ops.Bind("OnUserCards", &UserAnim::OnUserCards);
    ops.Bind("DefaulCard", &UserAnim::DefaulCard);
    ops.Bind("showJokercard", &UserAnim::showJokercard);
    ops.Bind("ShowHukamCard", &UserAnim::ShowHukamCard);
    ops.Bind("On_seeBtn", &UserAnim::On_seeBtn);
    ops.Bind("SideShowDialogOn", &UserAnim::SideShowDialogOn);
    ops.Bind("SideShowDialogOff", &UserAnim::SideShowDialogOff);
    ops.Bind("SideShowCallPosi", &UserAnim::SideShowCallPosi);
    ops.Bind("OffIncDec", &UserAnim::OffIncDec);
    ops.Bind("showChkFun", &UserAnim::showChkFun);
    ops.Bind("SideshowOnFun", &UserAnim::SideshowOnFun);
    ops.Bind("SideshowOffFun", &UserAnim::SideshowOffFun);
    ops.Bind("CheckBootAmt", &UserAnim::CheckBootAmt);
    ops.Bind("ChipsText", &UserAnim::ChipsText);
    ops.Bind("OnContObj", &UserAnim::OnContObj);
    ops.Bind("OffBack", &UserAnim::OffBack);
    ops.Bind("RestFunc", &UserAnim::RestFunc);
    ops.Bind("CashAminCall", &UserAnim::CashAminCall);
    ops.Bind("PackCall", &UserAnim::PackCall);
    ops.Bind("myWonParticle", &UserAnim::myWonParticle);
    ops.Bind("Off_particle", &UserAnim::Off_particle);
    ops.Bind("SetScoreFb", &UserAnim::SetScoreFb);
    ops.Bind("SendMsgU", &UserAnim::SendMsgU);
    ops.Bind("SeeFunc", &UserAnim::SeeFunc);
    ops.Bind("ChaalFunc", &UserAnim::ChaalFunc);
    ops.Bind("PackFunc", &UserAnim::PackFunc);
    ops.Bind("SideShowFun", &UserAnim::SideShowFun);
    ops.Bind("ShowFun", &UserAnim::ShowFun);
    ops.Bind("PlusFun", &UserAnim::PlusFun);
    ops.Bind("MinusFun", &UserAnim::MinusFun);
    ops.Bind("YesFun", &UserAnim::YesFun);
    ops.Bind("NoFun", &UserAnim::NoFun);
    ops.Bind("GiveTip", &UserAnim::GiveTip);
    ops.Bind("Click_challTick", &UserAnim::Click_challTick);
    ops.Bind("Click_SideTick", &UserAnim::Click_SideTick);
    ops.Bind("Click_ShowTick", &UserAnim::Click_ShowTick);
    ops.Bind("Click_PackTick", &UserAnim::Click_PackTick);
}

// References already set are kept and just the null ones are looked up. The connection object is
// sought by tag first, then by name; if neither finds it, netMangeScript stays null and NetOk lets
// actions through.
void UserAnim::OnEnable() {
    if (turnAminScript == nullptr) turnAminScript = gameObject().GetComponent<TurnAnim>();
    if (cardTexScript == nullptr) cardTexScript = gameObject().GetComponent<CardsTexture>();
    if (audio == nullptr) audio = gameObject().GetComponent<engine::AudioSource>();
    if (netMangeScript == nullptr) {
        GameObject* net = GameObject::FindWithTag("Nmange");
        if (net == nullptr) net = GameObject::Find("maneger");
        if (net != nullptr) netMangeScript = net->GetComponent<NetworkManeger>();
    }
}

// The ticks first open after three seconds. The handle is kept so that OffBack or ReopenTicks can
// cancel the wait.
void UserAnim::Start() {
    WaitTick = StartSequence(WaitTickFun(3.0f));
}

// ---- The seat --------------------------------------------------------------------------

void UserAnim::getPlayerObj(GameObject* seat) {
    playerObj = seat;
}

// The user's own seat object: given by the seat, else the seat (tag "p2") that is the user's.
GameObject* UserAnim::SeatObj() {
    // The stored seat wins; the search by tag runs when there is none, and its hit is stored for
    // the next call. Null means the user has no seat yet, which callers must expect.
    if (GameObject* obj = playerObj.get()) return obj;
    for (GameObject* obj : GameObject::FindGameObjectsWithTag(kSeatTag)) {
        auto* p = obj->GetComponent<Player>();
        if (p != nullptr && p->IsMine()) {
            playerObj = obj;
            return obj;
        }
    }
    return nullptr;
}

Player* UserAnim::Seat() {
    GameObject* obj = SeatObj();
    return obj != nullptr ? obj->GetComponent<Player>() : nullptr;
}

// The seat's actions go by name, as the seat binds them.
void UserAnim::SeatDo(const char* operation) {
    if (GameObject* obj = SeatObj()) obj->SendMessage(operation);
}

// What the Blind/Chaal button takes now (the seat knows the stake, the see and the pot limit).
float UserAnim::SeatBet() {
    // Without a seat the plain table boot stands in, so the label still has an amount to show.
    Player* p = Seat();
    return p != nullptr ? p->BetNow() : TableBoot();
}

bool UserAnim::SeatCanDouble() {
    Player* p = Seat();
    return p != nullptr ? p->CanDoubleNow() : stakes::CanDouble(TableBoot(), TableMaxStake());
}

void UserAnim::ScaleSeatStake(float factor) {
    // Changes the base stake in the seat, not the bet itself; callers read SeatBet afterwards to
    // get the new amount.
    if (Player* p = Seat()) p->bootAmt *= factor;
}

// What the user's last bet took: the stake pop-up shows it.
float UserAnim::SeatLastBet() {
    Player* p = Seat();
    return p != nullptr ? p->lastBet : TableBoot();
}

float UserAnim::Balance() const {
    // Read afresh on each call, from the guest's own key or the account's, so the two balances
    // never mix.
    return engine::PlayerPrefs::GetFloat(omni::playAsGuest ? keys::kGuestChips : keys::kTchips);
}

bool UserAnim::NetOk() {
    if (netMangeScript == nullptr) return true;  // no connection object: nothing to check against
    // The dull overlay covers the buttons' corner just while the check runs and goes off on either
    // result, before the caller sees the answer.
    SetActive(DullImgObj, true);
    const bool ok = netMangeScript->CheckNet();
    SetActive(DullImgObj, false);
    return ok;
}

void UserAnim::PlaySound(const engine::AudioClip& clip) {
    PlayEffect(audio, clip);
}

void UserAnim::ShowStake(float stake) {
    // The button and the pre-selection tick show the same amount, so both are written together.
    SetText(chaalAmtText, AmountText(stake));
    SetText(chaalAmtObj_tick, AmountText(stake));
}

// ---- The place -------------------------------------------------------------------------

bool UserAnim::Is3D() const {
    return omni::View3D == 1 && user3d != nullptr;
}

void UserAnim::OnUser() {
    // Fills the user's place: figure, frame, picture and name. It can be called again after
    // OffUser, as each object is set for both the 2D and the 3D case.
    SetActive(SwitchOffBtn, OnPrivateTable());
    SetActive(userPosi, true);
    const bool in3d = Is3D();
    if (in3d) {
        SetActive(user3d, true);
        const bool female = omni::Female_Charct == 1;
        SetActive(user3d_F, female);
        SetActive(user3d_M, !female);
        if (female) {
            if (Player* seat = Seat()) seat->SendFemaleCall();
        } else {
            gameObject().SendMessage("ChangeModelTexture", 4);
        }
    } else {
        SetActive(user3d, false);
    }
    if (userPosi != nullptr) SetActive(userPosi->child(2), !in3d);
    SetActive(User3dImg, in3d);
    if (GiftObj != nullptr) GiftObj->SendMessage("OffPlgifts", 10);
    // A Facebook user's picture is requested by message; others get a portrait picked from their
    // name, put on the 3D panel when there is one and otherwise on the 2D image.
    if (omni::fb_login) {
        gameObject().SendMessage("GetUserFbPic", omni::my_fbid);
    } else if (engine::Image* picture = in3d && U3dImg != nullptr ? U3dImg : myImage) {
        picture->sprite = engine::Sprite{art::PortraitBySeed(omni::my_name)};
    }
    const std::string name = omni::fb_login ? omni::my_fb_name : omni::my_name;
    if (Myname != nullptr) Myname->text = name;
    SetText(Myname3d, name);
}

void UserAnim::OffUser() {
    // In 3D the figures go back to male on, female off; OnUser chooses again when the place is
    // next filled.
    SetActive(userPosi, false);
    if (!Is3D()) return;
    SetActive(user3d, false);
    SetActive(user3d_F, false);
    SetActive(User3dImg, false);
    SetActive(user3d_M, true);
}

// ---- Cards -----------------------------------------------------------------------------

void UserAnim::SetCardNum(int c0, int c1, int c2, int s0, int s1, int s2) {
    // Stores the faces without drawing them; OnUserCards puts them on screen. Without the texture
    // script the sprites are left empty.
    const int cards[3] = {c0, c1, c2};
    const int suits[3] = {s0, s1, s2};
    for (size_t i = 0; i < 3; ++i)
        mycard[i] = cardTexScript != nullptr ? cardTexScript->GetCardArr(cards[i], suits[i])
                                             : engine::Sprite{};
}

void UserAnim::SetHukamCard(int c0, int c1, int c2, int s0, int s1, int s2, int hukam) {
    // The card numbers are kept beside the sprites because HukamReveal and ShowHukamCard find the
    // jokers by comparing them with HukamN0. This must therefore run before OnUserCards in mode 5.
    HukamN0 = hukam;
    HukamArrCard = {c0, c1, c2};
    const int suits[3] = {s0, s1, s2};
    for (size_t i = 0; i < 3; ++i)
        myHukamcard[i] = cardTexScript != nullptr
                             ? cardTexScript->GetCardArr(HukamArrCard[i], suits[i])
                             : engine::Sprite{};
    // The 3D label is used if the scene has one, else the 2D label serves both views.
    GameObject* label = Is3D() && HumkamNoImg3d != nullptr ? HumkamNoImg3d : HumkamNoImg;
    SetActive(label, true);
    SetText(FirstChildText(label), tp::HukamLabel(hukam));
}

void UserAnim::OnUserCards() {
    auto show = [this](size_t i, const engine::Sprite& face) {
        if (userCard[i] == nullptr) return;
        userCard[i]->sprite = face;
        userCard[i]->gameObject().SetActive(true);
    };
    // In mode 2 the third card is covered by JokerCard, and its real face waits in
    // ContainJokerCard until showJokercard. Mode 5 draws the Hukam faces, and the other modes draw
    // mycard as it is.
    if (omni::Game_Mode == 2) {
        show(0, mycard[0]);
        show(1, mycard[1]);
        ContainJokerCard = mycard[2];
        show(2, JokerCard);
    } else if (omni::Game_Mode == 5) {
        for (size_t i = 0; i < 3; ++i) show(i, myHukamcard[i]);
        // OnUserCards may run more than once in a round; Ontime lets the reveal start on the first
        // call alone, until DefaulCard clears it.
        if (!Ontime) {
            Ontime = true;
            StartSequence(HukamReveal());
        }
    } else {
        for (size_t i = 0; i < 3; ++i) show(i, mycard[i]);
    }
}

Sequence UserAnim::HukamReveal() {
    // The real faces stay visible for three seconds, then each card whose number equals HukamN0
    // becomes a joker. With numbers 5, 9, 5 and HukamN0 9, just the middle card changes.
    co_await Wait(3.0f);
    for (size_t i = 0; i < 3; ++i)
        if (HukamArrCard[i] == HukamN0 && userCard[i] != nullptr)
            userCard[i]->sprite = HukamJokerCard;
}

void UserAnim::showJokercard(int kind) {
    // Uncovers the third card's real face. A packed hand is left alone, and kinds 3 and 4 also
    // need the user to have seen his cards.
    if (omni::Game_Mode != 2 || ispackChk) return;
    if ((kind == 3 || kind == 4) && !is_see) return;
    if (userCard[2] != nullptr) userCard[2]->sprite = ContainJokerCard;
}

void UserAnim::ShowHukamCard(int kind) {
    // The reverse of HukamReveal: cards turned into jokers get their real faces back, under the
    // same conditions as showJokercard.
    if (omni::Game_Mode != 5 || ispackChk) return;
    if ((kind == 3 || kind == 4) && !is_see) return;
    for (size_t i = 0; i < 3; ++i) {
        if (HukamArrCard[i] != HukamN0 || userCard[i] == nullptr) continue;
        // In Hukam mode the faces come with the Hukam deal; mycard is only set in the others.
        userCard[i]->sprite = mycard[i].empty() ? myHukamcard[i] : mycard[i];
    }
}

void UserAnim::DefaulCard() {
    // The 3D faces are children of one holder, so they are hidden one by one and the holder itself
    // stays on.
    if (Is3D() && CardU3d != nullptr)
        for (GameObject* c : CardU3d->children()) c->SetActive(false);
    for (size_t i = 0; i < 3; ++i) {
        SetActive(User3dCard[i], false);
        engine::Image* card = userCard[i];
        if (card == nullptr) continue;
        card->sprite = defaulCardImg;
        card->gameObject().SetActive(false);
    }
    // These flags are cleared here and not in RestFunc. Left set, ispackChk would stop the next
    // turn in WaitToturn and Ontime would hold back the next Hukam reveal.
    is_see = false;
    Ontime = false;
    ispackChk = false;
}

// ---- Offers and labels -----------------------------------------------------------------

void UserAnim::On_seeBtn() {
    SetActive(SeeBtnObj, true);
}

void UserAnim::SideShowDialogOn() {
    SetActive(ShowDialogObj, true);
}

void UserAnim::SideShowDialogOff() {
    SetActive(ShowDialogObj, false);
}

void UserAnim::SideShowCallPosi() {
    // A user who has packed is out of the round, so a side-show request does not open the dialog
    // for him.
    if (!ispackChk) SideShowDialogOn();
}

void UserAnim::OffIncDec() {
    SetActive(PlusObj, false);
    SetActive(MinusObj, false);
}

void UserAnim::showChkFun() {
    // Swaps the side show for the show, on the buttons and on the ticks alike. ShowTickObj being
    // active is also what makes WaitToturn pass over a side tick chosen earlier.
    SetActive(SideShowBtnObj_tick, false);
    SetActive(SideShowBtnOff_tick, false);
    SetActive(Side_STickObj, false);
    SetActive(SideDBtnObj, false);
    SetActive(SideShowBtnObj, false);
    SetActive(ShowBtnObj, true);
    SetActive(ShowTickObj, true);
}

void UserAnim::SideshowOnFun() {
    // The opposite of showChkFun: hiding ShowTickObj lets a pre-selected side show be played
    // again.
    SetActive(ShowBtnObj, false);
    SetActive(ShowTickObj, false);
    SetActive(SideDBtnObj, false);
    SetActive(SideShowBtnObj, true);
    SetActive(Side_STickObj, true);
}

// No one to ask any more: the side show's disabled look again.
void UserAnim::SideshowOffFun() {
    SetActive(SideShowBtnObj, false);
    SetActive(Side_STickObj, false);
    SetActive(SideDBtnObj, true);
}

void UserAnim::CheckBootAmt(float amount) {
    ShowStake(amount);
}

void UserAnim::ChipsText(float amount) {
    SetText(userCashObj, AmountText(amount));
    SetText(userCash3d, AmountText(amount));
}

// ---- The user's turn -------------------------------------------------------------------

void UserAnim::OnContObj() {
    engine::Vibration::Vibrate();
    if (turnAminScript != nullptr) turnAminScript->userTurnAnim();
    if (Is3D() && cam_script != nullptr) cam_script->MoveLocation(10);
    SetActive(ObjOther, false);
    PlaySound(TurnSound);
    // With less than the boot isTurn is not set and no buttons appear; the turn is then only
    // announced by the vibration, camera and sound.
    if (Balance() >= TableBoot()) {
        isTurn = true;
        StartSequence(WaitToturn());
    }
}

Sequence UserAnim::WaitToturn() {
    // The pack flag is tested after the pause, so a pack made during it ends the turn here without
    // opening the buttons.
    co_await Wait(0.4f);
    if (ispackChk) co_return;
    isSeeOne = true;
    ShowStake(SeatBet());
    // SetTick leaves at most one flag set. A side tick is dropped when the show has taken its
    // place: with sideTick set and ShowTickObj active, showTick is false too, so the buttons open
    // and the user chooses afresh.
    if (chaalTick) {
        ChaalFunc_Tick();
    } else if (packTick) {
        PackFunc_Tick();
    } else if (sideTick && (ShowTickObj == nullptr || !ShowTickObj->activeSelf())) {
        SideShowFun_Tick();
    } else if (showTick) {
        ShowFun_Tick();
    } else {
        // Doubling needs twice the boot in hand and the seat's consent. With a boot of 10 and a
        // balance of 15, 15 < 20 hides both buttons. Otherwise just plus shows, as nothing has
        // been doubled yet.
        if (Balance() < 2.0f * TableBoot() || !SeatCanDouble()) {
            OffIncDec();
        } else {
            SetActive(PlusObj, true);
            SetActive(MinusObj, false);
        }
        SetActive(TickObjBack, false);
        SetActive(BackImgObj, true);
    }
}

void UserAnim::ChaalFunc_Tick() {
    // The same guards as the button, since the connection is tested when the turn comes, not when
    // the tick was set. The flag stays set afterwards, so the choice repeats next turn unless a
    // click or OfftickObjs changes it.
    if (SeatObj() == nullptr || !NetOk() || !isTurn) return;
    SeatDo("chaalPNow");
    SetActive(BackImgObj, false);
}

void UserAnim::PackFunc_Tick() {
    if (SeatObj() == nullptr || !NetOk() || !isTurn) return;
    SeatDo("packPNow");
    SetActive(BackImgObj, false);
    SetActive(SeeBtnObj, false);
    // From here until DefaulCard the hand counts as packed, which blocks the joker reveals, the
    // side-show dialog and the opening of turns.
    ispackChk = true;
    SetActive(PackObj, true);
}

void UserAnim::SideShowFun_Tick() {
    if (SeatObj() == nullptr || !NetOk() || !isTurn) return;
    SeatDo("sideShowPNow");
    SetActive(BackImgObj, false);
}

void UserAnim::ShowFun_Tick() {
    if (SeatObj() == nullptr || !NetOk() || !isTurn) return;
    SeatDo("showPNow");
    SetActive(BackImgObj, false);
}

// ---- Buttons ---------------------------------------------------------------------------

void UserAnim::ChaalFunc() {
    // A failed guard leaves the buttons up for another try. Hiding BackImgObj is what ends the
    // choice, as isTurn stays set until OffBack or RestFunc.
    if (SeatObj() == nullptr || !NetOk() || !isTurn) return;
    SeatDo("chaalPNow");
    SetActive(BackImgObj, false);
    ReopenTicks(2.0f);
}

void UserAnim::PackFunc() {
    if (SeatObj() == nullptr || !NetOk() || !isTurn) return;
    SetActive(SeeBtnObj, false);
    PlaySound(PackSound);
    SeatDo("packPNow");
    ispackChk = true;
    SetActive(BackImgObj, false);
    ReopenTicks(2.0f);
    SetActive(PackObj, true);
}

void UserAnim::SideShowFun() {
    if (SeatObj() == nullptr || !NetOk() || !isTurn) return;
    SeatDo("sideShowPNow");
    SetActive(BackImgObj, false);
    // The ticks stay away five seconds here, against two after the other actions.
    ReopenTicks(5.0f);
}

void UserAnim::ShowFun() {
    if (SeatObj() == nullptr || !NetOk() || !isTurn) return;
    PlaySound(seeCardSound);
    SeatDo("showPNow");
    SetActive(BackImgObj, false);
    ReopenTicks(2.0f);
}

void UserAnim::SeeFunc() {
    // isTurn is not tested: the cards may be looked at while others play.
    if (SeatObj() == nullptr || !NetOk()) return;
    PlaySound(seeCardSound);
    is_see = true;
    SetActive(SeeBtnObj, false);
    SetText(chaalText, "Chaal");
    SetText(chaaltextObj_tick, "Chaal");
    // Sent before SeatBet is read below, because the seat works out the price of a bet from
    // whether the hand was seen.
    SeatDo("seePNow");
    OnUserCards();
    // Seen, the same stake costs twice as much: the labels say so (the stake itself stays).
    ShowStake(SeatBet());
    // An active minus means the stake is already doubled, so the pair stays and the user can still
    // take the doubling back.
    if (!SeatCanDouble() && !(MinusObj != nullptr && MinusObj->activeSelf())) OffIncDec();
}

void UserAnim::PlusFun() {
    // Plus gives way to minus, so one doubling is possible at a time. A base stake of 10 becomes
    // 20 here, and MinusFun brings it back to 10.
    if (!SeatCanDouble()) return;
    SetActive(PlusObj, false);
    SetActive(MinusObj, true);
    ScaleSeatStake(2.0f);
    ShowStake(SeatBet());
}

void UserAnim::MinusFun() {
    // No limit is tested, because minus appears only after PlusFun and halving just undoes that
    // doubling.
    ScaleSeatStake(0.5f);
    SetActive(MinusObj, false);
    SetActive(PlusObj, true);
    ShowStake(SeatBet());
}

void UserAnim::YesFun() {
    // The answer comes during another player's turn, so isTurn is not tested. The dialog closes
    // before the answer is sent, which prevents a second one; if the connection fails it stays
    // open.
    if (SeatObj() == nullptr || !NetOk()) return;
    SideShowDialogOff();
    SeatDo("giveShowYes");
}

void UserAnim::NoFun() {
    if (SeatObj() == nullptr || !NetOk()) return;
    SideShowDialogOff();
    SeatDo("giveShowNo");
}

void UserAnim::GiveTip() {
    if (SeatObj() == nullptr) return;
    // Short of the boot the seat pays nothing, so no chip flies for it either.
    if (Balance() < TableBoot()) return;
    // The flying chip is only decoration: without TipObj the tip is still sent to the seat.
    if (TipObj != nullptr) {
        TipObj->SetActive(true);
        SetText(FirstChildText(TipObj), PlainNumberText(TableBoot()));
        if (auto* anim = TipObj->GetComponent<engine::Animator>()) anim->SetInteger("Tip", 1);
    }
    SeatDo("Give_tip");
}

// ---- Pre-selection ticks ---------------------------------------------------------------

void UserAnim::SetTick(int which) {
    bool* ticks[4] = {&chaalTick, &sideTick, &showTick, &packTick};
    // The new state must be read before the loop clears the flags. With the side tick on, a click
    // on Chaal gives Chaal alone; a second click on Chaal reads true, so all four end off.
    const bool on = !*ticks[which];
    for (bool* t : ticks) *t = false;
    *ticks[which] = on;
    ShowTicks();
}

void UserAnim::ShowTicks() {
    // Each tick has an on face and an off face, set as opposites so that exactly one of the two is
    // active.
    SetActive(ChaalBtnObj_tick, chaalTick);
    SetActive(ChaalBtnOff_tick, !chaalTick);
    SetActive(SideShowBtnObj_tick, sideTick);
    SetActive(SideShowBtnOff_tick, !sideTick);
    SetActive(ShowBtnObj_tick, showTick);
    SetActive(ShowBtnOff_tick, !showTick);
    SetActive(PackBtnObj_tick, packTick);
    SetActive(PackBtnOff_tick, !packTick);
}

void UserAnim::Click_challTick() {
    SetTick(kChaal);
}
void UserAnim::Click_SideTick() {
    SetTick(kSide);
}
void UserAnim::Click_ShowTick() {
    SetTick(kShow);
}
void UserAnim::Click_PackTick() {
    SetTick(kPack);
}

void UserAnim::OfftickObjs() {
    if (chaaltextObj_tick != nullptr) chaaltextObj_tick->gameObject().SetActive(true);
    if (chaalAmtObj_tick != nullptr) chaalAmtObj_tick->gameObject().SetActive(true);
    chaalTick = sideTick = showTick = packTick = false;
    ShowTicks();
}

void UserAnim::ReopenTicks(float seconds) {
    // The earlier wait is stopped first, otherwise its end could clear the ticks and show them
    // sooner than the new delay allows.
    StopSequence(WaitTick);
    WaitTick = StartSequence(WaitTickFun(seconds));
}

Sequence UserAnim::WaitTickFun(float seconds) {
    co_await Wait(seconds);
    // Cleared before the panel appears, so the last turn's choice is never on view.
    OfftickObjs();
    SetActive(TickObjBack, true);
}

// ---- Round and effects -----------------------------------------------------------------

void UserAnim::OffBack() {
    isTurn = false;
    // Without this a wait still running would bring the ticks back after the panel was closed.
    StopSequence(WaitTick);
    SetActive(TickObjBack, false);
    SetActive(BackImgObj, false);
}

void UserAnim::RestFunc() {
    SetActive(TickObjBack, false);
    OfftickObjs();
    isTurn = false;
    SetActive(Side_STickObj, false);
    SetActive(ShowTickObj, false);
    SetActive(ChatObj, false);
    SetActive(BackImgObj, false);
    SetActive(SeeBtnObj, false);
    SetActive(ShowDialogObj, false);
    // A new round starts unseen, so both labels go back to Blind, and the side show to its
    // disabled look until the seat offers it.
    SetText(chaalText, "Blind");
    SetText(chaaltextObj_tick, "Blind");
    SetActive(ShowBtnObj, false);
    SetActive(SideDBtnObj, true);
    SetActive(SideShowBtnObj, false);
    SetActive(MinusObj, false);
    SetActive(PlusObj, true);
    SetActive(DullImgObj, false);
    isSeeOne = false;
    SetActive(HumkamNoImg, false);
    SetActive(PackObj, false);
    SetActive(TableInfoObj, false);
}

void UserAnim::CashAminCall() {
    if (turnAminScript == nullptr) return;
    turnAminScript->OffTurnAnim();
    // The amount is what was already taken; SeatBet would give the price of the next bet instead.
    turnAminScript->UserAnim(SeatLastBet());
}

void UserAnim::PackCall() {
    // Shows the pack mark and plays its animation; the pack flag itself is set by PackFunc and
    // PackFunc_Tick.
    SetActive(PackObj, true);
    if (turnAminScript != nullptr) turnAminScript->PackUAnim();
}

void UserAnim::myWonParticle() {
    const bool in3d = Is3D();
    if (in3d && cam_script != nullptr) cam_script->MoveLocation(10);
    if (CardShuffObj != nullptr) CardShuffObj->SendMessage("DestroyCardNow");
    PlaySound(wonSound);
    // The 2D glow stands in when the 3D one is missing. Off_particle switches off both, so it need
    // not know which was used.
    SetActive(in3d && UserWonParticle3d != nullptr ? UserWonParticle3d : UserWonParticle, true);
}

void UserAnim::Off_particle() {
    SetActive(UserWonParticle, false);
    SetActive(UserWonParticle3d, false);
}

void UserAnim::SetScoreFb() {
    // A guest's chips are not reported as a score, which is why the account key is read here
    // directly and not through Balance.
    if (!omni::fb_login || omni::playAsGuest || fbHolderObj == nullptr) return;
    fbHolderObj->SendMessage("mySetScore",
                             PlainNumberText(engine::PlayerPrefs::GetFloat(keys::kTchips)));
}

void UserAnim::SendMsgU(const std::string& text) {
    GameObject* bubble = Is3D() && ChatObj3d != nullptr ? ChatObj3d : ChatObj;
    if (bubble == nullptr) return;
    bubble->SetActive(true);
    SetText(FirstChildText(bubble), text);
    StartSequence(HideChatLater());
}

Sequence UserAnim::HideChatLater() {
    co_await Wait(7.0f);
    // Both bubbles are hidden, so the wait need not remember which one SendMsgU opened.
    SetActive(ChatObj, false);
    SetActive(ChatObj3d, false);
}

}  // namespace tp

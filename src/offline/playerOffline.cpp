#include "offline/playerOffline.h"

#include <cmath>

#include "cards/CardsTexture.h"
#include "cards/SeatWalk.h"
#include "levels/StakeRule.h"
#include "offline/GamePlay.h"
#include "offline/TurnAnimAi.h"
#include "platform/art/ArtIds.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "profile/AmountText.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"
#include "profile/SoundSwitch.h"
#include "profile/TipAnim.h"
#include "profile/omni.h"

namespace tp {

using engine::GameObject;
using engine::PlayerPrefs;
using engine::Sequence;
using engine::Wait;

void playerOffline::BindOperations(engine::OpTable<playerOffline>& ops) {
    ops.Bind("playerCard", &playerOffline::playerCard);
    ops.Bind("ShowSeeBtn", &playerOffline::ShowSeeBtn);
    ops.Bind("UserCashBoot", &playerOffline::UserCashBoot);
    ops.Bind("playerTurn", &playerOffline::playerTurn);
    ops.Bind("YouWon", &playerOffline::YouWon);
    ops.Bind("DestoryNow", &playerOffline::DestoryNow);
    ops.Bind("OffParticle", &playerOffline::OffParticle);
    ops.Bind("StartAgainPlayer", &playerOffline::StartAgainPlayer);
    ops.Bind("chaalFun", &playerOffline::chaalFun);
    ops.Bind("packFun", &playerOffline::packFun);
    ops.Bind("showFun", &playerOffline::showFun);
    ops.Bind("sideShow", &playerOffline::sideShow);
    ops.Bind("seeFun", &playerOffline::seeFun);
    ops.Bind("IncreaseAmount", &playerOffline::IncreaseAmount);
    ops.Bind("DecreaseAmount", &playerOffline::DecreaseAmount);
    ops.Bind("Tip", &playerOffline::Tip);
}

void playerOffline::Start() {
    FindTable();
    myPlayer = 1;
    omni::AichipsWL = PlayerPrefs::GetFloat(keys::kAiCash);
    myChips = PlayerPrefs::GetFloat(keys::kAiCash);
    ShowChips(true);
    ChipsChanged.Invoke(myChips, true);
    if (omni::fb_login)
        myName = omni::my_fb_name;
    else
        myName = omni::my_name.empty() ? "Guest13755" : omni::my_name;
    if (nameText != nullptr) nameText->text = myName;
    if (avatar != nullptr) avatar->sprite = engine::Sprite{art::PortraitBySeed(myName)};
    // A logged-in user's social picture replaces the drawn one when it comes (the seat's
    // picture loader answers this, where the run has a social network).
    if (omni::fb_login) gameObject().SendMessage("GetUserFbPic", omni::my_fbid);
}

void playerOffline::FindTable() {
    if (gamePlayScript != nullptr && turnScript != nullptr && cardsTexture != nullptr) return;
    if (GameObject* table = GameObject::FindWithTag("game_Play")) {
        if (gamePlayScript == nullptr) gamePlayScript = table->GetComponent<GamePlay>();
        if (turnScript == nullptr) turnScript = table->GetComponent<TurnAnimAi>();
        if (cardsTexture == nullptr) cardsTexture = table->GetComponent<CardsTexture>();
    }
}

void playerOffline::Update() {
    if (isPShow) {
        SetActive(showCardObj, true);
        SetActive(sideShowObj, false);
        return;
    }
    if (!I_See) return;
    // The button follows the target each frame: with no seen, unpacked player before the
    // user it hides again, so it never asks a player who cannot answer.
    sidePlyer = FindSideShowTarget();
    checkSee = sidePlyer;
    SetActive(sideShowObj, sidePlyer != 0);
}

int playerOffline::FindSideShowTarget() const {
    if (gamePlayScript == nullptr) return 0;
    const int last = gamePlayScript->seatCount();
    // The previous player in turn order is the next seat up from the user's (seat 1), never
    // the user himself: places 0.. are seats 2..last.
    const int place = NextUnpackedSeat(0, +1, last - 1,
                                       [this](int p) { return gamePlayScript->IsPacked(p + 2); });
    if (place < 0) return 0;
    const int candidate = place + 2;
    return gamePlayScript->HasSeen(candidate) ? candidate : 0;
}

void playerOffline::playerCard(int cards1, int cards2, int cards3, int color1, int color2,
                               int color3) {
    myCardsArr = {cards1, cards2, cards3};
    myColorArr = {color1, color2, color3};
}

void playerOffline::ShowSeeBtn() {
    if (See_btnObj != nullptr) SetActive(&See_btnObj->gameObject(), true);
}

void playerOffline::UserCashBoot() {
    if (myChips > omni::BootAmount) {
        SetChips(myChips - omni::BootAmount);
        ShowChips(true);
        // A boot paid is chips played: leaving before the first turn still gets its line.
        omni::AiWonLose = true;
    }
}

void playerOffline::playerTurn() {
    FindTable();
    PlayEffect(audio, TurnSound);
    if (myChips > omni::BootAmount) {
        omni::AiWonLose = true;
        SetActive(BackInput_Obj, true);
        if (turnScript != nullptr) turnScript->userTurnAnim();
        ShowBet();
        SetActive(IncrAmtObj, DoubleChangesBet());
        SetActive(DecrAmtObj, false);
    } else if (gamePlayScript != nullptr) {
        gamePlayScript->CashErrorMsg();
    }
}

void playerOffline::IncreaseAmount() {
    if (!DoubleChangesBet()) return;
    bootAmt *= 2.0f;
    ShowBet();
    SetActive(IncrAmtObj, false);
    SetActive(DecrAmtObj, true);
}

void playerOffline::DecreaseAmount() {
    bootAmt /= 2.0f;
    ShowBet();
    SetActive(IncrAmtObj, true);
    SetActive(DecrAmtObj, false);
}

float playerOffline::FullBet() const {
    return stakes::BetFor(bootAmt, I_See);
}

float playerOffline::BetNow() const {
    return gamePlayScript != nullptr ? gamePlayScript->StakeWithinLimit(FullBet()) : FullBet();
}

// Doubling is offered while the chaal limit allows it and the pot limit leaves room for more
// than the bet as it stands.
bool playerOffline::DoubleChangesBet() const {
    return stakes::CanDouble(bootAmt, maxAmt) && BetNow() >= FullBet();
}

// The label beside the Blind/Chaal button reads what that button takes.
void playerOffline::ShowBet() {
    if (bootAmtText != nullptr) bootAmtText->text = AmountText(BetNow());
}

bool playerOffline::ChipsAmt(float amount) {
    if (PlayerPrefs::GetFloat(keys::kAiCash) > amount) {
        SetChips(myChips - amount);
        if (turnScript != nullptr) turnScript->Chaal_AnimUser(amount);
        return true;
    }
    if (gamePlayScript != nullptr) gamePlayScript->CashErrorMsg();
    return false;
}

// The one place the user's chips change: the stored balance follows at once.
void playerOffline::SetChips(float chips) {
    ChipsChanged.Invoke(chips, false);
    myChips = chips;
    PlayerPrefs::SetFloat(keys::kAiCash, myChips);
    ChipsChanged.Invoke(myChips, true);
}

void playerOffline::ShowChips(bool withPrefix) {
    if (ChipsText != nullptr)
        ChipsText->text = withPrefix ? DollarAmountText(myChips) : AmountText(myChips);
}

bool playerOffline::chaalFun() {
    FindTable();
    if (gamePlayScript == nullptr) return false;
    const float bet = BetNow();
    if (!ChipsAmt(bet)) return false;
    ShowChips(true);
    SetActive(BackInput_Obj, false);
    gamePlayScript->checkBoot(bet);
    return true;
}

void playerOffline::packFun() {
    FindTable();
    // A seat packs once; a second pack would be booked twice.
    if (playerPack || gamePlayScript == nullptr) return;
    SetActive(mySideParticle, false);
    if (turnScript != nullptr) turnScript->PackUser_Anim();
    SetActive(BackInput_Obj, false);
    playerPack = true;
    // Said before it is booked: a pack that ends the round must leave the result line.
    gamePlayScript->TableInfoMsg(myName + " packed");
    gamePlayScript->CheckPack(1);
    if (See_btnObj != nullptr) SetActive(&See_btnObj->gameObject(), false);
    SetActive(myPackObj, true);
}

// The turn ran out: the status line says why the seat packed, not only that it did.
void playerOffline::DestoryNow() {
    if (playerPack) return;
    packFun();
    if (gamePlayScript != nullptr)
        gamePlayScript->TableInfoMsg(TimeUpLine(static_cast<int>(GamePlay::kUserTurnSeconds)));
}

std::string playerOffline::TimeUpLine(int seconds) {
    return "Time up: no move in " + std::to_string(seconds) + " s, so you packed";
}

void playerOffline::showFun() {
    FindTable();
    if (gamePlayScript == nullptr) return;
    const float bet = FullBet();
    if (stakes::ReachesPotLimit(bet, gamePlayScript->bootAdd, gamePlayScript->totalBootLimit)) {
        chaalFun();
        return;
    }
    if (!ChipsAmt(bet)) return;
    ShowChips(true);
    gamePlayScript->ShowCards(1, bet);
    SetActive(BackInput_Obj, false);
}

void playerOffline::sideShow() {
    FindTable();
    if (gamePlayScript == nullptr) return;
    const float bet = FullBet();
    if (stakes::ReachesPotLimit(bet, gamePlayScript->bootAdd, gamePlayScript->totalBootLimit)) {
        chaalFun();
        return;
    }
    if (PlayerPrefs::GetFloat(keys::kAiCash) <= bet) {
        gamePlayScript->CashErrorMsg();
        return;
    }
    // The stored target may have packed since it was found; ask only one who can answer.
    sidePlyer = FindSideShowTarget();
    if (sidePlyer == 0) {
        SetActive(sideShowObj, false);
        return;
    }
    gamePlayScript->isSideShow = true;
    if (!chaalFun()) {
        gamePlayScript->isSideShow = false;
        return;
    }
    SetActive(BackInput_Obj, false);
    gamePlayScript->SideShow(sidePlyer, 1);
    gamePlayScript->TableInfoMsg(myName + " want sideshow.");
    SetActive(mySideParticle, true);
}

void playerOffline::seeFun() {
    FindTable();
    if (playerPack || I_See) return;
    if (See_btnObj != nullptr) SetActive(&See_btnObj->gameObject(), false);
    for (size_t i = 0; i < 3; ++i) {
        engine::Image* card = User_SeenCard[i];
        if (card == nullptr) continue;
        if (cardsTexture != nullptr)
            card->sprite = cardsTexture->GetCardArr(myCardsArr[i], myColorArr[i]);
        card->gameObject().SetActive(true);
    }
    PlayEffect(audio, PackSound);
    I_See = true;
    if (gamePlayScript != nullptr) {
        gamePlayScript->seeCardsCheck(1);
        gamePlayScript->TableInfoMsg(myName + " see cards");
    }
    SetChaalLabel("Chaal");
    // Seen, the same button takes twice the stake.
    ShowBet();
    if (IncrAmtObj != nullptr && IncrAmtObj->activeSelf())
        SetActive(IncrAmtObj, DoubleChangesBet());
}

void playerOffline::YouWon(int totalWon) {
    if (totalWon == GamePlay::kSideShowWon) return;
    if (totalWon == GamePlay::kSideShowLost) {
        packFun();
        return;
    }
    FindTable();
    SetActive(myWonParticle, true);
    PlayEffect(audio, winSound);
    if (gamePlayScript != nullptr)
        gamePlayScript->TableInfoMsg(gamePlayScript->WonLine(myName, 0) + ".");
    const float pot = gamePlayScript != nullptr ? gamePlayScript->bootAdd : 0.0f;
    // Halves go to the even number (the default rounding mode), as the split pot is paid.
    const float share =
        static_cast<float>(std::nearbyint(static_cast<double>(pot) / (totalWon + 1)));
    ++roundsWon;
    if (!WouldReachCeiling(myChips, share)) SetChips(myChips + share);
    ShowChips(false);
    CountLevelWin();
}

void playerOffline::Tip() {
    if (myChips <= omni::BootAmount) return;
    SetActive(TipObj, true);
    if (TipObj != nullptr) {
        if (GameObject* label = TipObj->child(0))
            if (auto* text = label->GetComponent<engine::Text>())
                text->text = PlainNumberText(omni::BootAmount);
        if (auto* anim = TipObj->GetComponent<engine::Animator>()) anim->SetInteger("Tip", 1);
    }
    SetActive(TipToGirlObj, true);
    SetChips(myChips - omni::BootAmount);
    ShowChips(false);
    if (tipMsgText != nullptr)
        tipMsgText->text = myName + " " + TipLine(engine::Random::Range(0, 10));
    // Each tip's bubble stays its own four seconds; an earlier tip's timer is dropped.
    StopSequence(tipHide_);
    tipHide_ = StartSequence(HideTipBubble());
}

Sequence playerOffline::HideTipBubble() {
    co_await Wait(4.0f);
    SetActive(TipToGirlObj, false);
}

void playerOffline::OffParticle() {
    SetActive(mySideParticle, false);
}

void playerOffline::StartAgainPlayer() {
    SetActive(myWonParticle, false);
    SetActive(myPackObj, false);
    SetActive(mySideParticle, false);
    SetChaalLabel("Blind");
    bootAmt = 0.0f;
    myCardsArr = {};
    myColorArr = {};
    playerPack = false;
    I_See = false;
    checkSee = 0;
    sidePlyer = 0;
    SetActive(showCardObj, false);
    SetActive(sideShowObj, false);
    if (See_btnObj != nullptr) SetActive(&See_btnObj->gameObject(), false);
    SetActive(BackInput_Obj, false);
    isPShow = false;
}

void playerOffline::SetChaalLabel(const char* label) {
    if (Chaal_btnObj == nullptr) return;
    if (GameObject* child = Chaal_btnObj->gameObject().child(0))
        if (auto* text = child->GetComponent<engine::Text>()) text->text = label;
}

void playerOffline::SetActive(GameObject* obj, bool on) {
    if (obj != nullptr && obj->activeSelf() != on) obj->SetActive(on);
}

}  // namespace tp

// The user's seat at the offline table (tag "player"): player number 1, seat index 0. Holds
// the offline chips, shows the user's cards once seen, offers the turn's actions and reports
// them to the round controller. Every change of the chips is stored in "AiCash" at once.
// Thread rule: main thread of the table's engine.
#pragma once

#include <array>
#include <string>

#include "platform/engine/AudioSource.h"
#include "platform/engine/Button.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Image.h"
#include "platform/engine/Text.h"

namespace tp {

class CardsTexture;
class GamePlay;
class TurnAnimAi;

class playerOffline : public engine::Component {
public:
    engine::Text* ChipsText = nullptr;
    engine::Button* Chaal_btnObj = nullptr;
    engine::Button* Show_btnObj = nullptr;
    engine::Button* Pack_btnObj = nullptr;
    engine::Button* See_btnObj = nullptr;
    engine::GameObject* showCardObj = nullptr;
    engine::GameObject* sideShowObj = nullptr;
    engine::GameObject* BackInput_Obj = nullptr;
    engine::GameObject* IncrAmtObj = nullptr;
    engine::GameObject* DecrAmtObj = nullptr;
    engine::Text* bootAmtText = nullptr;
    bool isPShow = false;
    GamePlay* gamePlayScript = nullptr;
    int myPlayer = 1;
    float myChips = 0.0f;
    float bootAmt = 0.0f;
    float maxAmt = 0.0f;
    std::array<engine::Image*, 3> User_SeenCard{};
    std::array<int, 3> myCardsArr{};
    std::array<int, 3> myColorArr{};
    bool playerPack = false;
    bool I_See = false;
    TurnAnimAi* turnScript = nullptr;
    std::string myName;
    engine::GameObject* myWonParticle = nullptr;
    engine::GameObject* mySideParticle = nullptr;
    engine::GameObject* myPackObj = nullptr;
    engine::GameObject* TipToGirlObj = nullptr;
    engine::GameObject* TipObj = nullptr;
    engine::AudioClip winSound, PackSound, TurnSound;
    int checkSee = 0;
    int sidePlyer = 0;

    // Presentation, set by the scene.
    engine::Text* nameText = nullptr;
    engine::Image* avatar = nullptr;  // the user's portrait, made from the name as others see it
    engine::Text* tipMsgText = nullptr;
    engine::AudioSource* audio = nullptr;
    CardsTexture* cardsTexture = nullptr;

    // Results of the rounds since the scene started, for the headless runner.
    int roundsWon = 0;

    // Each change of the user's chips: (chips, false) just before "AiCash" is written and
    // (chips, true) once it holds them; also (chips, true) once at start.
    static inline thread_local engine::Event<float, bool> ChipsChanged;

    TP_OPERATIONS(playerOffline)

public:
    void Start() override;
    void Update() override;

    void playerCard(int cards1, int cards2, int cards3, int color1, int color2, int color3);
    void ShowSeeBtn();
    void UserCashBoot();
    void playerTurn();
    void YouWon(int totalWon);
    void DestoryNow();
    // The status line of a turn that ran out.
    static std::string TimeUpLine(int seconds);
    void OffParticle();
    void StartAgainPlayer();

    bool chaalFun();
    void packFun();
    void showFun();
    void sideShow();
    void seeFun();
    void IncreaseAmount();
    void DecreaseAmount();
    void Tip();

    // The player number a side show would be asked of now, or 0 when there is none.
    int FindSideShowTarget() const;
    // What the Blind/Chaal button takes now: the stake, twice it once seen, cut to what the
    // pot takes below the pot limit.
    float BetNow() const;

private:
    void FindTable();
    bool ChipsAmt(float amount);
    void SetChips(float chips);
    void ShowChips(bool withPrefix);
    void SetChaalLabel(const char* label);
    float FullBet() const;
    bool DoubleChangesBet() const;
    void ShowBet();
    void SetActive(engine::GameObject* obj, bool on);
    engine::Sequence HideTipBubble();

    engine::SequenceHandle tipHide_;
};

}  // namespace tp

// A computer player of the offline table: one object per round (template "AiPlayer", tag
// "ai"). It plays its turn 4 seconds after it is given, answers side shows, and shows its
// cards and its win at the position the controller gave it. It has no balance.
// Thread rule: main thread of the table's engine.
#pragma once

#include <array>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Image.h"
#include "platform/engine/Text.h"

namespace tp {

class CardsTexture;
class GamePlay;
class TurnAnimAi;

class Ai3Patti : public engine::Component {
public:
    int myId = 0;
    std::array<engine::GameObject*, 4> AiPosi{};
    engine::GameObject* myAiposition = nullptr;
    GamePlay* gamePlayScript = nullptr;
    std::array<engine::Image*, 3> Ai_SeenCard{};
    bool isShowOpt = false;
    std::array<int, 3> myCardsArr{};
    std::array<int, 3> myColorArr{};
    engine::Text* cardStatus = nullptr;
    CardsTexture* catdTextueScript = nullptr;
    int myPosition = 0;
    TurnAnimAi* turnScript = nullptr;
    engine::GameObject* AiParitcle = nullptr;
    engine::GameObject* AiSideParitcle = nullptr;
    engine::GameObject* PackObj = nullptr;
    bool i_see = false;
    bool seeNow = false;
    bool isIpack = false;
    float boot_amount = 0.0f;
    float max_boot = 0.0f;
    std::string myname;

    TP_OPERATIONS(Ai3Patti)

public:
    void Awake() override;
    void Start() override;

    void GetAiPosiArr(const std::array<engine::GameObject*, 4>& posiArr);
    // Takes its number, position and the display name the table gave the position.
    void FirstCallAi(int id, int position, std::string name);
    void Bootdata(float bootAmount, float maxboot);
    void AiCard(int id, int card1, int card2, int card3, int color1, int color2, int color3);
    void AiTurn(int id);
    void AiSideShow(int id);
    void AiWon(int Wonid, int totalWon);
    void ShowCards();
    void AiDestory();

private:
    void FindTable();
    engine::Sequence TurnWait();
    engine::Sequence SideShowWait();
    bool HandIsStrong() const;
    float Bet() const;
    void ChaalAi();
    void ShowAi();
    void pack();
    void SetActive(engine::GameObject* obj, bool on);
};

}  // namespace tp

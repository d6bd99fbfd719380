// The offline table's scene controller: sets the table up from the offline balance, creates
// the computer players of each round from the "AiPlayer" template (each position keeps its
// player, name and face for the sitting), and serves the help, table information, quit and
// home buttons and the back key.
// Thread rule: main thread of the table's engine.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "offline/OpponentCast.h"
#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Image.h"
#include "platform/engine/Text.h"

namespace tp {

class GamePlay;
class playerOffline;

class GameController : public engine::Component {
public:
    float bootLimit = 0.0f;
    float bootAmout = 0.0f;
    float maxBootAmout = 0.0f;
    int AssignId = 2;
    std::string AiplayerObj = "AiPlayer";
    std::array<engine::GameObject*, 4> AiPosition{};
    std::array<engine::Image*, 3> Ai1SeenCard{}, Ai2SeenCard{}, Ai3SeenCard{}, Ai4SeenCard{};
    std::array<engine::GameObject*, 4> AiPackObjs{};
    std::array<engine::GameObject*, 4> WonAiPatricle{};
    std::array<engine::GameObject*, 4> SideAiPatricle{};
    std::array<engine::Image*, 4> ImgPosi{};
    engine::GameObject* HelpObj = nullptr;
    engine::GameObject* TableInfoObj = nullptr;
    engine::GameObject* QuitObj = nullptr;
    engine::Text* QuitText = nullptr;  // the quit dialog's question
    engine::GameObject* LoadingAiObj = nullptr;
    std::vector<engine::GameObject*> ParticleObjAll;

    GamePlay* gamePlay = nullptr;
    playerOffline* playerSeat = nullptr;

    // Show-ad requests (1 interstitial, 5 campaign); the advertising client subscribes.
    static inline thread_local engine::Event<int> OnShowAdsCall;

    TP_OPERATIONS(GameController)

public:
    void Awake() override;
    void Start() override;
    void Update() override;

    void FirstCallFun();
    void AiInround();
    // After a round's reset: hide the positions, wait 3.1 s, then the next players.
    void NextRound();

    void HelpBtn();
    void OffHelpObj();
    void TableInfo();
    void InfoBackBtn();
    void YesQuit();
    void NoQuit();
    void HomeBtn();
    // The home button's way out, asked nothing: the menu with the offline table's result.
    void GoHome();

private:
    engine::Sequence WaitSetUp();
    engine::Sequence NextRoundAfterWait();

    // Whether the user's chips are in this round's pot (leaving forfeits them).
    bool UserInRound() const;
    // Shows the quit dialog, warning of the pot when the user is in the round.
    void AskToLeave(bool home);

    // The computer players of this sitting, by position; a new scene is a new sitting.
    OpponentCast cast_;
    // Holds the round (or lets it go on) while the help is open.
    void HoldTable(bool on);
    bool tableHeld_ = false;
    // The open quit dialog came from the home button: "Yes" goes home.
    bool homeAsked_ = false;
    // The menu scene is loading: the table asks for nothing more.
    bool leaving_ = false;
    const std::array<engine::Image*, 3>& SeenCardsOf(int position) const;
};

}  // namespace tp

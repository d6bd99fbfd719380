/*
 * Prepares each offline round and hands it to GamePlay, which runs it and calls NextRound once the
 * table has been reset. Start leads through a timed wait to FirstCallFun, which finds the round
 * controller and the user's seat; AiInround then repeats for each round. Computer players must be
 * created before GamePlay::FirstCallFun runs, because it collects them by tag. The flag tableHeld_
 * ties the help to the waits between rounds and to the held components, while homeAsked_ and
 * leaving_ decide where a quit answer leads and stop repeated exits.
 */
#include "offline/GameController.h"

#include "offline/Ai3Patti.h"
#include "offline/GamePlay.h"
#include "offline/playerOffline.h"
#include "platform/engine/Input.h"
#include "platform/engine/MenuPanel.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "profile/omni.h"

namespace tp {

using engine::GameObject;
using engine::Sequence;
using engine::Wait;

void GameController::BindOperations(engine::OpTable<GameController>& ops) {
    ops.Bind("FirstCallFun", &GameController::FirstCallFun);
    ops.Bind("AiInround", &GameController::AiInround);
    ops.Bind("HelpBtn", &GameController::HelpBtn);
    ops.Bind("OffHelpObj", &GameController::OffHelpObj);
    ops.Bind("TableInfo", &GameController::TableInfo);
    ops.Bind("InfoBackBtn", &GameController::InfoBackBtn);
    ops.Bind("YesQuit", &GameController::YesQuit);
    ops.Bind("NoQuit", &GameController::NoQuit);
    ops.Bind("HomeBtn", &GameController::HomeBtn);
}

void GameController::Awake() {
    omni::View3D = 0;
}

void GameController::Start() {
    // Keeping the screen awake is the window's business; a headless table has no screen.
    gameObject().SendMessage("funtionRoomInfo");
    StartSequence(WaitSetUp());
}

Sequence GameController::WaitSetUp() {
    co_await Wait(1.0f);
    gameObject().SendMessage("RoomInoShow");
    co_await Wait(2.0f);
    // Checked after the timed waits, so help opened during the set-up delays the first round.
    co_await engine::WaitUntil([this] { return !tableHeld_; });
    FirstCallFun();
}

void GameController::FirstCallFun() {
    if (GameObject* table = GameObject::FindWithTag("game_Play"))
        gamePlay = table->GetComponent<GamePlay>();
    if (GameObject* seat = GameObject::FindWithTag("player"))
        playerSeat = seat->GetComponent<playerOffline>();
    bootLimit = omni::BootLimit;
    bootAmout = omni::BootAmount;
    maxBootAmout = omni::MaxBootDouble;
    AiInround();
}

const std::array<engine::Image*, 3>& GameController::SeenCardsOf(int position) const {
    switch (position) {
        case 0:
            return Ai1SeenCard;
        case 1:
            return Ai2SeenCard;
        case 2:
            return Ai3SeenCard;
        default:
            return Ai4SeenCard;
    }
}

void GameController::AiInround() {
    // The position arrays have four places, so the count must not go above 4.
    const int count = engine::Random::Range(2, 5);
    // Number 1 belongs to the user, so position p gets number p + 2: three computer players become
    // 2, 3 and 4, the numbers GamePlay deals to.
    AssignId = 2;
    for (int p = 0; p < count; ++p) {
        const auto pos = static_cast<size_t>(p);
        GameObject* obj = engine::SceneManager::Instantiate(AiplayerObj);
        Ai3Patti* ai = obj != nullptr ? obj->GetComponent<Ai3Patti>() : nullptr;
        if (AiPosition[pos] != nullptr) {
            AiPosition[pos]->SetActive(true);
            if (obj != nullptr) obj->rect = AiPosition[pos]->rect;
        }
        const Opponent& player =
            cast_.At(p, playerSeat != nullptr ? playerSeat->myName : omni::my_name);
        if (ai != nullptr) {
            // HoldTable reaches only the players that exist when it is called, so a new one takes
            // over the current state here.
            ai->SetHeld(tableHeld_);
            ai->GetAiPosiArr(AiPosition);
            ai->FirstCallAi(AssignId, p, player.name);
            ai->Bootdata(omni::BootAmount, omni::MaxBootDouble);
            ai->Ai_SeenCard = SeenCardsOf(p);
            ai->PackObj = AiPackObjs[pos];
            ai->AiParitcle = WonAiPatricle[pos];
            ai->AiSideParitcle = SideAiPatricle[pos];
        }
        if (ImgPosi[pos] != nullptr)
            ImgPosi[pos]->sprite = engine::Sprite{OpponentCast::PortraitOf(player)};
        ++AssignId;
    }
    if (playerSeat != nullptr) {
        playerSeat->bootAmt = omni::BootAmount;
        playerSeat->maxAmt = omni::MaxBootDouble;
    }
    if (gamePlay == nullptr) return;
    gamePlay->SetEnabled(true);
    // The order matters: preFirstCall sets the pot limit that the last reset cleared and lets a
    // round end again; FirstCallFun then builds the seats and deals.
    gamePlay->preFirstCall(bootLimit);
    gamePlay->FirstCallFun(count);
}

// Hides all positions at once, since the next round may fill fewer of them; AiInround shows again
// just those it uses.
void GameController::NextRound() {
    for (GameObject* position : AiPosition)
        if (position != nullptr) position->SetActive(false);
    StartSequence(NextRoundAfterWait());
}

Sequence GameController::NextRoundAfterWait() {
    co_await Wait(3.1f);
    // The next round does not start under the help.
    co_await engine::WaitUntil([this] { return !tableHeld_; });
    // Stays off only until AiInround has the new players ready and switches it on again.
    if (gamePlay != nullptr) gamePlay->SetEnabled(false);
    AiInround();
}

void GameController::Update() {
    if (leaving_ || !engine::Input::GetKeyDown(engine::Key::Escape)) return;
    // With the quit dialog already open the key does nothing, so it cannot ask for a second ad.
    if (QuitObj == nullptr || QuitObj->activeSelf()) return;
    // The chips message's only way out is its button (it leads home).
    if (gamePlay != nullptr && gamePlay->ErrCashObj != nullptr &&
        gamePlay->ErrCashObj->activeSelf())
        return;
    // A panel in front (help, table information) closes first, so the quit dialog never opens
    // over it.
    const auto open = [](const GameObject* o) { return o != nullptr && o->activeSelf(); };
    if (engine::CloseTopmost({{HelpObj, engine::IsShowing(HelpObj), [this] { OffHelpObj(); }},
                              {TableInfoObj, open(TableInfoObj), [this] { InfoBackBtn(); }}}))
        return;
    OnShowAdsCall.Invoke(5);
    AskToLeave(false);
}

// firstCall turns true when the boot is collected, so leaving during the countdown brings no
// warning; neither does leaving after a pack or a decided round.
bool GameController::UserInRound() const {
    return gamePlay != nullptr && gamePlay->firstCall && !gamePlay->RoundEnd &&
           playerSeat != nullptr && !playerSeat->playerPack;
}

void GameController::AskToLeave(bool home) {
    // Set at each opening, so a home request from an earlier dialog cannot carry over to one
    // opened by the back key.
    homeAsked_ = home;
    if (QuitText != nullptr)
        QuitText->text = UserInRound()
                             ? "Do you want to leave the table?\nYour chips in this pot are lost."
                             : "Do you want to leave the table?";
    if (QuitObj != nullptr) QuitObj->SetActive(true);
}

void GameController::HelpBtn() {
    if (HelpObj == nullptr) return;
    HelpObj->SendMessage("OpenHelpForMode", omni::Game_Mode);
    // Held only past the null test: without a help panel, OffHelpObj would return early and never
    // release the table.
    HoldTable(true);
}

void GameController::OffHelpObj() {
    if (HelpObj == nullptr) return;
    HelpObj->SendMessage("CloseHelp");
    HoldTable(false);
}

void GameController::HoldTable(bool on) {
    // The round stands still while the user reads: the round controller and its timers, the
    // deal, the user's seat and turn ring, and every computer player.
    tableHeld_ = on;
    auto hold = [on](GameObject* obj) {
        if (obj == nullptr) return;
        for (const auto& c : obj->components()) c->SetHeld(on);
    };
    if (gamePlay != nullptr) {
        hold(&gamePlay->gameObject());
        hold(gamePlay->CardAnimObj);
    }
    if (playerSeat != nullptr) hold(&playerSeat->gameObject());
    for (GameObject* ai : GameObject::FindGameObjectsWithTag("ai")) hold(ai);
}

// Unlike the help, this panel does not hold the table, so the round and the user's turn timer run
// on behind it.
void GameController::TableInfo() {
    if (TableInfoObj != nullptr) TableInfoObj->SetActive(true);
}

void GameController::InfoBackBtn() {
    if (TableInfoObj != nullptr) TableInfoObj->SetActive(false);
}

void GameController::YesQuit() {
    if (homeAsked_) {
        GoHome();
        return;
    }
    // The back key's exit loads the same scene as GoHome, but leaves omni::isFromAi alone and
    // requests no ad of its own.
    leaving_ = true;
    engine::SceneManager::LoadScene("OnlineGameScene");
}

void GameController::NoQuit() {
    homeAsked_ = false;
    if (QuitObj != nullptr) QuitObj->SetActive(false);
}

void GameController::HomeBtn() {
    if (leaving_) return;
    // Mid-round the chips in the pot go with the user: ask first.
    if (UserInRound() && QuitObj != nullptr) {
        // A dialog that is already open keeps the question it was opened with, so pressing home
        // does not change where its "Yes" leads.
        if (!QuitObj->activeSelf()) AskToLeave(true);
        return;
    }
    GoHome();
}

void GameController::GoHome() {
    // The load runs at the end of the frame; a second press must not ask for a second ad.
    if (leaving_) return;
    leaving_ = true;
    omni::isFromAi = true;
    if (LoadingAiObj != nullptr) LoadingAiObj->SetActive(true);
    OnShowAdsCall.Invoke(1);
    for (GameObject* particle : ParticleObjAll)
        if (particle != nullptr) particle->SetActive(false);
    engine::SceneManager::LoadScene("OnlineGameScene");
}

}  // namespace tp

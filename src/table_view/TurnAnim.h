// The small moving parts of the online table and its menus (on "AnimContObj" with AnimScript):
// the turn ring, the stake and boot pop-ups, the pack marks, the table menu (leave, switch,
// stand up, help), the back key with its order of closing panels, the stand-up button's two
// faces, and the friend panel or, for a guest, the log-in panel.
// Thread rule: main thread of the table's engine.
#pragma once

#include <array>
#include <vector>

#include "platform/engine/Animator.h"
#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Image.h"
#include "platform/engine/Text.h"
#include "profile/TurnRing.h"

namespace tp {

class TurnAnim : public engine::Component {
public:
    // Rings (colours and timing in profile/TurnRing.h).
    engine::Image* circularSilder = nullptr;
    engine::Image* User_circularSilder = nullptr;
    std::array<engine::Image*, 4> Other_circularSilder{};
    // The 3D table's rings: the user's, and the one of the turn player's information panel.
    engine::Image* User_3dcircularSilder = nullptr;
    engine::Image* Other_3dcircularSilder = nullptr;
    float time_ = 11.5f;
    bool oneTime = false;
    int tempPosi = -1;
    // The user's ring: the seconds left beside it and the tick of its last seconds.
    turn_ring::UserClock userClock;

    // Stake pop-ups (each has its Animator with "chaal").
    engine::GameObject* UserChaallObj = nullptr;
    engine::Text* UserChaalCash = nullptr;
    engine::Animator* userChaalanim = nullptr;
    std::array<engine::GameObject*, 4> otherChaalObj{};
    std::array<engine::Text*, 4> otherChaalCash{};
    std::array<engine::Animator*, 4> otherChaalanim{};
    // Pack marks ("packA").
    std::array<engine::Animator*, 4> otherPackanim{};
    engine::Animator* UanimPack = nullptr;
    float bootAmt = 0.0f;

    // Menus and panels.
    engine::GameObject* MenuBbtnObj = nullptr;  // first child carries "MenuAnim"
    engine::GameObject* StandUpBtnObj = nullptr;
    engine::GameObject* StandUpBtnObjOff = nullptr;
    engine::GameObject* HelpObj = nullptr;  // the help's cover: "OpenHelpForMode", "CloseHelp"
    engine::Animator* LoginFb = nullptr;
    engine::Animator* NotLoginFb = nullptr;
    engine::GameObject* BackFb = nullptr;
    int FbAnimNum = 0;
    int NoFbAnimNum = 0;
    bool offFbnoti = false;
    engine::GameObject* netMange_ScriptObj = nullptr;
    engine::GameObject* LodingObj = nullptr;
    engine::GameObject* GameLodingObj = nullptr;
    engine::GameObject* GamePlayObj = nullptr;
    engine::GameObject* infoG = nullptr;
    engine::GameObject* StoreObj = nullptr;
    engine::GameObject* PopUp = nullptr;  // the invitation's panel; found by its tag "inv" if unset
    engine::GameObject* SettingObj = nullptr;
    engine::GameObject* ChatChkObj = nullptr;  // child 0: the open chat, child 1: the chat control
    engine::GameObject* GiftObj = nullptr;
    engine::GameObject* GiftAnimObj = nullptr;
    engine::GameObject* ErrorCashObj = nullptr;
    std::vector<engine::GameObject*> OffParticleAll;

    TP_OPERATIONS(TurnAnim)

public:
    void Start() override;
    void Update() override;

    // Ring.
    // The table is drawn in 3D: View3D 1 and the 3D rings in the scene.
    bool Is3D() const;
    void userTurnAnim();
    void OtherTurnAnim(int posi);
    void OffTurnAnim();
    // Stake pop-ups.
    void UserChaalAnim(float cashChaal);
    void UserAnim(float CashAmt);
    void animOtherCash(float otherCash);
    void StartChaalAnim(const std::vector<int>& ArrP, bool Uanim);
    // Pack marks.
    void PackAnim(int packPosi);
    void PackUAnim();
    void OffPackAnim();
    void resetFun();
    void leaveOffPlayer(int index);
    void ResetOnLeft();
    // Menus.
    void LeaveRoomBtn();
    void SwitchRoomBtn();
    void StandUpBtn();
    void HelpBtn();
    void HelpbtnBacnk();
    void BackBtnPress();
    void BackBtnMenuOn();
    void BackBtnMenuOff();
    void InviteFrndImg();
    void FbAnim();
    void NotFbAnim();
    void FbOff();
    void FbNotOff();
    void OffGamePlayObj();
    void OnLeaveCallAds();

private:
    void StartRing(engine::Image* ring);
    // Closes the first open panel of the back key's order 1 to 9; answers whether one was.
    bool CloseTopPanel();
    bool InRoom() const;
    engine::GameObject* Invitation() const;
    engine::Sequence UserChaalHide();
    engine::Sequence MenuHide();

    engine::SequenceHandle userChaalHide_;
    engine::SequenceHandle menuHide_;
};

}  // namespace tp

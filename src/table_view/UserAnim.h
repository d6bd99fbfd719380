// The user's own corner of the online table (on "AnimContObj"): his place with name,
// picture and chips, his three cards, the bet label ("Blind" or "Chaal") with the stake, the
// buttons Chaal, Pack, See, Side show or Show, plus and minus, the side-show dialog and the
// pre-selection ticks. Driven by the user's seat (Player) and the message hub; every action
// goes to the seat.
// Thread rule: main thread of the table's engine.
#pragma once

#include <array>
#include <string>

#include "platform/engine/AudioSource.h"
#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Image.h"
#include "platform/engine/Text.h"

namespace tp {

class TurnAnim;
class CardsTexture;
class NetworkManeger;
class Player;
class MoveSmooth;

class UserAnim : public engine::Component {
public:
    // Scene objects.
    std::array<engine::Image*, 3> userCard{};
    engine::GameObject* userPosi = nullptr;  // third child: the 2D frame
    engine::Image* myImage = nullptr;
    engine::Text* Myname = nullptr;
    engine::Sprite defaulCardImg{};
    engine::Sprite JokerCard{};
    engine::Sprite HukamJokerCard{};
    engine::GameObject* HumkamNoImg = nullptr;  // first child: the Text
    engine::GameObject* BackImgObj = nullptr;
    engine::GameObject* DullImgObj = nullptr;
    engine::GameObject* TickObjBack = nullptr;
    engine::GameObject* ChaalBtnObj = nullptr;
    engine::GameObject* ShowBtnObj = nullptr;
    engine::GameObject* SideShowBtnObj = nullptr;
    engine::GameObject* SideDBtnObj = nullptr;
    engine::GameObject* PackBtnObj = nullptr;
    engine::GameObject* SeeBtnObj = nullptr;
    engine::GameObject* PlusObj = nullptr;
    engine::GameObject* MinusObj = nullptr;
    engine::GameObject* ShowDialogObj = nullptr;
    engine::GameObject* ChaalBtnObj_tick = nullptr;
    engine::GameObject* SideShowBtnObj_tick = nullptr;
    engine::GameObject* ShowBtnObj_tick = nullptr;
    engine::GameObject* PackBtnObj_tick = nullptr;
    engine::GameObject* ChaalBtnOff_tick = nullptr;
    engine::GameObject* SideShowBtnOff_tick = nullptr;
    engine::GameObject* ShowBtnOff_tick = nullptr;
    engine::GameObject* PackBtnOff_tick = nullptr;
    engine::GameObject* Side_STickObj = nullptr;
    engine::GameObject* ShowTickObj = nullptr;
    engine::Text* chaalText = nullptr;
    engine::Text* chaaltextObj_tick = nullptr;
    engine::Text* chaalAmtText = nullptr;
    engine::Text* chaalAmtObj_tick = nullptr;
    engine::Text* userCashObj = nullptr;
    engine::GameObject* TipObj = nullptr;   // first child: the Text; Animator "Tip"
    engine::GameObject* ChatObj = nullptr;  // first child: the Text
    engine::GameObject* PackObj = nullptr;
    engine::GameObject* SwitchOffBtn = nullptr;
    engine::GameObject* CardShuffObj = nullptr;
    engine::GameObject* UserWonParticle = nullptr;
    engine::GameObject* GiftObj = nullptr;
    engine::GameObject* ObjOther = nullptr;
    engine::GameObject* TableInfoObj = nullptr;
    engine::GameObject* fbHolderObj = nullptr;
    engine::AudioClip wonSound{}, TurnSound{}, PackSound{}, seeCardSound{};
    engine::AudioSource* audio = nullptr;

    // The 3D table: the user's place with its two characters, his picture panel (picture,
    // name and chips), his cards on the felt (User3dCard; CardU3d holds their faces), his chat
    // bubble, win glow and Hukam label there.
    engine::GameObject* user3d = nullptr;
    engine::GameObject* user3d_M = nullptr;
    engine::GameObject* user3d_F = nullptr;
    engine::GameObject* User3dImg = nullptr;
    engine::Image* U3dImg = nullptr;
    engine::Text* Myname3d = nullptr;
    engine::Text* userCash3d = nullptr;
    engine::GameObject* CardU3d = nullptr;
    std::array<engine::GameObject*, 3> User3dCard{};
    engine::GameObject* ChatObj3d = nullptr;  // first child: the Text
    engine::GameObject* UserWonParticle3d = nullptr;
    engine::GameObject* HumkamNoImg3d = nullptr;  // first child: the Text
    MoveSmooth* cam_script = nullptr;

    // State.
    engine::Ref<engine::GameObject> playerObj;  // the user's seat object (Player)
    TurnAnim* turnAminScript = nullptr;
    CardsTexture* cardTexScript = nullptr;
    NetworkManeger* netMangeScript = nullptr;
    bool is_see = false;
    bool isTurn = false;
    std::array<engine::Sprite, 3> mycard{};
    std::array<engine::Sprite, 3> myHukamcard{};
    int HukamN0 = -1;
    std::array<int, 3> HukamArrCard{-1, -1, -1};
    engine::Sprite ContainJokerCard{};
    bool Ontime = false;
    bool ispackChk = false;
    bool isSeeOne = false;
    engine::SequenceHandle WaitTick;

    // The pre-selection ticks: on shows the tick face, off its "off" face.
    bool chaalTick = false, sideTick = false, showTick = false, packTick = false;

    TP_OPERATIONS(UserAnim)

public:
    void OnEnable() override;
    // The table is drawn in 3D: View3D 1 and the 3D place in the scene.
    bool Is3D() const;
    void Start() override;

    void getPlayerObj(engine::GameObject* seat);
    void OnUser();
    void OffUser();
    void SetCardNum(int c0, int c1, int c2, int s0, int s1, int s2);
    void SetHukamCard(int c0, int c1, int c2, int s0, int s1, int s2, int hukam);
    void OnUserCards();
    void DefaulCard();
    void showJokercard(int kind);
    void ShowHukamCard(int kind);
    void On_seeBtn();
    void SideShowDialogOn();
    void SideShowDialogOff();
    void OffIncDec();
    void showChkFun();
    void SideshowOnFun();
    void SideshowOffFun();
    void CheckBootAmt(float amount);
    void ChipsText(float amount);
    void OnContObj();
    void OffBack();
    void RestFunc();
    void CashAminCall();
    void PackCall();
    void myWonParticle();
    void Off_particle();
    void SetScoreFb();
    void SendMsgU(const std::string& text);
    // The user was asked for a side show.
    void SideShowCallPosi();

    // Buttons.
    void SeeFunc();
    void ChaalFunc();
    void PackFunc();
    void SideShowFun();
    void ShowFun();
    void PlusFun();
    void MinusFun();
    void YesFun();
    void NoFun();
    void GiveTip();
    void Click_challTick();
    void Click_SideTick();
    void Click_ShowTick();
    void Click_PackTick();

    // Pre-selected actions, taken when the turn arrives.
    void ChaalFunc_Tick();
    void PackFunc_Tick();
    void SideShowFun_Tick();
    void ShowFun_Tick();
    void OfftickObjs();

private:
    engine::Sequence WaitToturn();
    engine::Sequence WaitTickFun(float seconds);
    engine::Sequence HukamReveal();
    engine::Sequence HideChatLater();
    void ReopenTicks(float seconds);
    bool NetOk();
    engine::GameObject* SeatObj();
    Player* Seat();
    void SeatDo(const char* operation);
    float SeatBet();
    bool SeatCanDouble();
    void ScaleSeatStake(float factor);
    float SeatLastBet();
    float Balance() const;
    void ShowStake(float stake);
    void PlaySound(const engine::AudioClip& clip);
    void SetTick(int which);
    void ShowTicks();
};

}  // namespace tp

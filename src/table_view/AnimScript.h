// The online table on one client (object "AnimContObj", tagged "AnimAll"): the four seats of
// the other players around the user's own place, their pictures, names, status words, cards,
// chat bubbles, pack marks, win and side-show effects, the pot label and the information line.
// It turns the table's shared seat numbering (virtual positions 0 to 4, 6 = watching) into
// screen seats 0 to 3 relative to the user, and handles sitting, standing and seat taps.
// With View3D 1 the table is the 3D one (its objects set below; AnimScript3d.cpp): the seats'
// characters, their name labels over them, the turn player's information panel, the lists of
// shown cards and of packed players; a scene without them gets the 2D table.
// Thread rule: main thread of the table's engine.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/AudioSource.h"
#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Image.h"
#include "platform/engine/Text.h"
#include "platform/engine/Value.h"

namespace tp {

class UserAnim;
class TurnAnim;
class CardsAnimScript;
class MoveSmooth;
class CardsTexture;
class OtherPlayerInfo;

class AnimScript : public engine::Component {
public:
    // Per screen seat (0 to 3), set in the scene.
    std::array<engine::GameObject*, 4> otherPosi{};
    std::array<engine::GameObject*, 4> OtherInviteArr{};
    std::array<engine::Image*, 4> otherImages{};
    std::array<engine::Text*, 4> OtherName{};
    std::array<engine::Text*, 4> OtherStatus{};
    // The chips of the player in the seat: his latest record less the stakes seen since.
    std::array<engine::Text*, 4> OtherChips{};
    // Chat bubbles: the text is the first child's Text.
    std::array<engine::GameObject*, 4> ShowChat{};
    std::array<engine::GameObject*, 4> OtherpackText{};
    std::array<engine::GameObject*, 4> OtherWonParticle{};
    std::array<engine::GameObject*, 4> SideParticle{};
    // Face-down cards of seats 0 to 3 (sets 1 to 4) and their face-up pictures.
    std::array<engine::GameObject*, 3> player1Card{}, player2Card{}, player3Card{}, player4Card{};
    std::array<engine::Image*, 3> CardImages1{}, CardImages2{}, CardImages3{}, CardImages4{};

    // Table-wide objects.
    engine::GameObject* TableObj = nullptr;
    engine::Image* MainImg = nullptr;
    // Table pictures: Simple, Joker, private table, Muflis, Hukam.
    std::array<engine::Sprite, 5> ModeTable{};
    engine::GameObject* TableInfoObj = nullptr;  // first child: the Text
    engine::Text* TableChipsText = nullptr;
    engine::GameObject* BootObj2d = nullptr;
    engine::GameObject* NotInRoundObj = nullptr;
    engine::Text* NotInRoundText = nullptr;       // the sit offer's line: why the user watches
    engine::GameObject* EnoughcashErr = nullptr;  // the message box, its Text inside
    engine::GameObject* TipMsgObj = nullptr;      // first child: the Text
    engine::GameObject* View2D_option = nullptr;
    engine::GameObject* StandUpBtnObj = nullptr;
    engine::GameObject* StandUpBtnObjOff = nullptr;
    engine::GameObject* GamePlayObj = nullptr;
    engine::GameObject* netMangeObj = nullptr;  // the connection object "maneger"
    engine::AudioClip TurnSound{}, PackSound{}, TimeupSound{};
    engine::Sprite DefaultImg{};
    engine::AudioSource* audio = nullptr;

    // The 3D table, per screen seat: the character holder (its two variants), the name label
    // over it (its Text; the label is the Text's parent), the win and side-show glows, and the
    // three cards on the felt before it.
    std::array<engine::GameObject*, 4> Player3d{};
    std::array<engine::GameObject*, 4> Male3dObj{}, Female3dObj{};
    std::array<engine::Text*, 4> OtherName3d{};
    std::array<engine::Text*, 4> OtherChips3d{};  // the chips under the name
    // What the seats' tags over the 3D table keep off besides each other (the buttons along
    // the top; the pot's box is always kept clear).
    std::vector<engine::GameObject*> FixedUi3d;
    // Panels of the table that open over the 3D table's tags, which are not shown under them
    // (besides the 3D table's own panels and bubbles).
    std::vector<engine::GameObject*> Covering3d;
    // The user's own name plate over his character, seen when the camera is at another seat.
    engine::Text* UserName3d = nullptr;
    engine::Text* UserChips3d = nullptr;
    std::array<engine::GameObject*, 4> OtherWonParticle3d{}, SideParticle3d{};
    std::array<std::array<engine::GameObject*, 3>, 4> AnimCardOP{};
    // The 3D table's panels: the one chat bubble (first child: the Text) with the sender's
    // name, the information panel of the turn player (status, name, picture, three card
    // pictures; the side show's three cards), the list of shown hands (entries: three card
    // pictures, then the name), the list of packed players (entries: names), the information
    // line, the pot, the tip bubble.
    engine::GameObject* Chat3d = nullptr;
    engine::Text* from3dChat = nullptr;
    engine::GameObject* OinfoObj = nullptr;
    engine::Text* Status3d = nullptr;
    engine::Text* name3D = nullptr;
    engine::Image* spriteImg = nullptr;
    std::array<engine::Image*, 3> ImgS{};
    std::array<engine::Image*, 3> Other3dCarsS{};
    engine::GameObject* Card3DPar = nullptr;
    std::array<engine::GameObject*, 4> CardOther3D{};
    std::array<engine::Text*, 4> OCard3DName{};
    engine::GameObject* packed3d = nullptr;
    engine::GameObject* TableInfoObj3d = nullptr;  // first child: the Text
    engine::Text* Table3dChipTxt = nullptr;
    engine::GameObject* BootAmt3d = nullptr;
    engine::GameObject* TipMsgObj_3d = nullptr;     // first child: the Text
    engine::GameObject* View3DObj = nullptr;        // the 3D world with its camera
    engine::GameObject* View3DObjCanvas = nullptr;  // the 3D table's UI
    engine::GameObject* View3D_option = nullptr;
    // Table-wide pictures the 3D table hides: the 2D decorations and the menu's backdrop.
    std::vector<engine::GameObject*> Decorations2d;
    engine::Image* MenuBackImg = nullptr;
    engine::GameObject* camObj = nullptr;  // the camera mover's object ("MainCamera")

    // State.
    int myVirtualPosi = 6;
    std::vector<int> PosiTable;
    std::vector<engine::PlayerRef> P_TableID;
    std::vector<int> LeaveArr;
    int Card3dVal = 0;
    int pack3dPosi = 0;
    int sendP = -1;
    int senderP = -1;
    bool isSideShow = false;
    int k = 0;

    // Companions, found when first enabled (and the table control object by StartManual).
    UserAnim* userAnim = nullptr;
    CardsTexture* cardTex = nullptr;
    TurnAnim* turnAnim = nullptr;
    CardsAnimScript* cardAnim = nullptr;
    engine::GameObject* giftObj = nullptr;
    engine::Ref<engine::GameObject> tableControl;

    TP_OPERATIONS(AnimScript)

public:
    void OnEnable() override;
    void Update() override;

    // Binds the view to the table control object (tagged "turn") that was just created.
    void StartManual();

    // The screen seat of virtual position v as seen by a user at userPosition.
    static int setVirtual(int userPosition, int v);
    int GetPositionP(int v) const { return setVirtual(myVirtualPosi, v); }

    void TableActive();
    // A picture announcement: v is the player's virtual position (900 when it has none).
    void OtherImages(const std::string& id, engine::PlayerRef player, int v, int userPosition);
    void VirtualTurnposi(int v);
    void ChkPlayerOnF(int v, int s);
    void OtherSee(int v, engine::PlayerRef player);
    // Deals to the virtual positions of the round players, in deal order (an integer list text).
    void PerformCardAnim(const std::string& positions);
    void PerformCardAnimList(const std::vector<int>& positions);
    void SetCardNum(int v, int c0, int c1, int c2, int s0, int s1, int s2);
    void OnCards(int v, bool sideShow);
    void AssignVshow(int v);
    void SideSVirPosi(int asked, int asker);
    void packVPosi(int v);
    void startCashAmin(float amount);
    void Won_particle(int v);
    void OffSideParticle();
    void recevieMsg(int v, const std::string& text, bool isPrivate);
    void TipMsg(engine::PlayerRef player);
    void PlayerTip_msg(engine::PlayerRef player);
    void Giftrecei(engine::PlayerRef from, engine::PlayerRef to, int gift);
    void F_maleCall(int v);
    void player_Leave(int v, engine::PlayerRef player);
    void TableInfoShow(const std::string& text, float seconds);
    void ResetTurnAnim(int isWatch);
    void ClearCardAnim();
    void OffCardAnimT();
    void Inst_cards();
    void ResetPosi();
    // Every seat emptied for a new drawing of the same table (the user's place moved).
    void ClearSeats();
    void OffPlayer();
    void UnfadeBack();
    void standupCall();
    void SitFunCall();
    void SitBtnShow();
    void sitErr();
    void force_LeaveRoom();
    void Player1click();
    void Player2click();
    void Player3click();
    void Player4click();
    void Userclick();
    void CloseeBtnInfoO();
    void fbCheckP();

    // The sit offer's line after the user stood up himself, and after his turn ran out.
    static constexpr const char* kWatchingLine = "You are watching";
    static constexpr const char* kMissedTurnLine = "Your turn ran out, so you were stood up";
    // A filled seat's status before its player is dealt in.
    static constexpr const char* kWaitingStatus = "Waiting";
    static constexpr const char* kPackedStatus = "Packed";

    // The table is drawn in 3D: View3D 1 and the 3D table in the scene.
    bool Is3D() const;
    // The 3D name label's text: the nick cut to its first 13 characters.
    static std::string Label3d(const std::string& nick);
    // The seats' tags and the dealer's bubble placed for this frame's camera (by SeatTags3d,
    // which updates after the camera and the anchors have moved).
    void LayoutTags3d();

    // The picture, name and status of a seat, for the other table parts and tests.
    engine::Text* StatusOf(int s) const {
        return s >= 0 && s < 4 ? OtherStatus[static_cast<size_t>(s)] : nullptr;
    }
    std::array<engine::GameObject*, 3>& FaceDown(int s);
    std::array<engine::Image*, 3>& FaceUp(int s);

private:
    engine::Sequence PerformCardAnimSeq(std::vector<int> positions);
    engine::Sequence OffPlayerSeq();
    engine::Sequence HideChatLater();
    engine::Sequence HideTipLater();
    engine::Sequence HideInfoLater(float seconds);
    engine::Sequence ResetTurnAnimSeq();
    void PlaySound(const engine::AudioClip& clip, float volume);
    void SetStatus(int s, const std::string& word);
    void SeatClick(int s);
    void ClearSeatGifts(int s);
    engine::GameObject* Hub() const;
    void ShowTip(engine::PlayerRef player);
    void HideSeatCards(int s);
    void EmptySeat(int s);
    void AddPair(int s, engine::PlayerRef player);
    bool Watching() const;
    OtherPlayerInfo* Records() const;
    std::optional<float> SyncSeatChips(int s, engine::PlayerRef player);
    void ShowSeatChips(int s, engine::PlayerRef player);
    void SpendAtSeat(int s, float amount);
    void ClearSeatChips(int s);

    // The 3D table's side of the operations above (AnimScript3d.cpp).
    void TableActive3d(bool on);
    void ShowCharacter3d(int s, engine::PlayerRef player, bool dress);
    void Name3d(int s, const std::string& nick);
    void Turn3d(int s);
    void Info3dPanel(int s, bool sideShow);
    void OnCards3d(int s, bool sideShow);
    void Pack3d(int s);
    void Won3d(int s);
    void Chat3dShow(int s, const std::string& text, bool isPrivate);
    void EmptySeat3d(int s);
    void ResetTable3d();
    void Update3d();
    void MoveCamera(int code);
    void HideCards3d(int s);
    // The shown hands and the packed players of the last round off the table.
    void ClearLists3d();
    bool UnderPanel3d(engine::GameObject& tags) const;
    void PlaceTipBubble3d();
    int CameraPlace(const MoveSmooth& mover) const;
    // A seat's side-show glow, 2D and 3D.
    void SideEffect(int s, bool on);
    engine::GameObject* TipPanel() const;
    engine::GameObject* InfoLine() const;

    std::vector<engine::PlayerRef> leftPlayers_;  // gone since the last friend check
    // Per seat: whose chips it shows, from which of his records, and what he staked since.
    struct SeatChips {
        int actor = 0;
        int records = -1;
        float spent = 0.0f;
    };
    std::array<SeatChips, 4> seatChips_{};
    engine::SequenceHandle tipHide_;   // the dealer's bubble of the latest tip
    engine::SequenceHandle infoHide_;  // the information line of the latest call
};

}  // namespace tp

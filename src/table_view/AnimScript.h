// The online table on one client (object "AnimContObj", tagged "AnimAll"): the four seats of
// the other players around the user's own place, their pictures, names, status words, cards,
// chat bubbles, pack marks, win and side-show effects, the pot label and the information line.
// It turns the table's shared seat numbering (virtual positions 0 to 4, 6 = watching) into
// screen seats 0 to 3 relative to the user, and handles sitting, standing and seat taps.
// The 2D table is drawn here; while the 3D table's objects are not in the scene, a client
// with View3D 1 gets this 2D table too.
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

    // State.
    int myVirtualPosi = 6;
    std::vector<int> PosiTable;
    std::vector<engine::PlayerRef> P_TableID;
    std::vector<int> LeaveArr;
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

    std::vector<engine::PlayerRef> leftPlayers_;  // gone since the last friend check
    // Per seat: whose chips it shows, from which of his records, and what he staked since.
    struct SeatChips {
        int actor = 0;
        int records = -1;
        float spent = 0.0f;
    };
    std::array<SeatChips, 4> seatChips_{};
    engine::SequenceHandle tipHide_;  // the dealer's bubble of the latest tip
};

}  // namespace tp

// The offline table's animations: turn rings, bet chips, pack animations, card backs and
// the clean-up after a round. Display only: nothing here feeds back into the round.
// Thread rule: main thread of the table's engine.
#pragma once

#include <array>

#include "platform/engine/Animator.h"
#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Image.h"
#include "profile/TurnRing.h"

namespace tp {

class TurnAnimAi : public engine::Component {
public:
    engine::Image* circularSilder = nullptr;
    engine::Image* User_circularSilder = nullptr;
    std::array<engine::Image*, 4> Other_circularSilder{};
    // Bet chips; each has its amount label as first child and an Animator with "chaal".
    std::array<engine::GameObject*, 4> otherChaalAnim{};
    engine::GameObject* UserChaalAnim = nullptr;
    // Per computer position: face-up cards 0..2, card backs 3..5.
    std::array<engine::GameObject*, 6> Other1CardSeen{};
    std::array<engine::GameObject*, 6> Other2CardSeen{};
    std::array<engine::GameObject*, 6> Other3CardSeen{};
    std::array<engine::GameObject*, 6> Other4CardSeen{};
    std::array<engine::Image*, 3> userCardSeen{};
    std::array<engine::Animator*, 4> OtherPackAnim{};
    engine::Animator* UserPackAnim = nullptr;
    engine::Sprite defaultCard;
    bool OneCall = false;
    float time_ = 10.0f;
    bool oneTime = false;
    int tempPosi = -1;
    // The user's ring: the seconds left beside it and the tick of its last seconds.
    turn_ring::UserClock userClock;

    TP_OPERATIONS(TurnAnimAi)

public:
    void Start() override;
    void Update() override;

    void userTurnAnim();
    void OtherTurnAnim(int posi);
    void OffTurnAnim();
    void Chaal_AnimUser(float Amount);
    void Chaal_AnimOther(float Amount, int Posi);
    void FirstChaal(float bootAmt);
    void PackUser_Anim();
    void PackOther_Anim(int posi);
    void OffCardWaitOne();
    void OffCardWaitTwo();
    void OffCardWaitThree();
    void OffCardWaitFour();
    void OffAllAnim();
    void offChaal();

    // The six card objects of a computer position 0..3.
    std::array<engine::GameObject*, 6>& OtherCards(int posi);

private:
    void StartRing(engine::Image* ring);
    void HideBacks(int posi);
    engine::Sequence HideUserChip();
    engine::Sequence CleanUpTable();

    engine::SequenceHandle userChipHide_;
    float stakeUnit_ = 0.0f;  // the round's first stake: what a one-chip stack stands for
};

}  // namespace tp

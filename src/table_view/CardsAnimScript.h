// The deal on the online table, seen on screen: three passes of 1.8 seconds, one card to
// each seat of the round per pass, flown by one dealt-card object per seat (and one for the
// user) whose CardEventCall turns up the seat's cards; cleared 0.5 s after the third pass.
// On the object tagged "animcard".
// Thread rule: main thread of the table's engine.
#pragma once

#include <array>
#include <vector>

#include "platform/engine/Animator.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace tp {

class CardsAnimScript : public engine::Component {
public:
    // The deal: three passes, one card to every seat in each.
    static constexpr int kPasses = 3;
    static constexpr float kPassSeconds = 1.8f;
    static constexpr float kDealSeconds = kPasses * kPassSeconds;

    // Prefab names of the dealt-card templates (one per screen seat) and the user's.
    std::array<std::string, 4> I_animObj{};
    std::string I_aUserObj;
    engine::GameObject* CardAnimParnt = nullptr;
    std::array<engine::GameObject*, 3> cardget1{}, cardget2{}, cardget3{}, cardget4{};
    std::array<engine::GameObject*, 3> cardgetUser{};
    engine::AudioClip CardSound{};
    engine::GameObject* DeafaultCard = nullptr;
    engine::GameObject* GamePlayObj = nullptr;
    engine::GameObject* LoadingObj = nullptr;
    engine::GameObject* UserObj = nullptr;
    // The 3D table's deal: its templates, their parent, each seat's and the user's cards on
    // the felt, and the deck at the dealer's place. Without I_Anim3D the deal is the 2D one.
    std::array<std::string, 4> I_Anim3D{};
    std::string U_Anim3D;
    engine::GameObject* CardAnim3DParnt = nullptr;
    std::array<engine::GameObject*, 3> card3Dget1{}, card3Dget2{}, card3Dget3{}, card3Dget4{};
    std::array<engine::GameObject*, 3> card3DgetUser{};
    engine::GameObject* Default3Dcard = nullptr;

    std::array<engine::Ref<engine::GameObject>, 4> objectAnim{};
    std::array<engine::Animator*, 4> anim{};
    engine::Ref<engine::GameObject> U_AnimObj;
    engine::Animator* userAnim = nullptr;
    bool animChk = false;
    std::vector<int> Arr;
    bool Uuuu = false;

    TP_OPERATIONS(CardsAnimScript)

public:
    void Update() override;

    void InstanAnimObj();
    void StartAnimNow(const std::vector<int>& seats, bool userIn);
    void StatNowAnim();
    void Start_Anim_Now(int n);
    void tt();
    void OffCardsObj();
    void DestroyObjet();
    // A start asked from outside the frame's update: taken once by the next frame.
    void RequestStart(const std::vector<int>& seats, bool userIn);

private:
    engine::Sequence startAnim(int k);
    bool TableShown() const;
    bool Is3D() const;
    std::array<engine::GameObject*, 3>& SeatCards(int s);
    void ShowDeck(bool on);

    engine::SequenceHandle pass_;
};

}  // namespace tp

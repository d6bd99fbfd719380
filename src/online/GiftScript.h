// The gift panel and the gifts' effects on the five seat positions of an online table: who the
// next gift goes to (the player whose card was opened last), the panel opening and closing,
// the sending to every client through the table's message hub, and on every client the effect
// on the receiver's seat for its time. Position 0 is the user's own seat, 1 to 4 the other
// seats in the table view's order; every per-seat list is indexed by it.
// In 2D a seat shows its objects under OtherObjChk[p] and its particle effects as the children
// of its 2D anchor ParticlePosi[p] (child k is particle effect k); in 3D the children of its 3D
// anchor. Every effect ends by its position's clean-up timer at the latest.
// Thread rule: main thread of the table's engine.
#pragma once

#include <array>

#include "platform/engine/Animator.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Sequence.h"
#include "platform/engine/Value.h"

namespace tp {

class GiftScript : public engine::Component {
    TP_OPERATIONS(GiftScript)
public:
    static constexpr int kPositions = 5;
    static constexpr int kUserCode = 10;  // posiG of the user's own seat
    static constexpr float kCleanUpSeconds = 15.0f;
    static constexpr float kPanelCloseSeconds = 0.8f;

    using SeatList = std::array<engine::GameObject*, kPositions>;

    engine::PlayerRef P_gift;  // the player the next gift goes to
    int position = 0;          // the effect position of the gift being shown

    engine::GameObject* data_p = nullptr;   // the table's message hub; found by tag if unset
    engine::GameObject* GiftObj = nullptr;  // the gift panel
    engine::Animator* giftAnim = nullptr;   // its "giftAnim": 1 opens, 0 closes
    std::array<engine::GameObject*, 5> Off2D_Gift{};  // first four 2D only, the fifth 3D only
    engine::GameObject* offPopMsg = nullptr;          // the player card
    engine::GameObject* ChatObj = nullptr;            // the chat panel's control
    engine::AudioSource* audio = nullptr;

    SeatList ParticlePosi{}, ParticlePosi3d{}, Phat{}, Clap{}, Heart{}, Donkey{}, Guns{},
        FlagsObj{}, OtherObjChk{};

    void giftPlayer(engine::PlayerRef player);
    void SendGift();
    void OnGift();
    void OffGift();
    void GiftSendNow(int giftValue);
    void gift_received(engine::PlayerRef sender_p, engine::PlayerRef send_to, int giftVal,
                       int posiG);
    // By table position 0 to 3, or 10 for the user.
    void OffPlgifts(int posi_p);
    void OffAllChild();
    void BlockOther();
    void Private_Chat();

    // Whether a clean-up timer runs at a position (for the table's own checks and tests).
    bool TimerRunning(int p) const;
    // Whether the next gift has someone to go to: the user himself, or a player this table
    // still seats. A gift to nobody is neither paid nor sent.
    bool ReceiverSeated() const;

private:
    bool Is3D() const;
    // A seat position's effect anchor: ParticlePosi3d in the 3D view, else ParticlePosi.
    engine::GameObject* Anchor(int p) const;
    // Whether the seat at a position is on the screen (an empty seat or a standing user's
    // place takes no gift).
    bool SeatShowing(int p) const;
    engine::GameObject* Hub() const;
    void ParticleEffect(int k, int p);
    void ShowObject(int gift, int p);
    void OffOther(int p);
    void StrtOffT(int p, engine::GameObject* obj);
    void OffSeat(int p);
    engine::Sequence HideLater(int p, engine::GameObject* obj);
    engine::Sequence HidePanelLater();

    std::array<engine::SequenceHandle, kPositions> timers_{};
    std::array<bool, kPositions> timerOn_{};
    engine::SequenceHandle panelClose_;
};

}  // namespace tp

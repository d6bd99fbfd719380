/*
 * Plays the table's visual cues: a turn ring that runs down, bet chips, pack animations and a
 * delayed clean-up. One ring runs at a time, held in circularSilder; StartRing switches it, Update
 * steps it each frame, and OffTurnAnim empties it on time-out or on request. Chip pictures are
 * scaled against stakeUnit_, so FirstChaal has to come before the round's other bets. OffAllAnim
 * ends the ring at once but leaves cards, packs and chips in view until CleanUpTable has waited.
 */
#include "offline/TurnAnimAi.h"

#include "platform/art/ArtIds.h"
#include "platform/engine/Image.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "profile/AmountText.h"

namespace tp {

using engine::Animator;
using engine::GameObject;
using engine::Sequence;
using engine::Wait;

namespace {

void SetChaal(GameObject* chip, int value) {
    if (chip == nullptr) return;
    if (auto* anim = chip->GetComponent<Animator>()) anim->SetInteger("chaal", value);
}

void SetChipLabel(GameObject* chip, const std::string& text) {
    if (chip == nullptr || chip->child(0) == nullptr) return;
    if (auto* label = chip->child(0)->GetComponent<engine::Text>()) label->text = text;
}

// The stake's amount and a stack as tall as the stake is against the round's first stake.
void SetChipStake(GameObject* chip, float amount, float unit) {
    SetChipLabel(chip, AmountText(amount));
    if (auto* image = chip != nullptr ? chip->GetComponent<engine::Image>() : nullptr)
        image->sprite = engine::Sprite{art::SeatStackFor(amount, unit)};
}

void SetPack(Animator* anim, int value) {
    if (anim != nullptr) anim->SetInteger("packA", value);
}

}  // namespace

void TurnAnimAi::BindOperations(engine::OpTable<TurnAnimAi>& ops) {
    ops.Bind("userTurnAnim", &TurnAnimAi::userTurnAnim);
    ops.Bind("OtherTurnAnim", &TurnAnimAi::OtherTurnAnim);
    ops.Bind("OffTurnAnim", &TurnAnimAi::OffTurnAnim);
    ops.Bind("Chaal_AnimUser", &TurnAnimAi::Chaal_AnimUser);
    ops.Bind("Chaal_AnimOther", &TurnAnimAi::Chaal_AnimOther);
    ops.Bind("FirstChaal", &TurnAnimAi::FirstChaal);
    ops.Bind("PackUser_Anim", &TurnAnimAi::PackUser_Anim);
    ops.Bind("PackOther_Anim", &TurnAnimAi::PackOther_Anim);
    ops.Bind("OffCardWaitOne", &TurnAnimAi::OffCardWaitOne);
    ops.Bind("OffCardWaitTwo", &TurnAnimAi::OffCardWaitTwo);
    ops.Bind("OffCardWaitThree", &TurnAnimAi::OffCardWaitThree);
    ops.Bind("OffCardWaitFour", &TurnAnimAi::OffCardWaitFour);
    ops.Bind("OffAllAnim", &TurnAnimAi::OffAllAnim);
    ops.Bind("offChaal", &TurnAnimAi::offChaal);
}

void TurnAnimAi::Start() {
    userClock.Stop();
}

void TurnAnimAi::Update() {
    // oneTime is set by StartRing and cleared by OffTurnAnim, so a ring that has run down is not
    // stepped again.
    if (!oneTime || circularSilder == nullptr) return;
    const bool ranDown = turn_ring::Step(*circularSilder, engine::Time::deltaTime(), time_);
    // Follow comes before OffTurnAnim, which stops the clock and empties the ring; the other way
    // round, the clock would be driven again after its stop.
    if (circularSilder == User_circularSilder) userClock.Follow(circularSilder->fillAmount, time_);
    if (ranDown) OffTurnAnim();
}

void TurnAnimAi::userTurnAnim() {
    StartRing(User_circularSilder);
}

void TurnAnimAi::OtherTurnAnim(int posi) {
    // An unknown position leaves the running ring as it is.
    if (posi < 0 || posi >= 4) return;
    tempPosi = posi;
    StartRing(Other_circularSilder[static_cast<size_t>(posi)]);
}

void TurnAnimAi::StartRing(engine::Image* ring) {
    // The old ring is emptied before the pointer moves on. Update steps only the current ring, so
    // the old one would otherwise stay partly filled.
    if (circularSilder != nullptr) circularSilder->fillAmount = 0.0f;
    circularSilder = ring;
    userClock.Stop();
    if (circularSilder == nullptr) return;
    turn_ring::Fill(*circularSilder);
    if (circularSilder == User_circularSilder) userClock.Start(time_);
    oneTime = true;
}

void TurnAnimAi::OffTurnAnim() {
    oneTime = false;
    userClock.Stop();
    if (circularSilder != nullptr) circularSilder->fillAmount = 0.0f;
}

void TurnAnimAi::Chaal_AnimUser(float Amount) {
    if (UserChaalAnim == nullptr) return;
    UserChaalAnim->SetActive(true);
    UserChaalAnim->SendMessage("ResetUser");
    SetChaal(UserChaalAnim, 1);
    SetChipStake(UserChaalAnim, Amount, stakeUnit_);
    // A new bet restarts the hiding, so a quick second bet is not cut short.
    StopSequence(userChipHide_);
    // With bets at 0 s and 0.5 s the chip hides at 1.3 s; the first timer alone would have hidden
    // it at 0.8 s.
    userChipHide_ = StartSequence(HideUserChip());
}

Sequence TurnAnimAi::HideUserChip() {
    co_await Wait(0.8f);
    SetChaal(UserChaalAnim, 0);
    if (UserChaalAnim != nullptr) UserChaalAnim->SetActive(false);
}

// Unlike the user's chip, these have no hide timer: they keep the last bet on show until offChaal
// resets them.
void TurnAnimAi::Chaal_AnimOther(float Amount, int Posi) {
    if (Posi < 0 || Posi >= 4) return;
    GameObject* chip = otherChaalAnim[static_cast<size_t>(Posi)];
    if (chip == nullptr) return;
    chip->SetActive(true);
    SetChaal(chip, 1);
    SetChipStake(chip, Amount, stakeUnit_);
}

void TurnAnimAi::FirstChaal(float bootAmt) {
    // Stored before any chip is set, because SetChipStake measures each stack against it; a later
    // order would size the boot by the previous round's unit.
    stakeUnit_ = bootAmt;
    for (int p = 0; p < 4; ++p) Chaal_AnimOther(bootAmt, p);
    Chaal_AnimUser(bootAmt);
}

void TurnAnimAi::PackUser_Anim() {
    SetPack(UserPackAnim, 1);
}

void TurnAnimAi::PackOther_Anim(int posi) {
    if (posi >= 0 && posi < 4) SetPack(OtherPackAnim[static_cast<size_t>(posi)], 1);
}

// Returns the array itself, not a copy. Position 3 and any number outside 0 to 2 get the fourth
// set, so callers must pass a valid position.
std::array<GameObject*, 6>& TurnAnimAi::OtherCards(int posi) {
    switch (posi) {
        case 0:
            return Other1CardSeen;
        case 1:
            return Other2CardSeen;
        case 2:
            return Other3CardSeen;
        default:
            return Other4CardSeen;
    }
}

void TurnAnimAi::HideBacks(int posi) {
    auto& cards = OtherCards(posi);
    for (size_t i = 3; i < 6; ++i)
        if (cards[i] != nullptr) cards[i]->SetActive(false);
}

void TurnAnimAi::OffCardWaitOne() {
    HideBacks(0);
}
void TurnAnimAi::OffCardWaitTwo() {
    HideBacks(1);
}
void TurnAnimAi::OffCardWaitThree() {
    HideBacks(2);
}
void TurnAnimAi::OffCardWaitFour() {
    HideBacks(3);
}

void TurnAnimAi::OffAllAnim() {
    // While a clean-up is pending, further calls do nothing, so two never overlap. They also skip
    // OffTurnAnim, so a ring started in the meantime keeps running.
    if (OneCall) return;
    OneCall = true;
    OffTurnAnim();
    StartSequence(CleanUpTable());
}

// The five seconds leave the shown hands and pack marks readable before everything is cleared for
// all four positions, whether or not they played.
Sequence TurnAnimAi::CleanUpTable() {
    co_await Wait(5.0f);
    for (int p = 0; p < 4; ++p)
        for (GameObject* card : OtherCards(p))
            if (card != nullptr) card->SetActive(false);
    for (engine::Image* card : userCardSeen) {
        if (card == nullptr) continue;
        card->gameObject().SetActive(false);
        // The default picture goes back on, so the old hand's face does not linger on the hidden
        // image.
        card->sprite = defaultCard;
    }
    for (Animator* anim : OtherPackAnim) SetPack(anim, 0);
    SetPack(UserPackAnim, 0);
    offChaal();
    // Cleared last, since it reopens OffAllAnim. If this sequence were stopped earlier, the flag
    // would stay set and later calls would return at once.
    OneCall = false;
}

void TurnAnimAi::offChaal() {
    for (GameObject* chip : otherChaalAnim) {
        if (chip == nullptr) continue;
        // The other seats' chips are left active with an empty label, while the user's chip keeps
        // whatever active state it has. The stack pictures stay until the next bet replaces them.
        chip->SetActive(true);
        SetChaal(chip, 0);
        SetChipLabel(chip, "");
    }
    SetChaal(UserChaalAnim, 0);
    SetChipLabel(UserChaalAnim, "");
}

}  // namespace tp

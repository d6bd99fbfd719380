#include "offline/OfflineBot.h"

#include <cstdio>
#include <string>

#include "cards/HandClass.h"
#include "platform/engine/Button.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Image.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"

namespace tp {

using engine::GameObject;

OfflineBot::OfflineBot(uint64_t seed) : rng_(seed ^ 0x9E3779B97F4A7C15ull) {}

bool OfflineBot::Chance(int percent) {
    return rng_.Range(0, 100) < percent;
}

GameObject* OfflineBot::Named(const std::string& name) {
    auto it = named_.find(name);
    if (it != named_.end() && it->second) return it->second.get();
    for (GameObject* obj : gameObject().scene().AllObjects()) {
        if (obj->name() == name && !obj->destroyed()) {
            named_[name] = obj;
            return obj;
        }
    }
    return nullptr;
}

bool OfflineBot::IsShown(const std::string& name) {
    GameObject* obj = Named(name);
    return obj != nullptr && obj->activeInHierarchy();
}

bool OfflineBot::PressNamed(const std::string& name) {
    GameObject* obj = Named(name);
    auto* button = obj != nullptr ? obj->GetComponent<engine::Button>() : nullptr;
    return button != nullptr && button->Press();
}

void OfflineBot::Update() {
    const double now = engine::Time::time();
    // The help covers the table: a player reads it or closes it, and presses nothing behind it.
    if (IsShown("HelpObj")) return;
    // The level panel greets the table; close it as a player would.
    if (IsShown("InfoBackBtn")) PressNamed("InfoBackBtn");

    const bool turn = IsShown("BackInput_Obj");
    if (turn && !inTurn_) {
        inTurn_ = true;
        idleThisTurn_ = Chance(6);
        actAt_ = now + rng_.Range(0.4f, 3.0f);
        if (idleThisTurn_) ++turnsIdle_;
    } else if (!turn) {
        inTurn_ = false;
        // Between turns, now and then a tip for the dealer.
        if (IsShown("TipBtn") && rng_.Range(0, 4000) == 0) PressNamed("TipBtn");
        return;
    }
    if (idleThisTurn_ || now < actAt_) return;
    PlayTurn();
}

// What the user's face-up cards say once seen: nothing (not seen), weak (a high card) or
// worth playing (a pair or better). Read off the card pictures, as a player reads them.
OfflineBot::Hand OfflineBot::SeenHand() {
    tp::Hand hand{};
    for (int i = 0; i < 3; ++i) {
        GameObject* card = Named("UserCard" + std::to_string(i));
        auto* image = card != nullptr ? card->GetComponent<engine::Image>() : nullptr;
        int rank = 0, suit = 0;
        if (image == nullptr ||
            std::sscanf(image->sprite.id.c_str(), "card_%d_%d", &rank, &suit) != 2)
            return Hand::Unseen;
        hand[static_cast<size_t>(i)] = rank;
        hand[static_cast<size_t>(i) + 3] = suit;
    }
    return Classify(hand) == HandClass::HighCard ? Hand::Weak : Hand::Good;
}

void OfflineBot::PlayTurn() {
    ++turnsPlayed_;
    if (IsShown("See_btnObj") && Chance(45)) PressNamed("See_btnObj");
    const Hand hand = IsShown("See_btnObj") ? Hand::Unseen : SeenHand();
    const bool good = hand == Hand::Good;
    if (IsShown("IncrAmtObj") && Chance(good ? 40 : 15)) {
        PressNamed("IncrAmtObj");
        if (Chance(20)) PressNamed("DecrAmtObj");
    }
    bool acted = false;
    if (IsShown("showCardObj") && Chance(good ? 60 : 20))
        acted = PressNamed("showCardObj");
    else if (IsShown("sideShowObj") && Chance(good ? 40 : 15))
        acted = PressNamed("sideShowObj");
    else if (Chance(hand == Hand::Weak ? 60 : hand == Hand::Unseen ? 3 : 0))
        acted = PressNamed("Pack_btnObj");
    // An action that did not end the turn (no side-show target any more) falls back to a
    // chaal; too few chips even for that, and the seat gives the round up.
    if (!acted || IsShown("BackInput_Obj")) PressNamed("Chaal_btnObj");
    if (IsShown("BackInput_Obj")) PressNamed("Pack_btnObj");
    inTurn_ = false;
}

}  // namespace tp

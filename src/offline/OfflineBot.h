// A seeded policy that plays the user's seat at the offline table by pressing its buttons by
// object name, as taps would: see, chaal, double, side show, show, pack and tip; now and then
// it lets its turn run out. It draws from its own source, so the table's draws stay those of
// the game's seed.
// Thread rule: main thread of the table's engine.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"

namespace tp {

class OfflineBot : public engine::Component {
public:
    explicit OfflineBot(uint64_t seed);

    void Update() override;

    int turnsPlayed() const { return turnsPlayed_; }
    int turnsLetRunOut() const { return turnsIdle_; }

private:
    enum class Hand { Unseen, Weak, Good };
    Hand SeenHand();
    void PlayTurn();
    bool Chance(int percent);
    // The table's objects by name, looked up once (the table keeps them for its life).
    engine::GameObject* Named(const std::string& name);
    bool IsShown(const std::string& name);
    bool PressNamed(const std::string& name);

    std::map<std::string, engine::Ref<engine::GameObject>> named_;

    engine::SeededRandom rng_;
    bool inTurn_ = false;
    bool idleThisTurn_ = false;
    double actAt_ = 0.0;
    int turnsPlayed_ = 0;
    int turnsIdle_ = 0;
};

}  // namespace tp

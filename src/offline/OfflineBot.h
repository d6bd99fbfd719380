// A seeded policy that plays the user's seat at the offline table by pressing its buttons by
// object name, as taps would: see, chaal, double, side show, show, pack and tip; now and then
// it lets its turn run out. It draws from its own source, so the table's draws stay those of
// the game's seed.
// Thread rule: main thread of the table's engine.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Random.h"

namespace tp {

class OfflineBot : public engine::Component {
public:
    explicit OfflineBot(uint64_t seed);

    void Update() override;

    // Presses the button on the active object of that name; answers whether it ran.
    static bool Press(std::string_view objectName);

    int turnsPlayed() const { return turnsPlayed_; }
    int turnsLetRunOut() const { return turnsIdle_; }

private:
    void PlayTurn();
    bool Chance(int percent);

    engine::SeededRandom rng_;
    bool inTurn_ = false;
    bool idleThisTurn_ = false;
    double actAt_ = 0.0;
    int turnsPlayed_ = 0;
    int turnsIdle_ = 0;
};

}  // namespace tp

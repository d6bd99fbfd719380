// A character's eyes closing for a moment every few seconds, on the engine clock (each
// character at its own phase), so faces at the table are not fixed stares.
// Thread rule: main thread of the owning engine only.
#pragma once

#include <vector>

#include "platform/engine/Component.h"

namespace tp::engine {
class GameObject;
}

namespace tp::models {

class Blink : public engine::Component {
public:
    std::vector<engine::GameObject*> eyes;
    float period = 4.3f;  // seconds from one blink to the next
    float phase = 0;      // seconds into the period at time 0
    float closedFor = 0.14f;

    bool closed() const { return closed_; }
    void Update() override;

private:
    bool closed_ = false;
};

}  // namespace tp::models

// Animator with named integer parameters. A state is tied to (parameter, value): when the
// parameter is set to that value the state's clip plays from its start. A clip has a length,
// a visual effect the back end applies to the object (scale, fade, slide, ...), and named
// events at given times, each run as SendMessage on the animator's object when the clip time
// passes it — by the clock, with or without a window ("animEnd" and the like).
// Thread rule: main thread of the owning engine only.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Value.h"

namespace tp::engine {

enum class AnimEffect {
    None,
    ScaleIn,   // grows from 0 to full size (panel shown)
    ScaleOut,  // shrinks to 0 (panel hidden)
    FadeIn,
    FadeOut,
    SlideInLeft,
    SlideInRight,
    SlideInTop,
    SlideInBottom,
    SlideOutLeft,
    SlideOutRight,
    SlideOutTop,
    SlideOutBottom,
    Pulse,     // looping gentle scale (highlights)
    MoveFrom,  // moves from (fromX, fromY) offset to its place (chips flying to the pot)
    Spin       // rotation (loading)
};

struct AnimEvent {
    float time = 0.0f;
    std::string operation;
    Value arg;
};

struct AnimClip {
    std::string name;
    float length = 0.3f;
    bool loop = false;
    AnimEffect effect = AnimEffect::None;
    float fromX = 0.0f, fromY = 0.0f;  // MoveFrom offset, canvas pixels
    std::vector<AnimEvent> events;
};

// What the current clip does to its object's picture at this point of the clip.
struct AnimPose {
    float dx = 0, dy = 0;  // canvas pixels
    float scale = 1, alpha = 1;
    float rotation = 0;  // degrees, clockwise
};

class Animator : public Component {
public:
    void SetInteger(const std::string& param, int value);
    int GetInteger(const std::string& param) const;  // 0 when never set
    void AddState(const std::string& param, int value, AnimClip clip);
    // Plays a clip of a state by its name, from its start.
    void Play(const std::string& clipName);

    const AnimClip* currentClip() const;
    float clipTime() const { return clipTime_; }
    // 0..1 of the current clip (1 once a non-looping clip ended).
    float normalizedTime() const;
    // The current clip's effect now; the identity with no clip or an effect of None.
    AnimPose pose() const;
    float speed = 1.0f;

    void Update() override;
    // Like a game engine's animator, disabling resets the state and the parameters.
    void OnDisable() override;

private:
    struct State {
        std::string param;
        int value;
        AnimClip clip;
    };
    void Enter(size_t stateIndex);
    std::map<std::string, int> params_;
    std::vector<State> states_;
    std::optional<size_t> current_;
    float clipTime_ = 0.0f;
    size_t nextEvent_ = 0;
    unsigned entries_ = 0;  // counts state entries, so events stop when one re-enters
};

}  // namespace tp::engine

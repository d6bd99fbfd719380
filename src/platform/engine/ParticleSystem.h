// A small particle emitter for effects drawn over the UI: particles are born at a rate and in
// bursts inside a shape round the object's centre, fly with a speed and direction (spread)
// under gravity, and change colour and size from birth to death. Their state is stepped by
// the game clock in Update, so it is the same with or without a window; the back end only
// draws what is there (a sprite tinted by the colour, or a filled square with none).
// Positions are canvas pixels from the centre of the object's rect, y down.
// Thread rule: main thread of the owning engine only.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"

namespace tp::engine {

struct Particle {
    float x = 0, y = 0;    // from the emitter's centre
    float vx = 0, vy = 0;  // pixels a second
    float age = 0, lifetime = 1;
};

enum class EmitShape {
    Point,   // all at the centre
    Circle,  // anywhere inside a circle of `radius`
    Ring,    // on the edge of a circle of `radius`
    Box      // anywhere inside a `width` x `height` box
};

class ParticleSystem : public Component {
public:
    // Emission.
    float rate = 0.0f;         // particles a second while emitting
    int burst = 0;             // born at once when play starts
    float duration = 0.0f;     // seconds of emission after Play; 0 emits until Stop
    bool playOnEnable = true;  // plays on the first frame the object shows
    int maxParticles = 256;    // births beyond this many alive are dropped
    EmitShape shape = EmitShape::Point;
    float radius = 0.0f;
    float width = 0.0f, height = 0.0f;

    // Motion: a speed in [speedMin, speedMax] along a direction in degrees clockwise from
    // up, spread evenly over `spread` degrees round it (360: every way).
    float lifetimeMin = 1.0f, lifetimeMax = 1.0f;
    float speedMin = 0.0f, speedMax = 0.0f;
    float direction = 0.0f, spread = 360.0f;
    float gravityX = 0.0f, gravityY = 0.0f;  // pixels a second squared

    // Looks over life, from birth to death.
    Color startColor{1, 1, 1, 1}, endColor{1, 1, 1, 0};
    float startSize = 8.0f, endSize = 8.0f;  // side of the square, pixels
    Sprite sprite;                           // empty: a filled square

    uint32_t seed = 1;  // the emitter's own draws, so effects never disturb the game's

    void Play();   // starts emitting anew, with the burst
    void Stop();   // stops emitting; the particles alive run out their lifetimes
    void Clear();  // stops and removes every particle
    void Emit(int count);

    bool isEmitting() const { return emitting_; }
    // Nothing alive and nothing more to come.
    bool isDone() const { return !emitting_ && particles_.empty(); }
    const std::vector<Particle>& particles() const { return particles_; }
    Color ColourOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // Advances the particles by dt seconds (Update does it with the frame's time).
    void Step(float dt);

private:
    void Spawn();
    float Uniform(float lo, float hi);

    std::vector<Particle> particles_;
    std::mt19937 rng_;
    bool seeded_ = false;
    bool playPending_ = false;
    bool emitting_ = false;
    float emittedFor_ = 0.0f;
    float owed_ = 0.0f;  // fraction of a particle the rate has earned
};

}  // namespace tp::engine

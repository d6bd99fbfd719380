#include "platform/engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/Time.h"

namespace tp::engine {

namespace {
float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
float LifeFraction(const Particle& p) {
    return p.lifetime > 0.0f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
}
constexpr float kBirthEpsilon = 1e-3f;
constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;
}  // namespace

// The play waits for the first frame shown, so settings made after the component was added
// (burst, seed) count.
void ParticleSystem::OnEnable() {
    playPending_ = playOnEnable;
}

// A hidden effect is over: shown again it starts afresh.
void ParticleSystem::OnDisable() {
    Clear();
}

void ParticleSystem::Play() {
    playPending_ = false;
    emitting_ = true;
    emittedFor_ = 0.0f;
    owed_ = 0.0f;
    Emit(burst);
}

void ParticleSystem::Stop() {
    emitting_ = false;
    owed_ = 0.0f;
}

void ParticleSystem::Clear() {
    Stop();
    playPending_ = false;
    particles_.clear();
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) Spawn();
}

float ParticleSystem::Uniform(float lo, float hi) {
    if (!seeded_) {
        rng_.seed(seed);
        seeded_ = true;
    }
    if (!(hi > lo)) return lo;
    return std::uniform_real_distribution<float>(lo, hi)(rng_);
}

void ParticleSystem::Spawn() {
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    Particle p;
    switch (shape) {
        case EmitShape::Point:
            break;
        case EmitShape::Circle: {
            // sqrt keeps the disc evenly filled rather than crowded at the centre.
            const float r = radius * std::sqrt(Uniform(0.0f, 1.0f));
            const float a = Uniform(0.0f, 360.0f) * kDegrees;
            p.x = r * std::sin(a);
            p.y = -r * std::cos(a);
            break;
        }
        case EmitShape::Ring: {
            const float a = Uniform(0.0f, 360.0f) * kDegrees;
            p.x = radius * std::sin(a);
            p.y = -radius * std::cos(a);
            break;
        }
        case EmitShape::Box:
            p.x = Uniform(-width / 2, width / 2);
            p.y = Uniform(-height / 2, height / 2);
            break;
    }
    const float heading = (direction + Uniform(-spread / 2, spread / 2)) * kDegrees;
    const float speed = Uniform(speedMin, speedMax);
    p.vx = speed * std::sin(heading);
    p.vy = -speed * std::cos(heading);
    p.lifetime = std::max(0.0f, Uniform(lifetimeMin, lifetimeMax));
    if (p.lifetime <= 0.0f) return;  // would die at birth
    particles_.push_back(p);
}

void ParticleSystem::Update() {
    if (playPending_) Play();
    Step(Time::deltaTime());
}

void ParticleSystem::Step(float dt) {
    if (!(dt > 0.0f)) return;
    for (Particle& p : particles_) {
        p.age += dt;
        p.vx += gravityX * dt;
        p.vy += gravityY * dt;
        p.x += p.vx * dt;
        p.y += p.vy * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!emitting_) return;
    // Emission time is cut at the duration so the last frame earns only its share.
    float emitDt = dt;
    if (duration > 0.0f) emitDt = std::min(dt, std::max(0.0f, duration - emittedFor_));
    emittedFor_ += dt;
    owed_ += rate * emitDt;
    // Float steps summed to the duration fall a hair short of whole births; a long frame
    // cannot flood the system (births stop at the cap anyway).
    const float whole = std::floor(owed_ + kBirthEpsilon);
    const int births = static_cast<int>(std::min(whole, static_cast<float>(maxParticles)));
    owed_ = std::max(0.0f, owed_ - whole);
    Emit(births);
    if (duration > 0.0f && emittedFor_ >= duration) Stop();
}

Color ParticleSystem::ColourOf(const Particle& p) const {
    const float t = LifeFraction(p);
    return {Lerp(startColor.r, endColor.r, t), Lerp(startColor.g, endColor.g, t),
            Lerp(startColor.b, endColor.b, t), Lerp(startColor.a, endColor.a, t)};
}

float ParticleSystem::SizeOf(const Particle& p) const {
    return std::max(0.0f, Lerp(startSize, endSize, LifeFraction(p)));
}

}  // namespace tp::engine

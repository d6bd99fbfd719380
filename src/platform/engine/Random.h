// The uniform random source of the game. Range(min, max) on integers excludes max.
// Seedable (--seed) for repeatable runs; tests install a scripted source to force draws.
// Thread rule: the current source belongs to the calling thread (one engine per thread).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <random>

namespace tp::engine {

class IRandomSource {
public:
    virtual ~IRandomSource() = default;
    // Uniform integer in [min, maxExclusive); answers min when maxExclusive <= min.
    virtual int Range(int min, int maxExclusive) = 0;
    // Uniform float in [min, max].
    virtual float Range(float min, float max) = 0;
};

// Deterministic for a given seed on every platform (no std::uniform_*_distribution).
class SeededRandom : public IRandomSource {
public:
    explicit SeededRandom(uint64_t seed);
    int Range(int min, int maxExclusive) override;
    float Range(float min, float max) override;

private:
    uint64_t Next();
    std::mt19937_64 gen_;
};

// Answers queued values first (each integer draw takes the next queued integer, which must
// lie in the asked range, else the draw falls back), then falls back to a seeded source.
class ScriptedRandom : public IRandomSource {
public:
    explicit ScriptedRandom(uint64_t fallbackSeed = 1);
    void Push(int v) { ints_.push_back(v); }
    void Push(std::initializer_list<int> vs) { ints_.insert(ints_.end(), vs.begin(), vs.end()); }
    void PushFloat(float v) { floats_.push_back(v); }
    size_t pending() const { return ints_.size(); }
    // Count of integer draws that found a queued value out of range.
    int mismatches() const { return mismatches_; }
    int Range(int min, int maxExclusive) override;
    float Range(float min, float max) override;

private:
    std::deque<int> ints_;
    std::deque<float> floats_;
    SeededRandom fallback_;
    int mismatches_ = 0;
};

class Random {
public:
    static int Range(int min, int maxExclusive) { return Source().Range(min, maxExclusive); }
    static float Range(float min, float max) { return Source().Range(min, max); }
    // Replaces the thread's source by a seeded one.
    static void Seed(uint64_t seed);
    static void Use(std::shared_ptr<IRandomSource> source);
    static IRandomSource& Source();
};

}  // namespace tp::engine

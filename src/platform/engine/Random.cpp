/*
 * Draws uniform integers and floats from the source installed for the calling thread, either a
 * seeded generator or queued values backed by one. Seeding or installing replaces that source, and
 * the first use without one creates it from a random seed.
 */
#include "platform/engine/Random.h"

namespace tp::engine {

SeededRandom::SeededRandom(uint64_t seed) : gen_(seed) {}

uint64_t SeededRandom::Next() {
    return gen_();
}

int SeededRandom::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // Widening before the subtraction avoids int overflow, as from -2000000000 to 2000000000.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    // Rejection keeps the draw uniform for every span.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t x;
    // With a span of 6 the limit is UINT64_MAX - 3, a multiple of 6, so just the top 4 values are
    // drawn again.
    do {
        x = Next();
    } while (x >= limit);
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(x % span));
}

float SeededRandom::Range(float min, float max) {
    // Dividing 53 bits by 2^53 - 1 reaches both 0 and 1, so max itself can be drawn.
    const double unit = static_cast<double>(Next() >> 11) / static_cast<double>((1ULL << 53) - 1);
    return static_cast<float>(min + (static_cast<double>(max) - min) * unit);
}

ScriptedRandom::ScriptedRandom(uint64_t fallbackSeed) : fallback_(fallbackSeed) {}

int ScriptedRandom::Range(int min, int maxExclusive) {
    if (!ints_.empty()) {
        const int v = ints_.front();
        ints_.pop_front();
        // An empty range such as (3, 3) accepts a queued 3. A rejected value is already popped.
        if (v >= min && (v < maxExclusive || (maxExclusive <= min && v == min))) return v;
        ++mismatches_;
    }
    return fallback_.Range(min, maxExclusive);
}

float ScriptedRandom::Range(float min, float max) {
    if (!floats_.empty()) {
        const float v = floats_.front();
        floats_.pop_front();
        if (v >= min && v <= max) return v;
        ++mismatches_;
    }
    return fallback_.Range(min, max);
}

namespace {
thread_local std::shared_ptr<IRandomSource> tCurrent;
}

void Random::Seed(uint64_t seed) {
    tCurrent = std::make_shared<SeededRandom>(seed);
}

void Random::Use(std::shared_ptr<IRandomSource> source) {
    tCurrent = std::move(source);
}

IRandomSource& Random::Source() {
    if (!tCurrent) tCurrent = std::make_shared<SeededRandom>(std::random_device{}());
    return *tCurrent;
}

}  // namespace tp::engine

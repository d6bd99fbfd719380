/*
 * Screens numbers sent by other clients, with plain predicates for amounts and counts and
 * factories that wrap a test of one remote-call argument. Each wrapped check first makes sure the
 * argument exists and has a usable type, then judges its value.
 */
#include "online/PeerValues.h"

#include <algorithm>
#include <cmath>

#include "online/GiftCatalogue.h"
#include "online/TableStakes.h"

namespace tp {

namespace {
constexpr float kMostCount = 1.0e9f;
}  // namespace

bool IsPeerChipAmount(float amount, float limit) {
    // NaN fails every comparison, so it fails here too.
    return std::isfinite(amount) && amount >= 0.0f && amount <= limit;
}

bool IsPeerCount(float count) {
    return std::isfinite(count) && count >= 0.0f && count < kMostCount &&
           std::floor(count) == count;
}

float TableStakeCeiling() {
    // With a pot limit of 0 and a boot of 50, the ceiling is 50.
    return std::max(TablePotLimit(), TableBoot());
}

engine::RemoteCheck GiftAt(size_t index) {
    return [index](std::span<const engine::Value> args) {
        const auto* n = index < args.size() ? std::get_if<int>(&args[index]) : nullptr;
        return n != nullptr && FindGift(*n) != nullptr;
    };
}

engine::RemoteCheck StakeAt(size_t index) {
    return [index](std::span<const engine::Value> args) {
        if (index >= args.size()) return false;
        float amount = 0.0f;
        if (const auto* f = std::get_if<float>(&args[index]))
            amount = *f;
        else if (const auto* i = std::get_if<int>(&args[index]))
            amount = static_cast<float>(*i);
        else
            return false;
        // The ceiling is read on each call, so a check bound once follows the table's current
        // stakes.
        return IsPeerChipAmount(amount, TableStakeCeiling());
    };
}

}  // namespace tp

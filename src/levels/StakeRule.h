// What a bet costs at a table, the same offline and online. The round keeps one stake: the
// amount a blind player puts in. A player who has seen his cards puts in twice the stake;
// doubling puts in twice that and doubles the stake for everyone after. The chaal limit is
// the most one seen chaal may cost, so the stake doubles only while a seen chaal at the
// doubled stake stays within it. The pot limit is never passed: the bet that reaches it is
// cut to what fills the pot to the limit, and the round then ends in a showdown.
// Thread rule: none (pure).
#pragma once

#include <algorithm>

namespace tp::stakes {

// Twice the stake for a seen player.
inline float Multiple(bool seen) {
    return seen ? 2.0f : 1.0f;
}

// What a chaal (blind or seen) costs at this stake, before the pot limit.
inline float BetFor(float stake, bool seen) {
    return stake * Multiple(seen);
}

// The stake may double while a seen chaal at the doubled stake is within the chaal limit
// (no limit set: always).
inline bool CanDouble(float stake, float chaalLimit) {
    return chaalLimit <= 0.0f || BetFor(2.0f * stake, true) <= chaalLimit;
}

// The stake a bet leaves for everyone after it: the bet in blind terms, never lower than the
// stake it was made at (a bet cut by the pot limit lowers nothing).
inline float StakeAfter(float stake, float bet, bool seen) {
    return std::max(stake, bet / Multiple(seen));
}

// A bet cut to what the pot still takes below the pot limit (no limit set: uncut).
inline float WithinPotLimit(float bet, float pot, float potLimit) {
    if (potLimit <= 0.0f) return bet;
    return std::clamp(potLimit - pot, 0.0f, bet);
}

// The bet ends the round: with it the pot reaches the limit.
inline bool ReachesPotLimit(float bet, float pot, float potLimit) {
    return pot + bet >= potLimit;
}

}  // namespace tp::stakes

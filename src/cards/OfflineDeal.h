// The offline table's draw: one hand per seat, the user at seat 0 and the computer players
// after. The offline controller gives the hands out and starts the round around it.
// Thread rule: main thread of the owning engine (draws from the thread's random source).
#pragma once

#include <vector>

#include "cards/Hand.h"

namespace tp {

// Hands for seats 0 to computerPlayers (so computerPlayers + 1 hands; none when negative).
// Each card is drawn rank then suit; a trail shows Spades, Clubs and Hearts, and the second
// card of a pair drawn with one suit takes another suit, so no hand holds a card twice. The
// hands come from one deck: a hand holding a card an earlier seat got is drawn again.
std::vector<Hand> DrawOfflineHands(int computerPlayers);

// Three grids of one row per hand, filled with the hands.
struct OfflineGrids {
    SharedGrid cardArr1, cardArr2, cardArr3;
};
OfflineGrids GridsOf(const std::vector<Hand>& hands);

}  // namespace tp

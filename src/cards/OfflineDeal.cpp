/*
 * Deals one hand per seat from a deck shared by the whole call, then lays the hands out as grids.
 * DrawOfflineHand only keeps a hand free of repeats within itself; DrawFromDeck compares it with
 * the earlier seats and draws again on a clash.
 */
#include "cards/OfflineDeal.h"

#include "cards/RoundDeck.h"
#include "platform/engine/Random.h"

namespace tp {

using engine::Random;

namespace {

Hand DrawOfflineHand() {
    Hand h{};
    auto& [r1, r2, r3, s1, s2, s3] = h;
    r1 = Random::Range(0, 13);
    s1 = Random::Range(1, 5);
    r2 = Random::Range(0, 13);
    s2 = Random::Range(1, 5);
    r3 = Random::Range(0, 13);
    s3 = Random::Range(1, 5);
    if (r1 == r2 && r2 == r3) {
        s1 = kSpades;
        s2 = kClubs;
        s3 = kHearts;
    } else if (r1 == r2 && s1 == s2) {
        // FreeSuit moves on from the shared suit, so 2 becomes 3 and 4 wraps to 1. The third card
        // has another rank here and cannot clash.
        s2 = FreeSuit(s2, {s1});
    } else if (r1 == r3 && s1 == s3) {
        s3 = FreeSuit(s3, {s1});
    } else if (r2 == r3 && s2 == s3) {
        s3 = FreeSuit(s3, {s2});
    }
    return h;
}

}  // namespace

std::vector<Hand> DrawOfflineHands(int computerPlayers) {
    std::vector<Hand> hands;
    RoundDeck deck;
    // Seat 0 is included, so 4 computer players give 5 hands and -1 gives none.
    for (int seat = 0; seat <= computerPlayers; ++seat)
        hands.push_back(DrawFromDeck(deck, DrawOfflineHand));
    return hands;
}

OfflineGrids GridsOf(const std::vector<Hand>& hands) {
    const int rows = static_cast<int>(hands.size());
    OfflineGrids g{MakeCardGrid(rows), MakeCardGrid(rows), MakeCardGrid(rows)};
    for (int seat = 0; seat < rows; ++seat)
        PutHand(*g.cardArr1, *g.cardArr2, *g.cardArr3, seat, hands[static_cast<size_t>(seat)]);
    return g;
}

}  // namespace tp

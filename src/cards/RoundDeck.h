// One deck per round: the cards dealt so far in a round, so that no card is dealt twice. A
// hand is still drawn as ever (the same draws in the same order, the same corrections); a hand
// holding a card already dealt in the round is drawn again.
// Thread rule: none of its own; the draw given to DrawFromDeck decides.
#pragma once

#include <bitset>

#include "cards/Hand.h"

namespace tp {

class RoundDeck {
public:
    // True when the card is a card of the code and has been dealt in this round.
    bool Dealt(int rank, int suit) const { return Valid(rank, suit) && dealt_[Index(rank, suit)]; }

    // Takes the hand's three cards when each is a card of the code, new to the round and
    // held once in the hand; otherwise takes nothing and answers false.
    bool Take(const Hand& hand) {
        if (HasDuplicateCard(hand)) return false;
        for (int i = 0; i < 3; ++i)
            if (!Valid(hand[i], hand[i + 3]) || dealt_[Index(hand[i], hand[i + 3])]) return false;
        for (int i = 0; i < 3; ++i) dealt_[Index(hand[i], hand[i + 3])] = true;
        return true;
    }

private:
    static bool Valid(int rank, int suit) {
        return rank >= 0 && rank < kRankCount && suit >= kSpades && suit <= kDiamonds;
    }
    static size_t Index(int rank, int suit) { return static_cast<size_t>(rank * 4 + suit - 1); }
    std::bitset<kRankCount * 4> dealt_;
};

// Draws hands with `draw` until one fits the round's deck, takes it and answers it. At most
// five hands (15 of 52 cards) are dealt in a round, so a uniform source fits at once nearly
// always; the bound only ends a source scripted to repeat itself, whose last hand is answered.
template <class Draw>
Hand DrawFromDeck(RoundDeck& deck, Draw&& draw) {
    constexpr int kMostDraws = 10000;
    Hand hand = draw();
    for (int tries = 1; tries < kMostDraws && !deck.Take(hand); ++tries) hand = draw();
    return hand;
}

}  // namespace tp

// The card code shared by every table. A card is a rank code 0 (Two) to 12 (Ace) and a suit
// code 1 Spades, 2 Clubs, 3 Hearts, 4 Diamonds. A hand is six integers: the three ranks, then
// the three suits (card i is hand[i] with hand[i + 3]).
#pragma once

#include <array>
#include <initializer_list>
#include <memory>
#include <vector>

namespace tp {

using Hand = std::array<int, 6>;

inline constexpr int kRankCount = 13;
inline constexpr int kAce = 12;
inline constexpr int kSpades = 1;
inline constexpr int kClubs = 2;
inline constexpr int kHearts = 3;
inline constexpr int kDiamonds = 4;

// One grid per card position: row i belongs to seat index i, column 0 the rank, column 1
// the suit. Tables hold their grids through shared pointers, so the comparison reads the
// caller's grids (not a copy) for as long as the round lasts.
using CardGrid = std::vector<std::array<int, 2>>;
using SharedGrid = std::shared_ptr<CardGrid>;

inline SharedGrid MakeCardGrid(int rows) {
    return std::make_shared<CardGrid>(static_cast<size_t>(rows > 0 ? rows : 0),
                                      std::array<int, 2>{0, 0});
}

// Writes hand into row seat of the three grids; a row outside a grid is not written.
inline void PutHand(CardGrid& g1, CardGrid& g2, CardGrid& g3, int seat, const Hand& hand) {
    if (seat < 0) return;
    const auto row = static_cast<size_t>(seat);
    if (row < g1.size()) g1[row] = {hand[0], hand[3]};
    if (row < g2.size()) g2[row] = {hand[1], hand[4]};
    if (row < g3.size()) g3[row] = {hand[2], hand[5]};
}

// Reads row seat of the three grids back into out; false when a grid holds no such row.
inline bool TakeHand(const CardGrid& g1, const CardGrid& g2, const CardGrid& g3, int seat,
                     Hand& out) {
    if (seat < 0) return false;
    const auto row = static_cast<size_t>(seat);
    if (row >= g1.size() || row >= g2.size() || row >= g3.size()) return false;
    out = {g1[row][0], g2[row][0], g3[row][0], g1[row][1], g2[row][1], g3[row][1]};
    return true;
}

// The first suit after `after` (cyclically, Spades after Diamonds) that no card in `taken`
// holds. Used to give a card another suit without drawing again.
inline int FreeSuit(int after, std::initializer_list<int> taken) {
    int s = after;
    for (int i = 0; i < 4; ++i) {
        s = (s >= 1 && s < 4) ? s + 1 : 1;
        bool used = false;
        for (int t : taken) used = used || t == s;
        if (!used) return s;
    }
    return after;
}

// True when two cards of the hand have the same rank and suit.
inline bool HasDuplicateCard(const Hand& h) {
    return (h[0] == h[1] && h[3] == h[4]) || (h[0] == h[2] && h[3] == h[5]) ||
           (h[1] == h[2] && h[4] == h[5]);
}

}  // namespace tp

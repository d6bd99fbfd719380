// Cards as people write them: rank then suit, "AS", "TD", "2H"; a hand is three cards
// joined by commas ("AS,KH,QD"). Used by the support tool and by tests.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cards/Hand.h"

namespace tp {

struct Card {
    int rank = 0;
    int suit = kSpades;
};

// nullopt for anything but a rank of "23456789TJQKA" and a suit of "SCHD" (either case).
std::optional<Card> ParseCard(std::string_view text);
// A hand of exactly three different cards; on failure error says what is wrong.
std::optional<Hand> ParseHand(std::string_view text, std::string* error = nullptr);
// The rank code of a rank written alone ("7", "T", "10", "J"), or nullopt.
std::optional<int> ParseRank(std::string_view text);

// Suit codes outside 1 to 3 are written as Diamonds, as they are drawn.
std::string FormatCard(int rank, int suit);
std::string FormatHand(const Hand& hand);

// The label of the Hukam rank: "J", "Q", "K", "A" for 9 to 12, else the code + 2.
std::string HukamLabel(int rank);

}  // namespace tp

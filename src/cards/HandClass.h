// The six classes of a three-card hand, best first, as the comparison ranks them.
#pragma once

#include <string>

#include "cards/Hand.h"

namespace tp {

enum class HandClass { Trail, PureSequence, Sequence, Colour, Pair, HighCard };

inline constexpr int kHandClassCount = 6;

HandClass Classify(const Hand& hand);
// "Trail", "Pure sequence", "Sequence", "Colour", "Pair", "High card".
const char* HandClassName(HandClass c);
// What a result line adds to the winner's name once hands were compared: " with a Pair".
std::string WithHand(const Hand& hand);
// The comparison of a side show, named by its two players and their hand classes:
// "Kabir's Pair beats Priya's High card" ("Kabir's Pair beats High card" with no loser's name,
// for a line that names him already); for exactly equal hands the winner "ties" and "stays
// in".
std::string SideShowVerdict(const std::string& winner, const Hand& winnerHand,
                            const std::string& loser, const Hand& loserHand, bool tie);

}  // namespace tp

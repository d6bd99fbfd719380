// The six classes of a three-card hand, best first, as the comparison ranks them.
#pragma once

#include "cards/Hand.h"

namespace tp {

enum class HandClass { Trail, PureSequence, Sequence, Colour, Pair, HighCard };

inline constexpr int kHandClassCount = 6;

HandClass Classify(const Hand& hand);
// "Trail", "Pure sequence", "Sequence", "Colour", "Pair", "High card".
const char* HandClassName(HandClass c);

}  // namespace tp

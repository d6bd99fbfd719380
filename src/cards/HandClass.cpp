/*
 * Sorts a hand into its class and builds the phrases that name it. WithHand and SideShowVerdict
 * both classify the hands themselves, then take the wording from HandClassName.
 */
#include "cards/HandClass.h"

#include <algorithm>
#include <string>

namespace tp {

HandClass Classify(const Hand& hand) {
    // Sorting a copy leaves the caller's cards paired with their suits.
    std::array<int, 3> r{hand[0], hand[1], hand[2]};
    std::sort(r.begin(), r.end());
    const bool colour = hand[3] == hand[4] && hand[4] == hand[5];
    // Once sorted, equal ends mean three equal ranks.
    if (r[0] == r[2]) return HandClass::Trail;
    // The Ace is only high here: Q, K, A is 10, 11, 12 and passes, while A, 2, 3 sorts to 0, 1, 12
    // and does not.
    if (r[1] == r[0] + 1 && r[2] == r[1] + 1)
        return colour ? HandClass::PureSequence : HandClass::Sequence;
    if (colour) return HandClass::Colour;
    // Sorting puts equal ranks side by side, so the two ends need no comparison.
    if (r[0] == r[1] || r[1] == r[2]) return HandClass::Pair;
    return HandClass::HighCard;
}

const char* HandClassName(HandClass c) {
    switch (c) {
        case HandClass::Trail:
            return "Trail";
        case HandClass::PureSequence:
            return "Pure sequence";
        case HandClass::Sequence:
            return "Sequence";
        case HandClass::Colour:
            return "Colour";
        case HandClass::Pair:
            return "Pair";
        case HandClass::HighCard:
            return "High card";
    }
    return "High card";
}

std::string WithHand(const Hand& hand) {
    return std::string(" with a ") + HandClassName(Classify(hand));
}

std::string SideShowVerdict(const std::string& winner, const Hand& winnerHand,
                            const std::string& loser, const Hand& loserHand, bool tie) {
    std::string line = winner + "'s " + HandClassName(Classify(winnerHand)) +
                       (tie ? " ties " : " beats ") + (loser.empty() ? "" : loser + "'s ") +
                       HandClassName(Classify(loserHand));
    // Completes a line such as "Kabir's Pair ties Priya's Pair and stays in".
    if (tie) line += " and stays in";
    return line;
}

}  // namespace tp

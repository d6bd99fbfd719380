// The draw of a hand at an online table and the variant rules: the plain draw, the Joker
// draw (mode 2) and the Hukam change (mode 5). Muflis (mode 4) changes only the comparison.
// One instance per online table; it keeps no state between calls.
// Thread rule: main thread of the owning engine (it draws from the thread's random source
// and reads omni::Game_Mode).
#pragma once

#include <vector>

#include "cards/Hand.h"
#include "cards/RoundDeck.h"
#include "platform/engine/Component.h"

namespace tp {

class ModeBaseCards : public engine::Component {
public:
    // Completing-rank answer when two ranks make no trail or sequence.
    static constexpr int kNoCompletion = 500;
    // Suit answer when two suits differ.
    static constexpr int kNoColour = 600;

    // One freshly drawn hand: the Joker draw in Joker mode, else the plain draw.
    Hand CardArr();
    // The round's next hand, drawn as CardArr() from one deck: a hand holding a card already
    // dealt in the round is drawn again.
    Hand CardArr(RoundDeck& deck);
    // Ranks then suits drawn uniformly; a trail gets three different suits and a pair never
    // holds the same card twice.
    Hand SimpleMode();
    // Gives the three cards three different suits from one draw of five patterns.
    void RandomColorAssign(Hand& hand);
    // The round's Hukam rank, uniform over 0 to 12.
    int HukamDecideCard();
    // Two cards drawn; the third is a joker that takes the card making the best hand with
    // them (never a card the hand already holds). Every joker hand is a pair or better.
    Hand JokerMode();

    // Changes a received deal list in place (ranks at 0 to 2, suits at 3 to 5, the Hukam rank
    // at 7): every card of the Hukam rank becomes the card that makes the best hand. A list
    // too short to hold the Hukam rank is left as it is.
    std::vector<int>& ChkHukamCard(std::vector<int>& cardGet);
    // The same change on a hand, with the Hukam rank given.
    static void ApplyHukam(Hand& hand, int hukamRank);
    // Sets the three suits (positions 3 to 5) to Clubs, Hearts, Diamonds.
    void GetHukamRandomColor(std::vector<int>& hukamColor);

    static int ChangeDecideCard_1(int card1, int card2);
    static int ChangeDecideCard_2(int color1, int color2);
    static int ColorEqualCard(int Card1, int Card2);
    static int ChangeDecideCard_3(int Card1, int Card2);
};

}  // namespace tp

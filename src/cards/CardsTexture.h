// The pictures of the cards: four arrays indexed by rank code (0 the Two), one per suit,
// plus the back and the joker. Filled with the back end's art ids ("card_<rank>_<suit>",
// "card_back", "card_joker") at creation; a scene may set others. One instance per table.
#pragma once

#include <array>

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"

namespace tp {

class CardsTexture : public engine::Component {
public:
    std::array<engine::Sprite, 13> SpadesArr;
    std::array<engine::Sprite, 13> ClubsArr;
    std::array<engine::Sprite, 13> HeartsArr;
    std::array<engine::Sprite, 13> DimondsArr;
    engine::Sprite cardBack;
    engine::Sprite cardJoker;

    CardsTexture();

    // Suit 1 Spades, 2 Clubs, 3 Hearts, any other value Diamonds. A rank outside 0 to 12
    // answers no picture.
    engine::Sprite GetCardArr(int cardNum, int colorNum) const;
    engine::Sprite CardSpades(int cardNum) const;
    engine::Sprite CardClubs(int cardNum) const;
    engine::Sprite CardHearts(int cardNum) const;
    engine::Sprite CardDimonds(int cardNum) const;
};

}  // namespace tp

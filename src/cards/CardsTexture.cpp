/*
 * Holds one picture per rank and suit, filled in the constructor and looked up by code. GetCardArr
 * chooses the suit's method, and all four of those go through Entry for the range check. The
 * arrays are read at each call, so a replaced picture shows from the next lookup.
 */
#include "cards/CardsTexture.h"

#include "platform/art/ArtIds.h"

namespace tp {

namespace {

// Answers a default Sprite for a rank outside the array. A negative rank must be stopped before
// the cast, which would make it a huge index.
engine::Sprite Entry(const std::array<engine::Sprite, 13>& arr, int cardNum) {
    if (cardNum < 0 || cardNum >= static_cast<int>(arr.size())) return {};
    return arr[static_cast<size_t>(cardNum)];
}

}  // namespace

CardsTexture::CardsTexture() {
    for (int rank = 0; rank < 13; ++rank) {
        const auto i = static_cast<size_t>(rank);
        SpadesArr[i] = {art::CardFace(rank, 1)};
        ClubsArr[i] = {art::CardFace(rank, 2)};
        HeartsArr[i] = {art::CardFace(rank, 3)};
        DimondsArr[i] = {art::CardFace(rank, 4)};
    }
    cardBack = {art::kCardBack};
    cardJoker = {art::kCardJoker};
}

engine::Sprite CardsTexture::GetCardArr(int cardNum, int colorNum) const {
    switch (colorNum) {
        case 1:
            return CardSpades(cardNum);
        case 2:
            return CardClubs(cardNum);
        case 3:
            return CardHearts(cardNum);
        // Takes 4 and also codes such as 0 or 7, in line with FormatCard, which writes them as
        // 'D'.
        default:
            return CardDimonds(cardNum);
    }
}

engine::Sprite CardsTexture::CardSpades(int cardNum) const {
    return Entry(SpadesArr, cardNum);
}
engine::Sprite CardsTexture::CardClubs(int cardNum) const {
    return Entry(ClubsArr, cardNum);
}
engine::Sprite CardsTexture::CardHearts(int cardNum) const {
    return Entry(HeartsArr, cardNum);
}
engine::Sprite CardsTexture::CardDimonds(int cardNum) const {
    return Entry(DimondsArr, cardNum);
}

}  // namespace tp

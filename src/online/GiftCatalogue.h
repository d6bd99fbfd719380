// The gifts a player can buy for a seated player at an online table: the number that travels
// in the remote call, the button that buys it, its price in chips and what it shows on the
// receiver's seat, with its sound.
// Thread rule: constant data, any thread.
#pragma once

#include <array>
#include <cstddef>

namespace tp {

enum class GiftEffect {
    Phat,      // the Phat picture (child 8 of the seat's 3D anchor)
    Object,    // a seat object shown for its time: clap, donkey, heart
    Gun,       // three shots; 2D only
    Particle,  // particle effect `detail`
    Flag       // flag picture `detail` on the seat's flag image; 2D only
};

struct Gift {
    int number;
    const char* button;  // of the gift panel
    float price;         // chips
    GiftEffect effect;
    int detail;         // particle effect or flag picture; -1 for none
    int anchorChild;    // child of the seat's 3D anchor; -1 when nothing shows in 3D
    const char* sound;  // nullptr for none; played per shot for the gun
    float volume;
};

inline constexpr int kGiftCount = 13;

const std::array<Gift, kGiftCount>& GiftCatalogue();
// The gift of a number, or nullptr outside 1..13.
const Gift* FindGift(int number);

}  // namespace tp

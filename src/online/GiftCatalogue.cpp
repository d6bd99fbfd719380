/*
 * Holds the fixed gift table, gives it out whole and finds a single gift by its number.
 */
#include "online/GiftCatalogue.h"

#include "platform/art/ArtIds.h"

namespace tp {

namespace {
using E = GiftEffect;
// Entries stand in order of their number without gaps, because FindGift reads by place and does
// not search: number 4 is entry 3, "GunBtn". A new gift goes at the end, with kGiftCount raised to
// match.
constexpr std::array<Gift, kGiftCount> kGifts{{
    {1, "AssBtn", 5000, E::Phat, -1, 8, art::kSoundPhat, 0.7f},
    {2, "ClapBtn", 500, E::Object, -1, 5, art::kSoundClap, 0.3f},
    {3, "DonkeyBtn", 100, E::Object, -1, 6, art::kSoundDonkey, 0.7f},
    {4, "GunBtn", 1000, E::Gun, -1, -1, art::kSoundGun, 0.7f},
    {5, "ShockBtn", 3000, E::Particle, 2, 2, nullptr, 0.0f},
    {6, "SkullBtn", 500, E::Particle, 1, 1, nullptr, 0.0f},
    {7, "SleepBtn", 500, E::Particle, 4, 4, nullptr, 0.0f},
    {8, "FireBtn", 2000, E::Particle, 0, 0, nullptr, 0.0f},
    {9, "DropSkullBtn", 4000, E::Particle, 3, 3, nullptr, 0.0f},
    {10, "HeartBtn", 800, E::Object, -1, 7, art::kSoundHeart, 0.7f},
    {11, "PakBtn", 500, E::Flag, 0, -1, nullptr, 0.0f},
    {12, "IndiaBtn", 500, E::Flag, 1, -1, nullptr, 0.0f},
    {13, "UsaBtn", 500, E::Flag, 2, -1, nullptr, 0.0f},
}};
}  // namespace

const std::array<Gift, kGiftCount>& GiftCatalogue() {
    return kGifts;
}

const Gift* FindGift(int number) {
    // Numbers count from 1; 0, negative numbers and those above kGiftCount give null.
    if (number < 1 || number > kGiftCount) return nullptr;
    return &kGifts[static_cast<size_t>(number - 1)];
}

}  // namespace tp

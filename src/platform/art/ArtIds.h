// Ids of the art and sounds the platform back end makes at start. Game components name
// pictures and sounds only through these ids; the back end draws an unknown id as a marked
// placeholder (and warns once), so a missing picture shows up in screenshots.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>

namespace tp::art {

// Card faces: rank code 0 (Two) to 12 (Ace), suit code 1 Spades, 2 Clubs, 3 Hearts, 4 Diamonds.
inline std::string CardFace(int rank, int suit) {
    return "card_" + std::to_string(rank) + "_" + std::to_string(suit);
}
inline constexpr const char* kCardBack = "card_back";
inline constexpr const char* kCardJoker = "card_joker";

// Table felts by variant.
inline constexpr const char* kFeltSimple = "felt_simple";
inline constexpr const char* kFeltJoker = "felt_joker";
inline constexpr const char* kFeltPrivate = "felt_private";
inline constexpr const char* kFeltMuflis = "felt_muflis";
inline constexpr const char* kFeltHukam = "felt_hukam";

// Textures of the 3D table: a tiling felt for each variant's felt id, wood, leather, carpet,
// wall, and the five cloth pictures of the characters.
inline std::string Felt3d(const std::string& feltId) {
    return "tex3d_" + feltId;
}
inline constexpr const char* kTex3dWood = "tex3d_wood";
inline constexpr const char* kTex3dLeather = "tex3d_leather";
inline constexpr const char* kTex3dCarpet = "tex3d_carpet";
inline constexpr const char* kTex3dWall = "tex3d_wall";
// The characters' faces (painted as shades over the skin colour), eyes, hair strands and
// hands.
inline constexpr const char* kTex3dFaceMale = "tex3d_face_m";
inline constexpr const char* kTex3dFaceFemale = "tex3d_face_f";
inline constexpr const char* kTex3dEyeMale = "tex3d_eye_m";
inline constexpr const char* kTex3dEyeFemale = "tex3d_eye_f";
inline constexpr const char* kTex3dHairShort = "tex3d_hair_short";
inline constexpr const char* kTex3dHairLong = "tex3d_hair_long";
inline constexpr const char* kTex3dHand = "tex3d_hand";
inline constexpr int kCloth3dCount = 5;
inline std::string Cloth3d(int i) {
    return "tex3d_cloth_" + std::to_string(i);
}

// Avatars 0..2 and the default picture of a player without one.
inline std::string Avatar(int i) {
    return "avatar_" + std::to_string(i);
}
inline constexpr const char* kAvatarDefault = "avatar_default";
// A player's portrait, made from a seed (a name or an id): the same seed and form give the
// same face, other seeds other faces (shape, hair, skin, clothes).
inline constexpr const char* kPortraitPrefix = "portrait_";
inline std::string Portrait(const std::string& seed, bool female) {
    return kPortraitPrefix + std::string(female ? "f_" : "m_") + seed;
}
// A portrait for a player whose form no one else knows (a guest): the seed picks it too, so
// every window shows the same face for the name.
inline std::string PortraitBySeed(const std::string& seed) {
    unsigned h = 2166136261u;
    for (unsigned char c : seed) h = (h ^ c) * 16777619u;
    return Portrait(seed, (h >> 7) & 1u);
}
// The seed and form of a portrait id; false for any other id.
inline bool ParsePortrait(const std::string& id, std::string& seed, bool& female) {
    const std::string prefix = kPortraitPrefix;
    if (id.size() < prefix.size() + 2 || id.compare(0, prefix.size(), prefix) != 0) return false;
    const char form = id[prefix.size()];
    if ((form != 'f' && form != 'm') || id[prefix.size() + 1] != '_') return false;
    female = form == 'f';
    seed = id.substr(prefix.size() + 2);
    return true;
}
inline std::string Flag(int i) {
    return "flag_" + std::to_string(i);
}

inline constexpr const char* kChip = "chip";             // a bet chip
inline constexpr const char* kChipStack = "chip_stack";  // a heap of chips (the pot's icon)
// Stacks that grow with a stake: one chip more each time the stake doubles over the unit
// (the table's boot), up to the tallest picture.
inline constexpr int kSeatStackMax = 6, kPotStackMax = 6;
inline int StackLevel(double amount, double unit, int max) {
    if (!(unit > 0) || !(amount > unit)) return 1;
    return std::clamp(1 + static_cast<int>(std::floor(std::log2(amount / unit))), 1, max);
}
inline std::string SeatStack(int level) {
    return "seat_stack_" + std::to_string(level);
}
inline std::string PotStack(int level) {
    return "pot_stack_" + std::to_string(level);
}
// The stack in front of a seat for a stake, and the pot's heap for a pot.
inline std::string SeatStackFor(double amount, double unit) {
    return SeatStack(StackLevel(amount, unit, kSeatStackMax));
}
inline std::string PotStackFor(double pot, double unit) {
    return PotStack(StackLevel(pot, unit, kPotStackMax));
}
// The store's packs, 1 (the smallest) to kStorePacks: each its own picture, richer as the
// pack grows.
inline constexpr int kStorePacks = 8;
inline std::string StorePack(int n) {
    return "store_pack_" + std::to_string(n);
}
inline constexpr const char* kCoin = "coin";  // balance icon
inline constexpr const char* kRing = "ring";  // turn ring (white, tinted, radial fill)
inline constexpr const char* kRingSplash = "ring_splash";
inline constexpr const char* kDealer = "dealer";           // the croupier beside the tip button
inline constexpr const char* kBubble = "bubble";           // speech bubble (dark words)
inline constexpr const char* kChatBubble = "chat_bubble";  // dark bubble (white/red words)
inline constexpr const char* kPackMark = "pack_mark";
inline constexpr const char* kHighlightWin = "highlight_win";
inline constexpr const char* kHighlightSide = "highlight_side";
inline constexpr const char* kLogo = "logo";
inline constexpr const char* kBarBack = "bar_back";
inline constexpr const char* kBarFill = "bar_fill";
inline constexpr const char* kTick = "tick";
inline constexpr const char* kSeatFrame = "seat_frame";

// Skins (9-slice style rounded rectangles).
inline constexpr const char* kPanel = "panel";
inline constexpr const char* kPanelDark = "panel_dark";
inline constexpr const char* kButtonGreen = "button_green";
inline constexpr const char* kButtonRed = "button_red";
inline constexpr const char* kButtonBlue = "button_blue";
inline constexpr const char* kButtonGold = "button_gold";
inline constexpr const char* kButtonGrey = "button_grey";

// Icons.
inline constexpr const char* kIconSoundOn = "icon_sound_on";
inline constexpr const char* kIconSoundOff = "icon_sound_off";
inline constexpr const char* kIconSettings = "icon_settings";
inline constexpr const char* kIconStore = "icon_store";
inline constexpr const char* kIconHome = "icon_home";
inline constexpr const char* kIconHelp = "icon_help";
inline constexpr const char* kIconInfo = "icon_info";
inline constexpr const char* kIconBack = "icon_back";
inline constexpr const char* kIconChat = "icon_chat";
inline constexpr const char* kIconClose = "icon_close";
inline constexpr const char* kIconPlus = "icon_plus";
inline constexpr const char* kIconMinus = "icon_minus";
inline constexpr const char* kIconGift = "icon_gift";
inline constexpr const char* kGiftHeart = "gift_heart";    // the heart gift on a seat
inline constexpr const char* kGiftClap = "gift_clap";      // the clapping gift: two hands
inline constexpr const char* kGiftDonkey = "gift_donkey";  // the donkey gift: a donkey's head
inline constexpr const char* kGiftPhat = "gift_phat";      // the Phat gift: a comic burst
inline constexpr const char* kGiftGun = "gift_gun";        // the gun gift: a pistol, facing right
inline constexpr const char* kGiftGunFlash = "gift_gun_flash";      // its muzzle flash
inline constexpr const char* kGiftBulletHole = "gift_bullet_hole";  // a shot through glass
inline constexpr const char* kParticleSoft =
    "particle_soft";  // a soft white dot, tinted per particle
inline constexpr const char* kIconInvite = "icon_invite";
inline constexpr const char* kIconShare = "icon_share";

// Sounds (AudioClip ids).
inline constexpr const char* kSoundChips = "chips";
inline constexpr const char* kSoundCard = "card";
inline constexpr const char* kSoundPack = "pack";
inline constexpr const char* kSoundTurn = "turn";
inline constexpr const char* kSoundWin = "win";
inline constexpr const char* kSoundTimeUp = "timeup";
inline constexpr const char* kSoundClockTick = "clock_tick";  // each of a turn's last seconds
inline constexpr const char* kSoundButton = "button";
inline constexpr const char* kMusicMenu = "music_menu";
// The gifts' sounds.
inline constexpr const char* kSoundPhat = "PhatS";
inline constexpr const char* kSoundClap = "ClapS";
inline constexpr const char* kSoundDonkey = "DonkeyS";
inline constexpr const char* kSoundHeart = "HeartS";
inline constexpr const char* kSoundGun = "GunS";  // one shot

}  // namespace tp::art

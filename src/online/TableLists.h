// The lists the table's remote calls carry as list text, and the shared seat numbering's
// pure rules: building and reading each list by its element order, the first free slot, the
// screen seat of a virtual position, and a player's text form on the information line.
// Pure functions; safe from any thread.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "online/ListText.h"
#include "platform/engine/Value.h"

namespace tp {

inline constexpr int kVirtualSlots = 5;
// The virtual position of a client that watches.
inline constexpr int kWatchingPosition = 6;
// Answer of the slot lookups for a player without a slot.
inline constexpr int kNoSlot = 900;
// Answer of GetVPosiInfo for a player without a slot.
inline constexpr int kNoScreenSeat = 500;

using VirtualNumbering = std::array<engine::PlayerRef, kVirtualSlots>;

// The slot index that holds the actor, or kNoSlot.
int SlotOf(const VirtualNumbering& slots, int actorId);
// The lowest empty slot, or -1 when all five are taken.
int FirstEmptySlot(const VirtualNumbering& slots);

// The screen seat (0 to 3) where a user at virtual position userPos sees the player at v:
// (u - v - 1) mod 5 for a seated user; a user at 4, watching or anywhere else sees 0->3,
// 1->2, 2->1, 3->0, 4->0. The user's own position answers 4 (no screen seat: the own place).
int ScreenSeat(int userPos, int v);

// "ReceivePosition": the slot given to the newcomer, the newcomer, the sender, the sender's
// own position (6 when watching) and whether the sender shows a female 3D character.
struct SeatPosition {
    int newcomerSlot = 0;
    int newcomerActor = 0;
    int senderActor = 0;
    int senderSlot = 0;
    bool female = false;
};
StringList SeatPositionList(const SeatPosition& p);
// nullopt unless the list has five elements, element 0 is one of "0" to "4", element 3 one of
// "0" to "4" or "6", the two positions differ (one slot cannot hold both players), and the
// actor ids are positive decimal numbers.
std::optional<SeatPosition> ReadSeatPosition(const ListTextValue& list);

// "ReceviedCards": three card values, three suit values, the sender's actor id.
struct ShownCards {
    std::array<int, 3> cards{};
    std::array<int, 3> suits{};
    int actorId = 0;
};
IntList ShownCardsList(const ShownCards& c);
// nullopt unless an integer list of at least seven elements with card codes in range
// (values 0 to 12, suits 1 to 4).
std::optional<ShownCards> ReadShownCards(const ListTextValue& list);

// "assign_Cards": three card values, three suit values, the seat count of the master, and in
// Hukam mode the Hukam card as an eighth element.
struct DealtCards {
    std::array<int, 3> cards{};
    std::array<int, 3> suits{};
    int seatCount = 0;
    std::optional<int> hukamCard;
};
IntList DealtCardsList(const DealtCards& d);
// nullopt unless an integer list of seven or more elements with card codes in range; the
// eighth element, when present, is the Hukam card.
std::optional<DealtCards> ReadDealtCards(const ListTextValue& list);

// "ChkInfOther": balance, wins at the table, 1 when the chips grew since sitting down else
// 0, the amount they grew or fell, games played, level.
struct PlayerRecord {
    float balance = 0.0f;
    float wins = 0.0f;
    float grew = 0.0f;
    float difference = 0.0f;
    float games = 0.0f;
    std::optional<float> level;  // absent from a list of five values
};
FloatList PlayerRecordList(const PlayerRecord& r);
// nullopt unless a float list of at least five elements whose amounts are chip amounts under
// the ceiling, whose flag is 0 or 1 and whose counts are whole and not negative.
std::optional<PlayerRecord> ReadPlayerRecord(const ListTextValue& list);

// How the information line names a player: "'nick'" or "#" and the actor id in at least two
// digits; then " (inactive)" or a single space; then "(master)" for the master client.
std::string PlayerTextForm(const std::string& nickName, int actorId, bool inactive, bool master);

}  // namespace tp

// The computer players one sitting at the offline table meets: one per position, each with a
// name no other seat at the table carries (nor the user) and the face that fits it. A
// position's player is drawn the first time a round fills the position and keeps the seat
// until the user leaves the table; a round with fewer players leaves the later positions
// empty, and their players come back when a round fills them again.
// Thread rule: main thread of the table's engine.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace tp {

struct Opponent {
    std::string name;
    bool female = false;
};

class OpponentCast {
public:
    struct Entry {
        const char* name;
        bool female;
    };
    // The names a computer player may carry (12 entries).
    static const std::array<Entry, 12>& Names();

    // The player at position 0 to 3; a position not filled before in this sitting draws one
    // of the names no seat holds and that is not `userName`.
    const Opponent& At(int position, const std::string& userName);
    // The portrait of a player: the same name always shows the same face.
    static std::string PortraitOf(const Opponent& player);
    // Whether a name of the list is a woman's (a name not on it is taken as a man's).
    static bool IsFemaleName(const std::string& name);

private:
    std::array<std::optional<Opponent>, 4> seats_;
};

}  // namespace tp

// What the message hub needs to know of the turn engine's round. The turn engine
// (ControleTurn, on the table control object) implements it; the hub finds it on its own
// object with GetComponent<TableRoundState>() and answers "not in the round" without one.
// Thread rule: main thread.
#pragma once

namespace tp {

class TableRoundState {
public:
    virtual ~TableRoundState() = default;
    // The actor is in the round list of the current round (playerLenght).
    virtual bool IsRoundPlayer(int actorId) const = 0;
    // The local user holds cards in the current round and has not packed.
    virtual bool LocalInRound() const = 0;
    // The local user watches (has no seat).
    virtual bool LocalWatching() const = 0;
};

}  // namespace tp

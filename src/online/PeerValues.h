// The checks a value from another client passes before it touches anything here. A remote
// operation's binding names them (.Check(StakeAt(0))); list readers use them on their
// elements. A value that fails drops the whole call.
// Thread rule: the main thread (the table's stakes are read from the session state).
#pragma once

#include <cstddef>

#include "platform/engine/Bindings.h"

namespace tp {

// A chip amount from a peer: a finite number of chips, not negative, and at most limit.
bool IsPeerChipAmount(float amount, float limit);
// A count from a peer (wins, games, a level): finite, whole, not negative, below a billion.
bool IsPeerCount(float count);

// The most chips one stake at this table can be: no stake passes the pot limit, at which the
// round ends (never below the table's boot).
float TableStakeCeiling();

// Remote-call check: argument index is a chip amount within the table's stake ceiling.
engine::RemoteCheck StakeAt(size_t index);
// Remote-call check: argument index is the number of a gift of the catalogue.
engine::RemoteCheck GiftAt(size_t index);

}  // namespace tp

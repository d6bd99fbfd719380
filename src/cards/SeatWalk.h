// The walk round the table to the next player who has not packed, shared by the online turn
// engine and the offline table (turns, and the side-show candidate).
// Thread rule: none (pure).
#pragma once

namespace tp {

// The first of `count` places, starting at `from` and stepping by `step` (+1 or -1) with wrap
// round the table, for which `packed(place)` is false: `from` itself when it has not packed.
// -1 when every place has packed (or there are none).
template <class Packed>
int NextUnpackedSeat(int from, int step, int count, Packed&& packed) {
    if (count <= 0) return -1;
    int place = ((from % count) + count) % count;
    for (int seen = 0; seen < count; ++seen) {
        if (!packed(place)) return place;
        place = (place + step % count + count) % count;
    }
    return -1;
}

}  // namespace tp

// The walk to the next player who has not packed: direction, wrap, the start itself, and a
// table with every seat packed.
#include <gtest/gtest.h>

#include <vector>

#include "cards/SeatWalk.h"

namespace tp {
namespace {

struct WalkCase {
    const char* name;
    std::vector<bool> packed;
    int from;
    // +1 walks up the places and -1 walks down.
    int step;
    // The place found, or -1 when every place is packed or there are none.
    int expected;
};

TEST(SeatWalk, FindsTheNextUnpackedPlaceInEitherDirection) {
    // The start is tried first, then each step wraps at either end. In "backward wraps" the walk
    // leaves packed place 0 for place 3, finds it packed too and stops at 2.
    const std::vector<WalkCase> cases = {
        {"start unpacked stays", {false, false, false}, 1, +1, 1},
        {"forward past one", {false, true, false}, 1, +1, 2},
        {"forward wraps", {false, false, true, true}, 2, +1, 0},
        {"backward past two", {false, true, true, false}, 2, -1, 0},
        {"backward wraps", {true, false, false, true}, 0, -1, 2},
        {"only one left", {true, true, false, true, true}, 3, +1, 2},
        {"only one left backward", {true, true, false, true, true}, 1, -1, 2},
        {"every place packed", {true, true, true}, 0, +1, -1},
        {"no places", {}, 0, +1, -1},
        {"start past the end wraps", {false, false, false}, 3, +1, 0},
    };
    for (const auto& c : cases) {
        const int count = static_cast<int>(c.packed.size());
        // The callback also checks the walk itself: each place asked about must already be wrapped
        // into range. With no places, any call at all would fail.
        const int got = NextUnpackedSeat(c.from, c.step, count, [&](int place) {
            EXPECT_GE(place, 0) << c.name;
            EXPECT_LT(place, count) << c.name;
            return c.packed[static_cast<size_t>(place)];
        });
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

}  // namespace
}  // namespace tp

/*
 * Draws the computer players of a sitting from a fixed list of twelve names and keeps each one in
 * its seat slot. The first request for a position picks at random among the names still free, and
 * later requests return the stored player.
 */
#include "offline/OpponentCast.h"

#include <algorithm>
#include <vector>

#include "platform/art/ArtIds.h"
#include "platform/engine/Random.h"

namespace tp {

const std::array<OpponentCast::Entry, 12>& OpponentCast::Names() {
    static const std::array<Entry, 12> names = {{
        {"Aarav", false},
        {"Priya", true},
        {"Rohan", false},
        {"Ananya", true},
        {"Kabir", false},
        {"Meera", true},
        {"Vikram", false},
        {"Isha", true},
        {"Arjun", false},
        {"Kavya", true},
        {"Sameer", false},
        {"Neha", true},
    }};
    return names;
}

const Opponent& OpponentCast::At(int position, const std::string& userName) {
    // The clamp keeps an odd position inside the array: -1 uses seat 0 and 7 uses seat 3.
    auto& seat = seats_[static_cast<size_t>(std::clamp(position, 0, 3))];
    // A filled seat returns before userName is looked at, so a later change of that name redraws
    // nobody.
    if (seat) return *seat;
    // Two seats of one name (and so one face) could not be told apart.
    std::vector<const Entry*> free;
    for (const Entry& e : Names()) {
        const bool taken = e.name == userName ||
                           std::any_of(seats_.begin(), seats_.end(),
                                       [&](const auto& s) { return s && s->name == e.name; });
        if (!taken) free.push_back(&e);
    }
    const int n = static_cast<int>(free.size());
    // The list is never empty here: twelve names less three other seats and the user leave at
    // least eight. With n = 8, Range(1, 9) - 1 gives index 0 to 7, which relies on Range leaving
    // out its upper bound.
    const Entry* pick = free[static_cast<size_t>(engine::Random::Range(1, n + 1) - 1)];
    seat = Opponent{pick->name, pick->female};
    return *seat;
}

std::string OpponentCast::PortraitOf(const Opponent& player) {
    return art::Portrait(player.name, player.female);
}

bool OpponentCast::IsFemaleName(const std::string& name) {
    const auto& names = Names();
    return std::any_of(names.begin(), names.end(),
                       [&](const Entry& e) { return e.female && e.name == name; });
}

}  // namespace tp

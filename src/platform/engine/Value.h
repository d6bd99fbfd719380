// The small value variant that carries the argument of an operation called by name,
// and the arguments of remote calls.
#pragma once

#include <string>
#include <variant>

namespace tp::engine {

// A player of the current room, by actor id. An id of 0 or less means "none": the
// player is no longer in the room (or was never known).
struct PlayerRef {
    int actorId = 0;
    bool IsNone() const { return actorId <= 0; }
    friend bool operator==(const PlayerRef&, const PlayerRef&) = default;
};

using Value = std::variant<std::monostate, bool, int, float, std::string, PlayerRef>;

// Name of the alternative a value holds: "none", "bool", "int", "float", "string", "player".
const char* ValueTypeName(const Value& v);

}  // namespace tp::engine

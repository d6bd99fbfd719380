// The table control object's template: the object every client builds when it joins a room
// (tag "turn"), with the table's network view, fixed id 4, and the table components.
// Thread rule: main thread of the engine that registers or builds it.
#pragma once

namespace tp {

inline constexpr const char* kTableControlPrefab = "RoomControl";
inline constexpr int kTableViewId = 4;

// Registers the template "RoomControl" on the calling thread's engine (again is harmless).
void RegisterTableControlPrefab();

}  // namespace tp

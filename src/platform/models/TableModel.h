// The 3D table made by the program: an oval table with its felt, padded rail and pedestal,
// chairs, and the room around it, as scene objects with meshes and materials. The table
// stands at the origin, its top at kTableTop; seat 4 (the user's) is nearest the camera, on
// -z, and the others follow round the table. Their renderers are marked static: move
// them only while building.
// Thread rule: main thread of the owning engine only.
#pragma once

#include <string>

#include "platform/engine/Math3d.h"

namespace tp::engine {
class GameObject;
}

namespace tp::models {

inline constexpr float kTableTop = 0.8f;
inline constexpr float kTableRadiusX = 1.7f, kTableRadiusZ = 1.0f;
inline constexpr int kSeats = 5;

// Where a seat's chair stands on the floor and which way (degrees about y) it faces (the
// table's centre).
engine::Vec3 SeatPosition(int seat);
float SeatYaw(int seat);
// A chair's place round the table in the direction `degrees` (in the xz plane from +x towards
// +z), and the yaw that turns a chair at p to the table's centre.
engine::Vec3 SeatAt(float degrees);
float YawToCentre(const engine::Vec3& p);

// The table, with the felt texture given (an art id); answers its root object.
engine::GameObject* BuildTable(engine::GameObject* parent, const std::string& feltTexture);
engine::GameObject* BuildChair(engine::GameObject* parent);
// Floor, walls (halfSize from the centre) and a lamp over the table.
engine::GameObject* BuildRoom(engine::GameObject* parent, float halfSize = 8.0f);

}  // namespace tp::models

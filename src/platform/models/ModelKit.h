// Small helpers the model builders share: a material by colour and texture, a part (a child
// object with a mesh) at a place, and the swept solids the characters are shaped from.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Math3d.h"
#include "platform/engine/Mesh.h"

namespace tp::engine {
class GameObject;
struct Material;
}  // namespace tp::engine

namespace tp::models {

std::shared_ptr<engine::Material> Paint(engine::Color colour, const std::string& texture = {});
engine::GameObject* Part(engine::GameObject* parent, const std::string& name,
                         std::shared_ptr<const engine::Mesh> mesh,
                         std::shared_ptr<engine::Material> material, engine::Vec3 at);
// Marks every renderer under root static (furniture that never moves).
void MarkStatic(engine::GameObject* root);

// A closed surface swept ring by ring: at(j, angle) is the point of ring j (0 to rings) at
// the angle round it (radians; 0 looks back along -z, a quarter turn later +x, a half turn
// +z). Rings 0 and `rings` are single points, the ends. Texture u runs round from the back
// (uRepeat times), v is ringV(j) (or j / rings). Normals are smoothed across shared
// positions, so seams and ends shade as one surface.
engine::Mesh Sweep(int rings, int segments,
                   const std::function<engine::Vec3(int j, float angle)>& at,
                   const std::function<float(int j)>& ringV = {}, float uRepeat = 1.0f);

// One cross-section of a lathed solid: a rounded rectangle (a superellipse of power
// `square`, 2 being an ellipse) of half width rx, reaching `front` before its centre and
// `back` behind it, centred at (0, y, z).
struct Ring {
    float y = 0, rx = 0, front = 0, back = 0, z = 0, square = 2;
};
// The solid through the rings, top to bottom; the first and last close it at their centres
// whatever their size. v runs with the height from the top ring to the bottom one; with
// `tiles` (repeats a metre), the texture keeps that scale instead, so a pattern is as large
// on a sleeve as on the body (round the widest ring, to a whole number of repeats).
engine::Mesh Lathe(const std::vector<Ring>& rings, int segments, float tiles = 0);
// The point of a ring at an angle, as Lathe places it.
engine::Vec3 RingPoint(const Ring& r, float angle);
// The cross-section of a lathe's rings (top to bottom) at height y, between the two rings
// round it; past the ends, the end ring.
Ring RingAt(const std::vector<Ring>& rings, float y);

}  // namespace tp::models

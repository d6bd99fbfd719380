// Triangle meshes of the 3D model: positions, normals and texture coordinates per vertex,
// three indices per triangle, and builders of the usual solids. A triangle's front is the
// side from which its corners run clockwise, as seen in a left-handed world: the builders'
// fronts face outwards.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Math3d.h"

namespace tp::engine {

struct Aabb {
    Vec3 min, max;
    bool empty = true;
    void Grow(const Vec3& p);
    // Distance along the ray to the box's near side (0 from inside), or a negative number.
    float Intersect(const Ray& ray) const;
};

struct Mesh {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;  // one per position, or none (faces then shade flat)
    std::vector<float> uvs;     // u, v per position, or none
    std::vector<uint32_t> indices;

    size_t triangleCount() const { return indices.size() / 3; }
    Aabb Bounds() const;
    // A triangle whose indices all name a vertex (the drawing and the ray tests skip others).
    bool ValidTriangle(size_t t) const;
    // Distance along the ray (in the mesh's own space) to the nearest triangle it crosses
    // from either side, or a negative number.
    float Intersect(const Ray& ray) const;

    // Centred on the origin.
    static Mesh Box(const Vec3& size);
    // A flat rectangle in the xz plane facing +y; the texture repeats `tiles` times.
    static Mesh Plane(float width, float depth, float tiles = 1.0f);
    // Upright along y from 0 to height, capped at both ends; a height of 0 gives a disc
    // facing +y. `top` is the radius of the upper end (a cone below the full radius).
    static Mesh Cylinder(float radius, float height, int segments, float top = -1.0f);
    static Mesh Disc(float radius, int segments) { return Cylinder(radius, 0.0f, segments); }
    static Mesh Sphere(float radius, int rings, int segments);
    // Appends another mesh placed by m (normals turned with it).
    void Append(const Mesh& other, const Mat4& m = {});
};

}  // namespace tp::engine

/*
 * Builds triangle geometry and casts rays against it. The solids are assembled from two helpers
 * that push positions, normals and texture coordinates together, so the three arrays stay in step
 * and an index taken from the position count fits them all. A ray test first tries the box around
 * the positions, then each triangle whose indices are in range. Merging one mesh into another
 * shifts the indices and keeps normals or coordinates only where both sides have a full set.
 */
#include "platform/engine/Mesh.h"

#include <limits>

namespace tp::engine {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

void AddVertex(Mesh& m, const Vec3& p, const Vec3& n, float u, float v) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(u);
    m.uvs.push_back(v);
}

// A rectangle facing n: v is half its height (the picture's up), the width runs along
// n x v, so the corners go clockwise seen from the front.
void AddQuad(Mesh& m, const Vec3& centre, const Vec3& n, const Vec3& halfUp, float halfWidth,
             float tiles = 1.0f) {
    // The half-width vector gets its direction from the cross product and its length from
    // halfWidth. With n = (0, 0, -1) and halfUp along +y it points along +x, so the corners run
    // lower left, upper left, upper right, lower right.
    const Vec3 u = Normalized(Cross(n, halfUp)) * halfWidth;
    // Taken before the four corners are pushed, so the indices below stay right however many quads
    // the mesh already holds.
    const auto base = static_cast<uint32_t>(m.positions.size());
    AddVertex(m, centre - u - halfUp, n, 0, tiles);
    AddVertex(m, centre - u + halfUp, n, 0, 0);
    AddVertex(m, centre + u + halfUp, n, tiles, 0);
    AddVertex(m, centre + u - halfUp, n, tiles, tiles);
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

// The first point sets both corners. Without that, the box would stretch to include the default
// corner values, which may lie far from the points.
void Aabb::Grow(const Vec3& p) {
    if (empty) {
        min = max = p;
        empty = false;
        return;
    }
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
}

// Slab test: the ray's stretch inside the box is narrowed axis by axis and must not become empty.
// For a box from x = 2 to 4 and a ray along +x, origin 0 gives 2, origin 3 gives 0 (inside), and
// origin 5 gives -1, since both crossings lie behind it. The result counts in lengths of
// ray.direction.
float Aabb::Intersect(const Ray& ray) const {
    if (empty) return -1;
    float t0 = 0, t1 = std::numeric_limits<float>::max();
    const float o[3] = {ray.origin.x, ray.origin.y, ray.origin.z},
                d[3] = {ray.direction.x, ray.direction.y, ray.direction.z},
                lo[3] = {min.x, min.y, min.z}, hi[3] = {max.x, max.y, max.z};
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces never crosses them, so it misses unless it already
        // runs between them; skipping the axis also avoids dividing by nearly zero.
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < lo[i] || o[i] > hi[i]) return -1;
            continue;
        }
        float a = (lo[i] - o[i]) / d[i], b = (hi[i] - o[i]) / d[i];
        // A ray going towards the negative side meets the high face first; the swap keeps a as
        // entry and b as exit.
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return -1;
    }
    return t0;
}

Aabb Mesh::Bounds() const {
    Aabb b;
    for (const Vec3& p : positions) b.Grow(p);
    return b;
}

// The size test comes first and guards the three reads after it. Comparing 3 * t + 2 also turns
// down a triangle cut short at the end of the list.
bool Mesh::ValidTriangle(size_t t) const {
    const size_t n = positions.size();
    return 3 * t + 2 < indices.size() && indices[3 * t] < n && indices[3 * t + 1] < n &&
           indices[3 * t + 2] < n;
}

float Mesh::Intersect(const Ray& ray) const {
    // The box is rebuilt from the positions on each call, so edits to them need no cache reset. An
    // empty mesh has an empty box and ends here.
    if (Bounds().Intersect(ray) < 0) return -1;
    float best = -1;
    for (size_t t = 0; t < triangleCount(); ++t) {
        if (!ValidTriangle(t)) continue;
        // Moller-Trumbore, both sides.
        const Vec3 &a = positions[indices[3 * t]], &b = positions[indices[3 * t + 1]],
                   &c = positions[indices[3 * t + 2]];
        const Vec3 e1 = b - a, e2 = c - a, p = Cross(ray.direction, e2);
        const float det = Dot(e1, p);
        // The sign of det tells which side the ray meets; only its size is tested, so both sides
        // count.
        if (std::fabs(det) < 1e-12f) continue;  // parallel, or a degenerate triangle
        const float inv = 1.0f / det;
        const Vec3 s = ray.origin - a;
        const float u = Dot(s, p) * inv;
        // u and v are the hit's weights towards b and c. The point lies in the triangle when
        // neither is negative and their sum is at most 1.
        if (u < 0 || u > 1) continue;
        const Vec3 q = Cross(s, e1);
        const float v = Dot(ray.direction, q) * inv;
        if (v < 0 || u + v > 1) continue;
        const float dist = Dot(e2, q) * inv;
        // Crossings behind the origin are dropped, and best stays negative until the first hit.
        // Hits at 5 and then 3 leave 3.
        if (dist >= 0 && (best < 0 || dist < best)) best = dist;
    }
    return best;
}

// Each face has four vertices of its own, 24 in all, because a corner shared by three faces would
// need three different normals.
Mesh Mesh::Box(const Vec3& size) {
    Mesh m;
    const Vec3 h = size * 0.5f;
    AddQuad(m, {0, 0, -h.z}, {0, 0, -1}, {0, h.y, 0}, h.x);
    AddQuad(m, {0, 0, h.z}, {0, 0, 1}, {0, h.y, 0}, h.x);
    AddQuad(m, {-h.x, 0, 0}, {-1, 0, 0}, {0, h.y, 0}, h.z);
    AddQuad(m, {h.x, 0, 0}, {1, 0, 0}, {0, h.y, 0}, h.z);
    AddQuad(m, {0, h.y, 0}, {0, 1, 0}, {0, 0, h.z}, h.x);
    AddQuad(m, {0, -h.y, 0}, {0, -1, 0}, {0, 0, -h.z}, h.x);
    return m;
}

Mesh Mesh::Plane(float width, float depth, float tiles) {
    Mesh m;
    AddQuad(m, {}, {0, 1, 0}, {0, 0, depth * 0.5f}, width * 0.5f, tiles);
    return m;
}

// Builds the wall first, then the caps, all with separate vertices so the edge between wall and
// cap stays sharp. Fewer than 3 segments become 3, and a negative top means a straight cylinder.
Mesh Mesh::Cylinder(float radius, float height, int segments, float top) {
    Mesh m;
    segments = std::max(3, segments);
    if (top < 0) top = radius;
    auto ring = [&](float r, float y, float a) {
        return Vec3{r * std::cos(a), y, r * std::sin(a)};
    };
    if (height > 0) {
        // The wall normal leans up as the radius shrinks: radius 2, top 1 and height 1 give slope
        // 1, a tilt of 45 degrees. Equal radii give 0, a level normal.
        const float slope = (radius - top) / height;
        // Runs one step past the last segment: the seam's vertices are doubled so that u can end
        // at 1 there while it starts at 0.
        for (int i = 0; i <= segments; ++i) {
            const float a = kTwoPi * static_cast<float>(i) / static_cast<float>(segments);
            const Vec3 n = Normalized({std::cos(a), slope, std::sin(a)});
            const float u = static_cast<float>(i) / static_cast<float>(segments);
            AddVertex(m, ring(radius, 0, a), n, u, 1);
            AddVertex(m, ring(top, height, a), n, u, 0);
        }
        for (int i = 0; i < segments; ++i) {
            // Vertices alternate lower, upper, so column i starts at 2 * i, and b + 2 and b + 3
            // are the next column. With 3 segments the last quad uses 4 to 7 of the 8 wall
            // vertices.
            const auto b = static_cast<uint32_t>(2 * i);
            m.indices.insert(m.indices.end(), {b, b + 1, b + 3, b, b + 3, b + 2});
        }
    }
    // Caps: the top faces up, the bottom (of a solid) down.
    for (int cap = 0; cap < (height > 0 ? 2 : 1); ++cap) {
        const bool up = cap == 0;
        const float y = up ? height : 0, r = up ? top : radius;
        // A cone that ends in a point has no upper cap.
        if (r <= 0) continue;
        const Vec3 n{0, up ? 1.0f : -1.0f, 0};
        const auto centre = static_cast<uint32_t>(m.positions.size());
        AddVertex(m, {0, y, 0}, n, 0.5f, 0.5f);
        for (int i = 0; i <= segments; ++i) {
            const float a = kTwoPi * static_cast<float>(i) / static_cast<float>(segments);
            AddVertex(m, ring(r, y, a), n, 0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a));
        }
        for (int i = 0; i < segments; ++i) {
            // Rim vertices follow the centre. The two caps are seen from opposite sides, so their
            // corner order is reversed to keep both fronts outwards.
            const uint32_t p = centre + 1 + static_cast<uint32_t>(i);
            if (up)
                m.indices.insert(m.indices.end(), {centre, p + 1, p});
            else
                m.indices.insert(m.indices.end(), {centre, p, p + 1});
        }
    }
    return m;
}

// Lays a grid of rings + 1 rows from the top pole to the bottom one, each row with a doubled seam
// vertex. At least 2 rings and 3 segments are used, the fewest that enclose a volume.
Mesh Mesh::Sphere(float radius, int rings, int segments) {
    Mesh m;
    rings = std::max(2, rings);
    segments = std::max(3, segments);
    const float pi = std::numbers::pi_v<float>;
    for (int j = 0; j <= rings; ++j) {
        const float phi = pi * static_cast<float>(j) / static_cast<float>(rings);
        for (int i = 0; i <= segments; ++i) {
            const float th = kTwoPi * static_cast<float>(i) / static_cast<float>(segments);
            const Vec3 n{std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th)};
            AddVertex(m, n * radius, n, static_cast<float>(i) / static_cast<float>(segments),
                      static_cast<float>(j) / static_cast<float>(rings));
        }
    }
    const auto row = static_cast<uint32_t>(segments + 1);
    for (int j = 0; j < rings; ++j)
        for (int i = 0; i < segments; ++i) {
            const uint32_t a = static_cast<uint32_t>(j) * row + static_cast<uint32_t>(i);
            const uint32_t b = a + 1, d = a + row, c = d + 1;
            // At a pole a whole row falls on one point, so one triangle of each cell there would
            // have no area and is left out. With 2 rings and 3 segments, 6 triangles remain.
            if (j > 0) m.indices.insert(m.indices.end(), {a, b, d});
            if (j < rings - 1) m.indices.insert(m.indices.end(), {b, c, d});
        }
    return m;
}

void Mesh::Append(const Mesh& other, const Mat4& place) {
    const auto base = static_cast<uint32_t>(positions.size());
    // Both checks must precede the loop, which changes the sizes they compare. An empty mesh
    // passes them, so appending to one keeps what the other mesh has.
    const bool withNormals =
        normals.size() == positions.size() && other.normals.size() == other.positions.size();
    const bool withUvs =
        uvs.size() == 2 * positions.size() && other.uvs.size() == 2 * other.positions.size();
    const Mat4 normalMap = place.InverseAffine();
    for (size_t i = 0; i < other.positions.size(); ++i) {
        positions.push_back(place.TransformPoint(other.positions[i]));
        if (withNormals) {
            // Normals go by the inverse transpose, so a squashed sphere still shades round.
            const Vec3& n = other.normals[i];
            // The fourth row and column are left out, so moving a mesh does not bend its normals.
            const float* k = normalMap.m;
            normals.push_back(Normalized({k[0] * n.x + k[1] * n.y + k[2] * n.z,
                                          k[4] * n.x + k[5] * n.y + k[6] * n.z,
                                          k[8] * n.x + k[9] * n.y + k[10] * n.z}));
        }
        if (withUvs) {
            uvs.push_back(other.uvs[2 * i]);
            uvs.push_back(other.uvs[2 * i + 1]);
        }
    }
    // A partly filled array would no longer line up with the positions, so it is emptied for the
    // whole mesh.
    if (!withNormals) normals.clear();
    if (!withUvs) uvs.clear();
    // With 4 vertices here before, the other mesh's index 2 becomes 6.
    for (uint32_t idx : other.indices) indices.push_back(base + idx);
}

}  // namespace tp::engine

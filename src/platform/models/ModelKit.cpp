/*
 * Turns rings of points into smooth closed meshes and hangs meshes with materials on scene
 * objects. A list of cross-sections becomes a point function and a texture function, which the
 * sweep evaluates over a sphere's grid before recomputing the normals from the moved triangles.
 * The same cross-section arithmetic can be queried on its own, so other parts can be placed on a
 * lathed surface. Nothing is kept between calls.
 */
#include "platform/models/ModelKit.h"

#include <cmath>
#include <map>
#include <tuple>

#include "platform/engine/GameObject.h"
#include "platform/engine/Material.h"
#include "platform/engine/MeshRenderer.h"

namespace tp::models {

using engine::Mesh;
using engine::Vec3;

// Each call makes a new material; parts share one only when the caller passes the same pointer to
// each.
std::shared_ptr<engine::Material> Paint(engine::Color colour, const std::string& texture) {
    auto m = std::make_shared<engine::Material>();
    m->color = colour;
    m->texture = texture;
    return m;
}

engine::GameObject* Part(engine::GameObject* parent, const std::string& name,
                         std::shared_ptr<const engine::Mesh> mesh,
                         std::shared_ptr<engine::Material> material, engine::Vec3 at) {
    engine::GameObject* o = engine::GameObject::Create(name, parent);
    o->transform.SetLocalPosition(at);
    o->AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(material));
    return o;
}

void MarkStatic(engine::GameObject* root) {
    // Only renderers already under root are reached, so this comes after the last part is added.
    for (auto* r : root->GetComponentsInChildren<engine::MeshRenderer>(true)) r->isStatic = true;
}

namespace {

// Face normals summed on every vertex at the same place (to a tenth of a millimetre).
void SmoothNormals(Mesh& m) {
    using Key = std::tuple<long, long, long>;
    auto key = [](const Vec3& p) {
        return Key{std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
    };
    std::map<Key, Vec3> sums;
    for (size_t t = 0; t < m.triangleCount(); ++t) {
        const Vec3 &a = m.positions[m.indices[3 * t]], &b = m.positions[m.indices[3 * t + 1]],
                   &c = m.positions[m.indices[3 * t + 2]];
        // Fronts run clockwise in a left-handed world, as Mesh's builders make them: this
        // cross points out.
        const Vec3 n = engine::Cross(b - a, c - a);
        // The cross product is left unnormalised: its length is twice the triangle's area, so
        // large faces weigh more and collapsed ones add nothing.
        for (const Vec3* p : {&a, &b, &c}) sums[key(*p)] += n;
    }
    m.normals.clear();
    for (const Vec3& p : m.positions) m.normals.push_back(engine::Normalized(sums[key(p)]));
}

}  // namespace

Mesh Sweep(int rings, int segments, const std::function<Vec3(int j, float angle)>& at,
           const std::function<float(int j)>& ringV, float uRepeat) {
    // A sphere's grid has the rows, the seam and the ends' triangles a sweep needs; only the
    // places and texture coordinates change.
    Mesh m = Mesh::Sphere(1, rings, segments);
    // The loops below write (rings + 1) * (segments + 1) vertices in order, so these bounds must
    // agree with the grid built above.
    rings = std::max(2, rings);
    segments = std::max(3, segments);
    constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
    size_t k = 0;
    for (int j = 0; j <= rings; ++j) {
        const float v = ringV ? ringV(j) : static_cast<float>(j) / static_cast<float>(rings);
        const bool end = j == 0 || j == rings;
        const Vec3 pole = end ? at(j, 0) : Vec3{};
        for (int i = 0; i <= segments; ++i, ++k) {
            const float u = static_cast<float>(i) / static_cast<float>(segments);
            // The last column reuses angle 0 rather than a full turn, so both sides of the seam
            // get identical positions and share a normal, while u still runs on to uRepeat.
            m.positions[k] = end ? pole : at(j, i == segments ? 0 : kTwoPi * u);
            m.uvs[2 * k] = u * uRepeat;
            m.uvs[2 * k + 1] = v;
        }
    }
    SmoothNormals(m);
    return m;
}

Vec3 RingPoint(const Ring& r, float angle) {
    // Angle 0 is the back (-z), a quarter turn +x.
    const float s = std::sin(angle), c = -std::cos(angle);
    // The exponent is 1 for square 2, a plain ellipse. For square 4 it is 0.5, so at 45 degrees
    // 0.71 becomes 0.84 and the corner swells outwards. The floor keeps the division finite.
    const float e = 2.0f / std::max(0.5f, r.square);
    // The power is taken of the magnitude and the sign put back, as a negative base with a
    // fractional exponent gives NaN.
    auto power = [e](float x) { return std::copysign(std::pow(std::fabs(x), e), x); };
    return {r.rx * power(s), r.y, r.z + (c > 0 ? r.front : r.back) * power(c)};
}

Ring RingAt(const std::vector<Ring>& rings, float y) {
    if (rings.empty()) return {};
    if (y >= rings.front().y) return rings.front();
    for (size_t i = 1; i < rings.size(); ++i) {
        const Ring &a = rings[i - 1], &b = rings[i];
        if (y < b.y) continue;
        // With rings at heights 1.0 and 0.6, y = 0.9 gives k = 0.25, a quarter of the way from a
        // to b.
        const float k = a.y != b.y ? (a.y - y) / (a.y - b.y) : 0.0f;
        auto mix = [k](float p, float q) { return p + (q - p) * k; };
        return {y,
                mix(a.rx, b.rx),
                mix(a.front, b.front),
                mix(a.back, b.back),
                mix(a.z, b.z),
                mix(a.square, b.square)};
    }
    return rings.back();
}

Mesh Lathe(const std::vector<Ring>& rings, int segments, float tiles) {
    // Both end rings collapse to points, so a solid needs at least one ring between them. Sweep
    // also raises its ring count to 2, which would index past a shorter list.
    if (rings.size() < 3) return {};
    const int last = static_cast<int>(rings.size()) - 1;
    const float top = rings.front().y, span = top - rings.back().y;
    float around = 1;
    if (tiles > 0) {
        // Ramanujan's perimeter of the widest ring, as an ellipse of its mean depth.
        float widest = 0;
        for (const Ring& r : rings) {
            const float a = r.rx, b = 0.5f * (r.front + r.back);
            const float h = (a - b) * (a - b) / std::max(1e-9f, (a + b) * (a + b));
            widest = std::max(widest, std::numbers::pi_v<float> * (a + b) *
                                          (1 + 3 * h / (10 + std::sqrt(4 - 3 * h))));
        }
        // A whole number of repeats lets the pattern meet itself at the seam: 1.3 round at 4 tiles
        // is 5.2, so 5.
        around = std::max(1.0f, std::round(widest * tiles));
    }
    return Sweep(
        last, segments,
        [&](int j, float a) {
            const Ring& r = rings[static_cast<size_t>(j)];
            return j == 0 || j == last ? Vec3{0, r.y, r.z} : RingPoint(r, a);
        },
        [&](int j) {
            const float drop = top - rings[static_cast<size_t>(j)].y;
            if (tiles > 0) return drop * tiles;
            return span != 0 ? drop / span : 0.0f;
        },
        around);
}

}  // namespace tp::models

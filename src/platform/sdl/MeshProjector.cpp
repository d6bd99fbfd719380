/*
 * Turns the meshes of a scene into lit screen-space triangles. Project stores the projection,
 * viewport and clip distances in members, gathers the renderers depth first and hands them one by
 * one to AddRenderer, which moves vertices into camera space in lit_, then drops, clips or passes
 * on their triangles. Emit projects what is left and appends it to the ProjectedScene. AddRenderer
 * and Emit read those members, so Project has to set them first; lit_ is scratch space refilled
 * for the next mesh.
 */
#include "platform/sdl/MeshProjector.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/CameraView.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MeshRenderer.h"

namespace tp::sdl {

using engine::Vec3;

namespace {

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Cuts a convex polygon in camera space to the part at least `near` ahead (Sutherland-Hodgman
// against that one plane), interpolating every attribute where an edge crosses it. A
// triangle gives 0, 3 or 4 corners.
template <class V>
int ClipNear(const V* in, int n, float near, V* out) {
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const V& a = in[i];
        const V& b = in[(i + 1) % n];
        // A corner exactly on the plane counts as inside. When the two sides differ the depths
        // differ too, so the division below cannot be by zero.
        const bool aIn = a.p.z >= near, bIn = b.p.z >= near;
        if (aIn) out[m++] = a;
        if (aIn != bIn) {
            // With near 0.1, a at depth 0.5 and b at -0.3, t is -0.4 / -0.8 = 0.5, halfway along
            // the edge.
            const float t = (near - a.p.z) / (b.p.z - a.p.z);
            V c;
            c.p = engine::Lerp(a.p, b.p, t);
            c.p.z = near;  // exactly on the plane, whatever the rounding
            c.u = a.u + (b.u - a.u) * t;
            c.v = a.v + (b.v - a.v) * t;
            c.r = a.r + (b.r - a.r) * t;
            c.g = a.g + (b.g - a.g) * t;
            c.b = a.b + (b.b - a.b) * t;
            c.a = a.a + (b.a - a.a) * t;
            out[m++] = c;
        }
    }
    return m;
}

// Leaves out what a CameraView other than `view` holds: that view's own camera draws it.
void CollectRenderers(engine::GameObject& o, const engine::GameObject* view,
                      std::vector<const engine::MeshRenderer*>& out) {
    // Returning here drops the whole subtree, so children of an inactive object are left out
    // whatever their own state.
    if (!o.activeSelf() || o.destroyed()) return;
    if (&o != view && o.GetComponent<engine::CameraView>()) return;
    for (const auto& c : o.components())
        if (auto* mr = dynamic_cast<const engine::MeshRenderer*>(c.get()); mr && mr->enabled())
            out.push_back(mr);
    for (engine::GameObject* ch : o.children()) CollectRenderers(*ch, view, out);
}

}  // namespace

// Triangles, texture ids and counters are added to what out already holds; stillKey alone is
// overwritten.
void MeshProjector::Project(const engine::Camera& camera,
                            const std::vector<engine::GameObject*>& roots, const Viewport& view,
                            const Light3d& light, ProjectedScene& out,
                            const engine::GameObject* view3d) {
    proj_ = camera.projection();
    view_ = view;
    // The floor keeps every depth that reaches Emit above zero, since Emit divides by it.
    near_ = std::max(1e-4f, camera.nearClip);
    far_ = std::max(near_ * 2, camera.farClip);
    const engine::Mat4 worldToCamera = camera.worldToCamera();
    std::vector<const engine::MeshRenderer*> renderers;
    for (engine::GameObject* r : roots)
        if (r) CollectRenderers(*r, view3d, renderers);
    // FNV-1a over the view, the light and each static renderer's mesh, place and material.
    uint64_t h = 14695981039346656037ull;
    // Folds raw bytes one at a time, so the order of the add calls, and of the renderers, is part
    // of the key.
    auto add = [&h](const void* p, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            h ^= static_cast<const unsigned char*>(p)[i];
            h *= 1099511628211ull;
        }
    };
    add(worldToCamera.m, sizeof worldToCamera.m);
    add(&proj_, sizeof proj_);
    add(&view_, sizeof view_);
    add(&near_, sizeof near_);
    add(&light, sizeof light);
    for (const engine::MeshRenderer* mr : renderers) {
        AddRenderer(*mr, worldToCamera, light, out);
        if (!mr->isStatic) continue;
        // The mesh goes into the key as its address, not as its vertices.
        const void* mesh = mr->mesh.get();
        add(&mesh, sizeof mesh);
        add(mr->gameObject().transform.localToWorld().m, sizeof(float) * 16);
        if (const engine::Material* m = mr->material.get()) {
            add(&m->color, sizeof m->color);
            add(m->texture.data(), m->texture.size());
            add(&m->mode, sizeof m->mode);
            add(&m->doubleSided, sizeof m->doubleSided);
            add(&m->unlit, sizeof m->unlit);
        }
    }
    out.stillKey = h;
}

// Gives the id's place in out.textures, adding it when new, so materials sharing a texture share
// an index. Ids are only appended, so indices already stored in triangles stay right.
int MeshProjector::TextureIndex(const std::string& id, ProjectedScene& out) {
    if (id.empty()) return -1;
    for (size_t i = 0; i < out.textures.size(); ++i)
        if (out.textures[i] == id) return static_cast<int>(i);
    out.textures.push_back(id);
    return static_cast<int>(out.textures.size() - 1);
}

void MeshProjector::AddRenderer(const engine::MeshRenderer& mr, const engine::Mat4& worldToCamera,
                                const Light3d& light, ProjectedScene& out) {
    const engine::Mesh* mesh = mr.mesh.get();
    const engine::Material* mat = mr.material.get();
    if (!mesh || !mat || mesh->positions.empty()) return;
    if (mat->color.a <= 0.002f) return;
    const engine::Mat4& world = mr.gameObject().transform.localToWorld();
    const engine::Mat4 toCamera = worldToCamera * world;
    const engine::Mat4 normalMap = world.InverseAffine();  // its transpose turns normals
    // Normals and texture coordinates count only when there is a full set for the vertices;
    // otherwise faces are shaded flat and u and v are zero.
    const bool normals = mesh->normals.size() == mesh->positions.size();
    const bool uvs = mesh->uvs.size() == 2 * mesh->positions.size();
    const Vec3 toLight = -light.direction;
    const engine::Color& c = mat->color;

    auto shade = [&](const Vec3& n, Lit& l) {
        float k = 1.0f;
        if (!mat->unlit) {
            // Multiplies by the transpose of the inverse, which keeps normals perpendicular to the
            // surface under uneven scale: with x doubled, (1, 1, 0) becomes (0.5, 1, 0) before it
            // is normalised.
            const float* m = normalMap.m;
            const Vec3 wn = engine::Normalized({m[0] * n.x + m[1] * n.y + m[2] * n.z,
                                                m[4] * n.x + m[5] * n.y + m[6] * n.z,
                                                m[8] * n.x + m[9] * n.y + m[10] * n.z});
            float d = engine::Dot(wn, toLight);
            if (mat->doubleSided) d = std::fabs(d);
            // With the default light, a surface facing it gets 0.38 + 0.75 = 1.13 and one turned
            // away 0.38. The sum can pass one, hence the caps on the channels below.
            k = light.ambient + light.diffuse * std::max(0.0f, d);
        }
        l.r = std::min(1.0f, c.r * k);
        l.g = std::min(1.0f, c.g * k);
        l.b = std::min(1.0f, c.b * k);
        l.a = std::clamp(c.a, 0.0f, 1.0f);
    };

    lit_.resize(mesh->positions.size());
    for (size_t i = 0; i < mesh->positions.size(); ++i) {
        Lit& l = lit_[i];
        l.p = toCamera.TransformPoint(mesh->positions[i]);
        l.u = uvs ? mesh->uvs[2 * i] : 0.0f;
        l.v = uvs ? mesh->uvs[2 * i + 1] : 0.0f;
        // Without normals the colours in lit_ are not set here; the triangle loop shades its own
        // copies instead.
        if (normals) shade(mesh->normals[i], l);
    }
    const int texture = TextureIndex(mat->texture, out);
    // A colour alpha of 0.99 is enough to make the triangles transparent, whatever the material
    // itself answers.
    const bool transparent = mat->transparent() || c.a < 0.998f;
    for (size_t t = 0; t < mesh->triangleCount(); ++t) {
        // Has to come before the indices are used to read lit_.
        if (!mesh->ValidTriangle(t)) {
            ++out.skipped;
            continue;
        }
        // Copies, so that flat shading can colour the corners per face without touching vertices
        // shared with other triangles.
        Lit tri[3] = {lit_[mesh->indices[3 * t]], lit_[mesh->indices[3 * t + 1]],
                      lit_[mesh->indices[3 * t + 2]]};
        // A NaN makes the comparisons below false, so the area test would let it through.
        if (!Finite(tri[0].p) || !Finite(tri[1].p) || !Finite(tri[2].p)) {
            ++out.skipped;
            continue;
        }
        // Front faces run clockwise as seen, so their normal (b - a) x (c - a) points back
        // at the eye, which sits at the origin of camera space.
        const Vec3 n = engine::Cross(tri[1].p - tri[0].p, tri[2].p - tri[0].p);
        if (engine::Dot(n, n) < 1e-24f) {
            ++out.skipped;
            continue;
        }
        // Any corner would do, as n is perpendicular to the whole face. For a = (0, 1, 5), b = (1,
        // 0, 5), c = (-1, 0, 5), n is (0, 0, -2) and the product -10: a front face.
        const bool front = engine::Dot(n, tri[0].p) < 0;
        if (!front && !mat->doubleSided) {
            ++out.culled;
            continue;
        }
        if (!normals) {
            // Flat shading by the face's own normal (of the side that shows).
            const Vec3 &a = mesh->positions[mesh->indices[3 * t]],
                       &b = mesh->positions[mesh->indices[3 * t + 1]],
                       &d = mesh->positions[mesh->indices[3 * t + 2]];
            // Taken from the mesh's own positions, not the camera-space ones, because shade turns
            // the normal into world space itself.
            const Vec3 faceN = engine::Cross(b - a, d - a);
            for (Lit& l : tri) shade(front ? faceN : -faceN, l);
        }
        // Nothing is cut at the far distance: a triangle with one corner nearer than that is kept
        // whole.
        if (tri[0].p.z > far_ && tri[1].p.z > far_ && tri[2].p.z > far_) continue;
        Lit clipped[4];
        int m = 3;
        const Lit* poly = tri;
        // A triangle wholly nearer than the plane also comes this way; it is counted as clipped,
        // gives no corners and is not emitted.
        if (tri[0].p.z < near_ || tri[1].p.z < near_ || tri[2].p.z < near_) {
            m = ClipNear(tri, 3, near_, clipped);
            poly = clipped;
            ++out.clipped;
        }
        if (m >= 3) Emit(poly, m, texture, transparent, mr.isStatic, out);
    }
}

void MeshProjector::Emit(const Lit* poly, int n, int texture, bool transparent, bool still,
                         ProjectedScene& out) const {
    ScreenVertex sv[4];
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
    for (int i = 0; i < n; ++i) {
        const Lit& l = poly[i];
        const float iz = 1.0f / l.p.z;
        // The y term is subtracted because camera y points up and output rows run down. With
        // proj_.cx 400, focal 500, x 1 and depth 2, cx is 400 + 500 * 0.5 = 650; a scale of 2 and
        // an offset of 10 then give pixel 1310.
        const float cx = proj_.cx + proj_.focal * l.p.x * iz,
                    cy = proj_.cy - proj_.focal * l.p.y * iz;
        sv[i] = {view_.offsetX + cx * view_.scale,
                 view_.offsetY + cy * view_.scale,
                 iz,
                 l.u,
                 l.v,
                 l.r,
                 l.g,
                 l.b,
                 l.a};
        // The bounds are kept before scale and offset, in the units of the camera rectangle they
        // are tested against.
        minX = std::min(minX, cx), maxX = std::max(maxX, cx);
        minY = std::min(minY, cy), maxY = std::max(maxY, cy);
    }
    // Wholly outside the camera's rectangle: nothing to fill.
    if (maxX < proj_.x || minX > proj_.x + proj_.w || maxY < proj_.y || minY > proj_.y + proj_.h)
        return;
    // Splits the polygon into a fan around corner 0, which works because it is convex: four
    // corners give (0, 1, 2) and (0, 2, 3).
    for (int i = 1; i + 1 < n; ++i) {
        ScreenTriangle t;
        t.v[0] = sv[0];
        t.v[1] = sv[i];
        t.v[2] = sv[i + 1];
        t.texture = texture;
        t.transparent = transparent;
        t.still = still;
        // w holds 1 / distance, so it is inverted before averaging: distances 2, 4 and 6 give 4.
        t.depth = (1.0f / t.v[0].w + 1.0f / t.v[1].w + 1.0f / t.v[2].w) / 3.0f;
        out.triangles.push_back(t);
    }
}

}  // namespace tp::sdl

// The CPU half of 3D drawing: every mesh a camera sees, lit per vertex, with back faces
// culled and what crosses the near plane clipped, as triangles in output pixels ready to be
// filled (by SDL_RenderGeometry in depth order, or by the depth-buffered rasteriser).
// Thread rule: the main thread of the engine that owns the scene.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/Color.h"
#include "platform/engine/Math3d.h"
#include "platform/sdl/Viewport.h"

namespace tp::engine {
class GameObject;
class MeshRenderer;
struct Material;
}  // namespace tp::engine

namespace tp::sdl {

// One directional light (the direction it shines along) and the ambient share.
struct Light3d {
    engine::Vec3 direction = engine::Normalized({0.35f, -1.0f, 0.45f});
    float diffuse = 0.75f;
    float ambient = 0.38f;
};

struct ScreenVertex {
    float x = 0, y = 0;  // output pixels
    float w = 0;         // 1 / distance ahead, which screen space interpolates linearly
    float u = 0, v = 0;  // texture coordinates
    float r = 1, g = 1, b = 1, a = 1;
};

struct ScreenTriangle {
    ScreenVertex v[3];
    int texture = -1;  // index into ProjectedScene::textures; -1: colour only
    bool transparent = false;
    bool still = false;  // of a static renderer
    float depth = 0;     // mean distance ahead, for sorting
};

struct ProjectedScene {
    std::vector<ScreenTriangle> triangles;
    std::vector<std::string> textures;          // art ids the triangles name
    long culled = 0, clipped = 0, skipped = 0;  // back faces; cut by the near plane; unusable
    // Folds the view and everything the static renderers draw: while it stays the same, so
    // does the picture of their opaque triangles.
    uint64_t stillKey = 0;
};

class MeshProjector {
public:
    // The triangles of every enabled MeshRenderer on an active object under the roots, as
    // the camera sees them through the letterbox. Broken input (indices past the vertices,
    // non-finite positions, zero-area faces) is skipped and counted, never drawn. What a
    // CameraView holds is left out, unless it is view3d (the view this camera draws for).
    void Project(const engine::Camera& camera, const std::vector<engine::GameObject*>& roots,
                 const Viewport& view, const Light3d& light, ProjectedScene& out,
                 const engine::GameObject* view3d = nullptr);

private:
    struct Lit {
        engine::Vec3 p;  // camera space
        float u, v;
        float r, g, b, a;
    };
    void AddRenderer(const engine::MeshRenderer& mr, const engine::Mat4& worldToCamera,
                     const Light3d& light, ProjectedScene& out);
    void Emit(const Lit* poly, int n, int texture, bool transparent, bool still,
              ProjectedScene& out) const;
    int TextureIndex(const std::string& id, ProjectedScene& out);

    std::vector<Lit> lit_;
    engine::ScreenProjection proj_;
    Viewport view_;
    float near_ = 0.1f, far_ = 200.0f;
};

}  // namespace tp::sdl

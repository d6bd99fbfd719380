// Draws the 3D scene under the UI: for each enabled camera (by depth) the meshes it sees
// (a camera a CameraView shows is drawn by the UI, at the view's place, through DrawView),
// lit, culled and clipped on the CPU (MeshProjector), then filled either by a depth-buffered
// rasteriser into a streaming texture (the default: right wherever surfaces overlap or cross,
// textures perspective-correct) or by SDL_RenderGeometry in painter's order (far to near per
// triangle; kept to measure against).
// Thread rule: the thread that owns the SDL renderer.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/sdl/ArtBook.h"
#include "platform/sdl/DepthRaster.h"
#include "platform/sdl/MeshProjector.h"
#include "platform/sdl/Viewport.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;

namespace tp::engine {
class GameObject;
}

namespace tp::sdl {

class UiRenderer;

enum class DepthMethod { DepthBuffer, PainterSort };

struct Frame3dStats {
    long triangles = 0;    // filled this frame
    long stillReused = 0;  // static triangles whose picture was kept from the last frame
    long culled = 0, clipped = 0, skipped = 0;
    int cameras = 0;
};

class Renderer3d {
public:
    Renderer3d(SDL_Renderer* renderer, ArtBook& art, UiRenderer& ui);
    ~Renderer3d();
    Renderer3d(const Renderer3d&) = delete;
    Renderer3d& operator=(const Renderer3d&) = delete;

    // Draws what every camera under the roots sees into the current target, within the clip
    // (output pixels; nullptr: the whole canvas). Nothing without a camera.
    void Draw(const std::vector<engine::GameObject*>& roots, const Viewport& view,
              const SDL_Rect* clip);
    // Whether Draw will paint every pixel of the area opaque (a clearing camera's picture
    // covers it), so what lies under it need not be painted first.
    bool Covers(const std::vector<engine::GameObject*>& roots, const Viewport& view,
                const SDL_Rect& area);
    // What a CameraView's camera sees of the meshes under the view's object, within the
    // current clip; the UI calls it at the view's place in its order.
    void DrawView(const engine::Camera& cam, engine::GameObject& viewObject, const Viewport& view);

    void SetMethod(DepthMethod m) { method_ = m; }
    DepthMethod method() const { return method_; }
    Light3d& light() { return light_; }
    const Frame3dStats& stats() const { return stats_; }

private:
    void DrawCamera(const engine::Camera& cam, const std::vector<engine::GameObject*>& roots,
                    const Viewport& view, const SDL_Rect* clip,
                    const engine::GameObject* viewObject);
    void DrawPainter(std::vector<ScreenTriangle>& tris, const std::vector<std::string>& textures);
    void DrawRaster(const engine::Camera& cam, const SDL_Rect& area,
                    std::vector<ScreenTriangle>& tris, const std::vector<std::string>& textures);
    const TexturePixels& Pixels(const std::string& id);

    SDL_Renderer* renderer_;
    ArtBook& art_;
    UiRenderer& ui_;
    DepthMethod method_ = DepthMethod::DepthBuffer;
    Light3d light_;
    MeshProjector projector_;
    ProjectedScene scene_;
    DepthRaster raster_;
    // The opaque static triangles as last filled, and what they were filled for.
    DepthRaster still_;
    uint64_t stillKey_ = 0, lastKey_ = 0;
    // raster_ is the kept picture of rasterKey_ with the moving parts of `dirty_` over it;
    // the texture holds the frame of targetKey_.
    uint64_t rasterKey_ = 0, targetKey_ = 0;
    PixelBox dirty_;
    bool stillValid_ = false;
    SDL_Texture* target_ = nullptr;
    int targetW_ = 0, targetH_ = 0;
    uint32_t targetFormat_ = 0;
    std::map<std::string, Pixmap> pixmaps_;
    std::map<std::string, TexturePixels> pixels_;
    Frame3dStats stats_;
    std::vector<const engine::Camera*> cameras_;  // of the frame being drawn
    bool camerasFound_ = false;
};

}  // namespace tp::sdl

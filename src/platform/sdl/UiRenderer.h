// Draws the UI model: the objects under the given roots in draw order (roots in order, then
// children depth-first), with CanvasGroup alpha multiplied down the tree, Animator effects,
// RectTransform scale and rotation, and the looks of images, texts, buttons, sliders, input
// fields and particles. Textures of the art and of rendered texts are cached.
// Thread rule: the thread that owns the SDL renderer.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Transform.h"
#include "platform/sdl/ArtBook.h"
#include "platform/sdl/Viewport.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace tp::engine {
class GameObject;
class Scene;
class Image;
class Text;
class Slider;
class InputField;
class ParticleSystem;
class Camera;
struct Color;
}  // namespace tp::engine

namespace tp::sdl {

using engine::Affine;

struct TextureInfo {
    SDL_Texture* texture = nullptr;
    SDL_Texture* grey = nullptr;  // made on first disabled draw
    int width = 1, height = 1;
    int border = 0;
    float canvasBorder = 0;
    bool opaque = false;
    bool placeholder = false;
};

// Where the knob of a slider sits and which fraction a point on it means; shared by the
// drawing and the drag so the knob stays under the pointer.
struct SliderGeometry {
    float knob;  // knob diameter, local pixels
    static SliderGeometry Of(float w, float h);
    float KnobCentre(float fraction, float w) const;
    float FractionAt(float localX, float w) const;
};

class UiRenderer {
public:
    UiRenderer(SDL_Renderer* renderer, ArtBook& art, Fonts& fonts);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Draws a CameraView's picture where the view stands in the UI's order (Renderer3d).
    using ViewDraw = std::function<void(const engine::Camera&, engine::GameObject&)>;
    void SetViewDraw(ViewDraw draw) { viewDraw_ = std::move(draw); }

    // Warnings (unknown sprite ids, once each); stderr by default.
    void SetWarningSink(std::function<void(const std::string&)> sink) { warn_ = std::move(sink); }

    // Draws the root objects, in order, into the current target (no clear, no present).
    void Draw(const std::vector<engine::GameObject*>& roots, const Viewport& view, double time);
    // One object and its subtree, placed as in its tree.
    void DrawObject(engine::GameObject& obj, const Viewport& view, double time);

    // The texture of a sprite id, painted on first use; an unknown id gives the placeholder.
    const TextureInfo& Texture(const std::string& id);
    size_t cachedTextures() const { return textures_.size(); }
    size_t cachedTexts() const { return texts_.size(); }

private:
    struct TextEntry {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        long lastUsed = 0;
    };
    struct Look {
        float alpha = 1;
        bool disabled = false;
    };
    TextureInfo& Entry(const std::string& id);
    void DrawNode(engine::GameObject& obj, const Affine& parent, Look look);
    void DrawImage(const engine::Image& im, const Affine& m, float w, float h, Look look,
                   bool pressed);
    void DrawText(const engine::Text& t, const Affine& m, float w, float h, Look look);
    void DrawSlider(const engine::Slider& s, const Affine& m, float w, float h, Look look);
    void DrawInputField(const engine::InputField& f, const Affine& m, float w, float h, Look look);
    void DrawParticles(const engine::ParticleSystem& ps, const Affine& m, float w, float h,
                       Look look);
    void DrawCameraView(const engine::Camera& cam, engine::GameObject& obj, const Affine& m,
                        float w, float h);

    // A textured (or, with no texture, plain) quad: src in texture pixels, dst in local units.
    void Quad(SDL_Texture* tex, bool opaque, float sx, float sy, float sw, float sh,
              const Affine& m, float x, float y, float w, float h, uint8_t r, uint8_t g, uint8_t b,
              uint8_t a);
    void NineSlice(const TextureInfo& t, SDL_Texture* tex, const Affine& m, float x, float y,
                   float w, float h, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    void RadialFill(SDL_Texture* tex, int tw, int th, const Affine& m, float x, float y, float w,
                    float h, float amount, bool clockwise, uint8_t r, uint8_t g, uint8_t b,
                    uint8_t a);
    const TextEntry* TextTexture(const std::string& text, int px, bool bold, int wrapPx, int align);
    SDL_Texture* MakeTexture(const Pixmap& pm);
    void EvictTexts();

    SDL_Renderer* renderer_;
    ViewDraw viewDraw_;
    ArtBook& art_;
    Fonts& fonts_;
    Viewport view_;
    double time_ = 0;
    long frame_ = 0;
    std::unordered_map<std::string, TextureInfo> textures_;
    std::unordered_map<std::string, TextEntry> texts_;
    std::function<void(const std::string&)> warn_;
};

}  // namespace tp::sdl

/*
 * Walks a tree of UI objects and draws it through SDL's 2D renderer. Draw and DrawObject store the
 * view, the clock and a new frame number, then DrawNode goes down the tree, combining a transform
 * and a Look on the way and passing the components to the draw method of their kind. Those methods
 * end in Quad or RadialFill, which issue the SDL calls. Sprite textures come from Entry and stay
 * until destruction; text textures come from TextTexture and are dropped once idle. Text sizing
 * and the caret read the stored view and clock, so the walk must not start before these are set.
 */
#include "platform/sdl/UiRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "platform/art/ArtIds.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Button.h"
#include "platform/engine/Camera.h"
#include "platform/engine/CameraView.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/DrawSignature.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Image.h"
#include "platform/engine/InputField.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Pictures.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Slider.h"
#include "platform/engine/Text.h"

namespace tp::sdl {

namespace {

// Frames a text texture may go undrawn before it is dropped. The sweep comes on frames divisible
// by 60, so while Draw alone advances the count an entry goes at an age of 181 to 240 frames.
constexpr long kTextKeepFrames = 180;

// Clamping comes before the cast, so an overshooting colour or alpha saturates instead of wrapping
// round: 1.2 gives 255, and 0.5 gives 128.
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// A colour without alpha, because darkening a pressed image and greying a disabled one must leave
// transparency alone.
struct Rgb {
    float r, g, b;
};
// Takes the weighted brightness and squeezes it into 0.12 to 0.87, so black becomes a dark grey,
// white a light one, and some contrast is left.
Rgb Greyed(Rgb c) {
    const float l = (0.3f * c.r + 0.59f * c.g + 0.11f * c.b) * 0.75f + 0.12f;
    return {l, l, l};
}

}  // namespace

// The knob takes 95% of the height but at most 30% of the width, then is held between 8 and 48. A
// 200 by 40 slider gets min(38, 60) = 38.
SliderGeometry SliderGeometry::Of(float w, float h) {
    return {std::clamp(std::min(h * 0.95f, w * 0.3f), 8.0f, 48.0f)};
}
// The knob's centre runs the whole track, as the engine maps a tap: fraction = x / width.
float SliderGeometry::KnobCentre(float fraction, float w) const {
    // At fractions 0 and 1 the centre lies on the rect's edge, so half the knob hangs outside it.
    // FractionAt must stay the exact inverse of this.
    return std::clamp(fraction, 0.0f, 1.0f) * w;
}
// Inverse of KnobCentre: x = 50 on a width of 200 gives 0.25. A point beyond either end holds the
// end value, and a slider with no width gives 0 instead of dividing by it.
float SliderGeometry::FractionAt(float localX, float w) const {
    return w > 0 ? std::clamp(localX / w, 0.0f, 1.0f) : 0.0f;
}

// The renderer, art and fonts are borrowed and must outlive this object. The camera hook starts
// empty, so camera views are skipped until SetViewDraw is called.
UiRenderer::UiRenderer(SDL_Renderer* renderer, ArtBook& art, Fonts& fonts)
    : renderer_(renderer),
      art_(art),
      fonts_(fonts),
      warn_([](const std::string& m) { std::fprintf(stderr, "tp_sdl: %s\n", m.c_str()); }) {}

// Must run while the SDL renderer still exists, since destroying a renderer also frees the
// textures made from it.
UiRenderer::~UiRenderer() {
    for (auto& [id, t] : textures_) {
        SDL_DestroyTexture(t.texture);
        if (t.grey) SDL_DestroyTexture(t.grey);
    }
    for (auto& [key, t] : texts_) SDL_DestroyTexture(t.texture);
}

// Uploads the pixels as they are; the row pitch of width * 4 relies on tightly packed rows of
// 4-byte ARGB. The caller owns the result, which is null if SDL cannot create the texture.
SDL_Texture* UiRenderer::MakeTexture(const Pixmap& pm) {
    SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STATIC, pm.width(), pm.height());
    if (!tex) return nullptr;
    SDL_UpdateTexture(tex, nullptr, pm.pixels().data(), pm.width() * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    return tex;
}

// The reference stays valid while other sprites are loaded: an unordered_map does not move its
// elements, and entries are not erased before destruction.
const TextureInfo& UiRenderer::Texture(const std::string& id) {
    return Entry(id);
}

// Cache first, then the art book, then a downloaded picture, which wins over the painted one, and
// last the placeholder. The outcome is stored even when it is a failure, so its warning comes once
// for an id and not on each frame.
TextureInfo& UiRenderer::Entry(const std::string& id) {
    if (auto it = textures_.find(id); it != textures_.end()) return it->second;
    std::optional<ArtPicture> pic = art_.Paint(id);
    // A picture that came while the game runs (a downloaded portrait).
    if (const engine::DecodedPicture* got = engine::Pictures::Find(id)) {
        // Starting from a fresh ArtPicture drops any borders that came with a painted picture of
        // the same id. The argb data must hold width * height pixels, because the upload trusts
        // those dimensions.
        pic = ArtPicture{};
        pic->pixmap = Pixmap(got->width, got->height);
        pic->pixmap.pixels() = got->argb;
    }
    TextureInfo info;
    if (!pic) {
        warn_("unknown sprite id '" + id + "' (drawn as a placeholder)");
        pic = ArtBook::Placeholder();
        // Tells DrawImage not to ask the art book for a grey version of an id it could not paint.
        info.placeholder = true;
    }
    info.texture = MakeTexture(pic->pixmap);
    // A null texture is still stored with its size, so layout works as usual and Quad fills the
    // area with the plain tint.
    if (!info.texture) warn_("texture for '" + id + "' not made: " + SDL_GetError());
    info.width = pic->pixmap.width();
    info.height = pic->pixmap.height();
    info.border = pic->border;
    info.canvasBorder = pic->canvasBorder;
    // Lets Quad switch blending off when the picture is also drawn at full alpha.
    info.opaque = pic->pixmap.Opaque();
    return textures_.emplace(id, info).first->second;
}

void UiRenderer::Draw(const std::vector<engine::GameObject*>& roots, const Viewport& view,
                      double time) {
    view_ = view;
    time_ = time;
    // Advanced before the walk, so that texts used in it are stamped with this frame's number.
    ++frame_;
    const Affine root = Affine::Translate(view.offsetX, view.offsetY) * Affine::Scale(view.scale);
    for (engine::GameObject* o : roots)
        if (o) DrawNode(*o, root, {});
    // Sweeping after the walk means no draw method still holds a TextEntry pointer that the sweep
    // could free.
    if (frame_ % 60 == 0) EvictTexts();
}

// The Look starts fresh, so the alpha of a CanvasGroup or the disabled state of a Button further
// up the tree does not reach this subtree. Idle texts are not swept here.
void UiRenderer::DrawObject(engine::GameObject& obj, const Viewport& view, double time) {
    view_ = view;
    time_ = time;
    ++frame_;
    engine::RectTransform wr = obj.WorldRect();
    // DrawNode adds the object's own rect position again, so only the ancestors' share is put into
    // the root: with a world x of 130 and a rect x of 30 the shift is 100.
    const Affine root = Affine::Translate(view.offsetX, view.offsetY) * Affine::Scale(view.scale) *
                        Affine::Translate(wr.x - obj.rect.x, wr.y - obj.rect.y);
    DrawNode(obj, root, {});
}

// Look is passed by value, so what an object changes reaches its children but not its siblings.
// The object's own parts are drawn in a fixed order whatever the component order, and the children
// go on top.
void UiRenderer::DrawNode(engine::GameObject& obj, const Affine& parent, Look look) {
    if (!obj.activeSelf() || obj.destroyed()) return;
    const engine::RectTransform& r = obj.rect;
    engine::Image* image = nullptr;
    engine::Text* text = nullptr;
    engine::Slider* slider = nullptr;
    engine::InputField* field = nullptr;
    engine::Button* button = nullptr;
    engine::ParticleSystem* particles = nullptr;
    engine::CameraView* cameraView = nullptr;
    engine::AnimPose fx;
    for (const auto& c : obj.components()) {
        // A disabled component counts as absent, so a later enabled one of the same kind can take
        // its place. Otherwise the first of a kind wins, while CanvasGroups and Animators add up.
        if (!c->enabled()) continue;
        if (auto* p = dynamic_cast<engine::Image*>(c.get())) {
            if (!image) image = p;
        } else if (auto* t = dynamic_cast<engine::Text*>(c.get())) {
            if (!text) text = t;
        } else if (auto* b = dynamic_cast<engine::Button*>(c.get())) {
            if (!button) button = b;
        } else if (auto* s = dynamic_cast<engine::Slider*>(c.get())) {
            if (!slider) slider = s;
        } else if (auto* f = dynamic_cast<engine::InputField*>(c.get())) {
            if (!field) field = f;
        } else if (auto* ps = dynamic_cast<engine::ParticleSystem*>(c.get())) {
            if (!particles) particles = ps;
        } else if (auto* cv = dynamic_cast<engine::CameraView*>(c.get())) {
            if (!cameraView) cameraView = cv;
        } else if (auto* g = dynamic_cast<engine::CanvasGroup*>(c.get()))
            look.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
        else if (auto* a = dynamic_cast<engine::Animator*>(c.get())) {
            // Offsets and rotations add, scale and alpha multiply: two animators with dx 5 and 3
            // and scales 1.5 and 2 give dx 8 and scale 3.
            const engine::AnimPose e = a->pose();
            fx.dx += e.dx;
            fx.dy += e.dy;
            fx.scale *= e.scale;
            fx.alpha *= e.alpha;
            fx.rotation += e.rotation;
        }
    }
    look.alpha *= std::clamp(fx.alpha, 0.0f, 1.0f);
    float scale = r.scale * fx.scale;
    const bool pressed = button && button->heldDown && button->interactable;
    // Set on the inherited Look, so labels and icons below a disabled button turn grey with it.
    if (button && !button->interactable) look.disabled = true;
    // The shrink goes into the transform and so carries the children along; the darkening for a
    // press applies to the button's own image alone.
    if (pressed) scale *= 0.94f;
    // Returning here skips the children too, as they would inherit the same alpha and scale.
    if (engine::DrawsNothing(look.alpha, scale)) return;

    const Affine m = Affine::Place(parent, r, fx.dx, fx.dy, scale, r.rotation + fx.rotation);
    if (image) DrawImage(*image, m, r.w, r.h, look, pressed);
    // Needs the hook, a camera and that camera enabled. The Look is not passed on, so the tree's
    // alpha does not fade the view.
    if (cameraView && viewDraw_ && cameraView->camera() && cameraView->camera()->enabled())
        DrawCameraView(*cameraView->camera(), obj, m, r.w, r.h);
    if (slider) DrawSlider(*slider, m, r.w, r.h, look);
    if (field) DrawInputField(*field, m, r.w, r.h, look);
    if (text) DrawText(*text, m, r.w, r.h, look);
    if (particles) DrawParticles(*particles, m, r.w, r.h, look);
    for (engine::GameObject* ch : obj.children()) DrawNode(*ch, m, look);
}

// The camera's picture, cut to the rect as drawn now: while a panel grows or shrinks, its
// view shows only as much of the picture as the panel covers.
void UiRenderer::DrawCameraView(const engine::Camera& cam, engine::GameObject& obj, const Affine& m,
                                float w, float h) {
    // All four corners are needed because a rotated rect can have its extremes at any of them.
    // Rounding goes outward to take in partly covered pixels: 10.4 to 20.2 becomes 10 to 21.
    const float xs[4] = {m.X(0, 0), m.X(w, 0), m.X(0, h), m.X(w, h)};
    const float ys[4] = {m.Y(0, 0), m.Y(w, 0), m.Y(0, h), m.Y(w, h)};
    const int x0 = static_cast<int>(std::floor(*std::min_element(xs, xs + 4)));
    const int y0 = static_cast<int>(std::floor(*std::min_element(ys, ys + 4)));
    const int x1 = static_cast<int>(std::ceil(*std::max_element(xs, xs + 4)));
    const int y1 = static_cast<int>(std::ceil(*std::max_element(ys, ys + 4)));
    SDL_Rect cut{x0, y0, x1 - x0, y1 - y0};
    SDL_Rect before;
    SDL_RenderGetClipRect(renderer_, &before);
    const bool hadClip = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
    // Narrowing to the clip already in force keeps the view inside it. With no overlap the method
    // leaves before touching the renderer's clip.
    if (hadClip && SDL_IntersectRect(&cut, &before, &cut) != SDL_TRUE) return;
    if (cut.w <= 0 || cut.h <= 0) return;
    SDL_RenderSetClipRect(renderer_, &cut);
    viewDraw_(cam, obj);
    // Puts back the clip found on entry; null turns clipping off, which an empty rect would not
    // express.
    SDL_RenderSetClipRect(renderer_, hadClip ? &before : nullptr);
}

// Each particle a square round its place from the rect's centre: its sprite tinted by its
// colour, or filled with it.
void UiRenderer::DrawParticles(const engine::ParticleSystem& ps, const Affine& m, float w, float h,
                               Look look) {
    const TextureInfo* t = ps.sprite.empty() ? nullptr : &Entry(ps.sprite.id);
    SDL_Texture* tex = t ? t->texture : nullptr;
    const float tw = t ? static_cast<float>(t->width) : 1,
                th = t ? static_cast<float>(t->height) : 1;
    for (const engine::Particle& p : ps.particles()) {
        const engine::Color c = ps.ColourOf(p);
        const float size = ps.SizeOf(p);
        // Positions count from the rect's centre: in a rect 100 wide, a particle at x = 10 with
        // size 8 has its left edge at 50 + 10 - 4 = 56.
        Quad(tex, false, 0, 0, tw, th, m, w / 2 + p.x - size / 2, h / 2 + p.y - size / 2, size,
             size, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a * look.alpha));
    }
}

// An axis-aligned transform takes the copy or fill path, snapped to whole pixels; a rotated one
// goes out as two triangles. The tint travels as texture modulation in the first and as vertex
// colours in the second.
void UiRenderer::Quad(SDL_Texture* tex, bool opaque, float sx, float sy, float sw, float sh,
                      const Affine& m, float x, float y, float w, float h, uint8_t r, uint8_t g,
                      uint8_t b, uint8_t a) {
    if (w <= 0 || h <= 0 || a == 0) return;
    if (m.AxisAligned()) {
        // Edges on whole pixels: pieces that share an edge (nine-slice) then meet exactly,
        // with no seam or overlap whatever the scale.
        const float x0 = std::round(m.X(x, y)), y0 = std::round(m.Y(x, y));
        const float x1 = std::round(m.X(x + w, y)), y1 = std::round(m.Y(x, y + h));
        // A piece whose edges round to the same pixel is dropped: 10.2 to 10.4 is 10 to 10.
        if (x1 <= x0 || y1 <= y0) return;
        const SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
        if (tex) {
            // Modulation and blend mode stay on the texture between draws and the texture is
            // shared by id, so they are set anew each time.
            SDL_SetTextureColorMod(tex, r, g, b);
            SDL_SetTextureAlphaMod(tex, a);
            SDL_SetTextureBlendMode(tex,
                                    opaque && a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            // The source is whole texels and at least one, so a sliver such as 0.3 texels still
            // has something to sample.
            const SDL_Rect src{static_cast<int>(std::lround(sx)), static_cast<int>(std::lround(sy)),
                               std::max(1, static_cast<int>(std::lround(sw))),
                               std::max(1, static_cast<int>(std::lround(sh)))};
            SDL_RenderCopyF(renderer_, tex, &src, &dst);
        } else {
            SDL_SetRenderDrawBlendMode(renderer_,
                                       a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer_, r, g, b, a);
            SDL_RenderFillRectF(renderer_, &dst);
        }
        return;
    }
    // A size of 1 by 1 keeps the divisions below valid when there is no texture.
    int tw = 1, th = 1;
    if (tex) {
        SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
        // The vertices carry the tint here, so the texture's own modulation is set back to
        // neutral.
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    }
    const SDL_Color col{r, g, b, a};
    const float u0 = sx / tw, v0 = sy / th, u1 = (sx + sw) / tw, v1 = (sy + sh) / th;
    const SDL_Vertex v[4] = {{{m.X(x, y), m.Y(x, y)}, col, {u0, v0}},
                             {{m.X(x + w, y), m.Y(x + w, y)}, col, {u1, v0}},
                             {{m.X(x + w, y + h), m.Y(x + w, y + h)}, col, {u1, v1}},
                             {{m.X(x, y + h), m.Y(x, y + h)}, col, {u0, v1}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, tex, v, 4, idx, 6);
}

// Corners keep their size, edges stretch one way and the middle both ways. With a canvasBorder of
// 12 and a width of 100 the columns are 12, 76 and 12. The texture is passed separately so that a
// grey copy can use the same borders.
void UiRenderer::NineSlice(const TextureInfo& t, SDL_Texture* tex, const Affine& m, float x,
                           float y, float w, float h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    // Limits the border to half the smaller side, so opposite corners cannot overlap. At 20 by 20
    // a border of 12 becomes 10, and the empty middle pieces are skipped by Quad.
    const float cb = std::min({t.canvasBorder, w / 2, h / 2});
    const float tb = static_cast<float>(t.border);
    const float sxs[4] = {0, tb, t.width - tb, static_cast<float>(t.width)};
    const float sys[4] = {0, tb, t.height - tb, static_cast<float>(t.height)};
    const float dxs[4] = {x, x + cb, x + w - cb, x + w};
    const float dys[4] = {y, y + cb, y + h - cb, y + h};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            Quad(tex, t.opaque, sxs[i], sys[j], sxs[i + 1] - sxs[i], sys[j + 1] - sys[j], m, dxs[i],
                 dys[j], dxs[i + 1] - dxs[i], dys[j + 1] - dys[j], r, g, b, a);
}

// Builds a triangle fan from the centre to points on the rect's outline, beginning at the top.
// Positions are worked out in a unit square, so the same pair serves as place and as texture
// coordinate.
void UiRenderer::RadialFill(SDL_Texture* tex, int tw, int th, const Affine& m, float x, float y,
                            float w, float h, float amount, bool clockwise, uint8_t r, uint8_t g,
                            uint8_t b, uint8_t a) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount <= 0.0f || a == 0) return;
    // Angles from the top, in turns; the square's corners are added so its edges stay straight.
    std::vector<float> turns;
    // One step for each 1/72 of a turn, at least two: an amount of 0.25 gives 18 steps and 19
    // points.
    const int steps = std::max(2, static_cast<int>(std::ceil(amount * 72)));
    for (int i = 0; i <= steps; ++i) turns.push_back(amount * i / steps);
    for (float corner : {0.125f, 0.375f, 0.625f, 0.875f})
        if (corner < amount) turns.push_back(corner);
    // The corners were appended last; the fan joins neighbouring points, so they must be put in
    // sweep order.
    std::sort(turns.begin(), turns.end());
    const SDL_Color col{r, g, b, a};
    std::vector<SDL_Vertex> v;
    v.reserve(turns.size() + 1);
    auto vertex = [&](float u, float vv) {
        const float lx = x + u * w, ly = y + vv * h;
        return SDL_Vertex{{m.X(lx, ly), m.Y(lx, ly)}, col, {u, vv}};
    };
    v.push_back(vertex(0.5f, 0.5f));
    for (float t : turns) {
        const float ang = t * 2.0f * std::numbers::pi_v<float>;
        const float dx = (clockwise ? 1.0f : -1.0f) * std::sin(ang), dy = -std::cos(ang);
        // Stretches the direction until it meets the square's edge. At an eighth of a turn
        // clockwise dx is 0.707 and dy -0.707, so k is 0.707 and the point is (1, 0), the top
        // right corner.
        const float k = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
        v.push_back(vertex(0.5f + dx * k, 0.5f + dy * k));
    }
    std::vector<int> idx;
    for (size_t i = 1; i + 1 < v.size(); ++i)
        idx.insert(idx.end(), {0, static_cast<int>(i), static_cast<int>(i + 1)});
    if (tex) {
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    }
    (void)tw;
    (void)th;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, tex, v.data(), static_cast<int>(v.size()), idx.data(),
                       static_cast<int>(idx.size()));
}

// Settles tint, texture and target area first, then draws by fill method; a fill method that
// matches returns before the plain drawing at the end.
void UiRenderer::DrawImage(const engine::Image& im, const Affine& m, float w, float h, Look look,
                           bool pressed) {
    Rgb c{im.color.r, im.color.g, im.color.b};
    if (pressed) c = {c.r * 0.78f, c.g * 0.78f, c.b * 0.78f};
    if (look.disabled) c = Greyed(c);
    const uint8_t r = ToByte(c.r), g = ToByte(c.g), b = ToByte(c.b),
                  a = ToByte(im.color.a * look.alpha);
    if (a == 0) return;
    TextureInfo* t = im.sprite.empty() ? nullptr : &Entry(im.sprite.id);
    SDL_Texture* tex = t ? t->texture : nullptr;
    // A tint can only multiply channels and cannot take the colour out of a picture, so a disabled
    // image needs its own grey texture. It is made once and kept in the cache entry. If none can
    // be made, the coloured one is drawn with the greyed tint.
    if (t && look.disabled && !t->placeholder) {
        if (!t->grey) {
            if (auto pic = art_.Paint(im.sprite.id)) {
                t->grey = MakeTexture(pic->pixmap.Greyed());
            }
        }
        if (t->grey) tex = t->grey;
    }
    float x = 0, y = 0, dw = w, dh = h;
    if (t && im.preserveAspect && t->width > 0 && t->height > 0) {
        // The smaller ratio fits the whole picture: 100 by 50 in an 80 by 80 rect gives k = 0.8,
        // so 80 by 40 with y = 20.
        const float k = std::min(w / t->width, h / t->height);
        dw = t->width * k;
        dh = t->height * k;
        x = (w - dw) / 2;
        y = (h - dh) / 2;
    }
    using FM = engine::Image::FillMethod;
    if (im.fillMethod == FM::Radial360) {
        RadialFill(tex, t ? t->width : 1, t ? t->height : 1, m, x, y, dw, dh, im.fillAmount,
                   im.fillClockwise, r, g, b, a);
        return;
    }
    if (im.fillMethod == FM::Horizontal) {
        const float f = std::clamp(im.fillAmount, 0.0f, 1.0f);
        if (f <= 0.0f) return;
        if (t && t->border > 0 && m.AxisAligned()) {
            // Keep the rounded ends: draw the whole skin clipped to the filled part.
            SDL_Rect old;
            const bool hadClip = SDL_RenderIsClipEnabled(renderer_);
            SDL_RenderGetClipRect(renderer_, &old);
            const float cx0 = m.X(x, y), cy0 = m.Y(x, y);
            // The clip is in output pixels, hence the factors from the transform: 200 wide, a
            // quarter filled, at scale 1.5 is 75. The extra row makes up for rounding the top
            // down: a bar from 10.6 to 30.6 needs rows up to 31.
            SDL_Rect clip{static_cast<int>(std::floor(cx0)), static_cast<int>(std::floor(cy0)),
                          static_cast<int>(std::ceil(dw * f * m.a)),
                          static_cast<int>(std::ceil(dh * m.d)) + 1};
            if (hadClip) SDL_IntersectRect(&clip, &old, &clip);
            SDL_RenderSetClipRect(renderer_, &clip);
            NineSlice(*t, tex, m, x, y, dw, dh, r, g, b, a);
            SDL_RenderSetClipRect(renderer_, hadClip ? &old : nullptr);
        } else if (t) {
            // Source and target are cut by the same fraction, so the picture is uncovered and not
            // squeezed.
            Quad(tex, t->opaque, 0, 0, t->width * f, static_cast<float>(t->height), m, x, y, dw * f,
                 dh, r, g, b, a);
        } else {
            Quad(nullptr, false, 0, 0, 1, 1, m, x, y, dw * f, dh, r, g, b, a);
        }
        return;
    }
    if (!t) {
        Quad(nullptr, false, 0, 0, 1, 1, m, x, y, dw, dh, r, g, b, a);
    } else if (t->border > 0) {
        NineSlice(*t, tex, m, x, y, dw, dh, r, g, b, a);
    } else {
        Quad(tex, t->opaque, 0, 0, static_cast<float>(t->width), static_cast<float>(t->height), m,
             x, y, dw, dh, r, g, b, a);
    }
}

// Renders in white, so one texture serves any colour through tinting. A failure returns null and
// is not cached, so the next draw tries again. The pointer holds until EvictTexts removes the
// entry.
const UiRenderer::TextEntry* UiRenderer::TextTexture(const std::string& text, int px, bool bold,
                                                     int wrapPx, int align) {
    // The key holds all that shapes the pixels, with a separator after the text and letters
    // between the numbers: "Hi" at 24 bold, unwrapped and centred, ends in 24b0a1.
    std::string key = text;
    key += '\x1f';
    key += std::to_string(px) + (bold ? "b" : "r") + std::to_string(wrapPx) + "a" +
           std::to_string(align);
    if (auto it = texts_.find(key); it != texts_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    TTF_Font* font = fonts_.Get(px, bold);
    if (!font) return nullptr;
    SDL_Surface* s = nullptr;
    if (wrapPx > 0) {
        // Alignment is a setting kept on the font object, so it is set before each wrapped
        // rendering.
        TTF_SetFontWrappedAlign(font, align == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                      : align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                                   : TTF_WRAPPED_ALIGN_CENTER);
        s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255},
                                           static_cast<Uint32>(wrapPx));
    } else {
        s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    }
    if (!s) return nullptr;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, s);
    TextEntry e{tex, s->w, s->h, frame_};
    // The size has been copied by now; freeing before the null check covers the failure path as
    // well.
    SDL_FreeSurface(s);
    if (!tex) return nullptr;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    return &texts_.emplace(std::move(key), e).first->second;
}

void UiRenderer::EvictTexts() {
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.lastUsed > kTextKeepFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

void UiRenderer::DrawText(const engine::Text& t, const Affine& m, float w, float h, Look look) {
    if (t.text.empty()) return;
    Rgb c{t.color.r, t.color.g, t.color.b};
    if (look.disabled) c = Greyed(c);
    const uint8_t a = ToByte(t.color.a * look.alpha);
    if (a == 0) return;
    const float s = view_.scale;
    const int align = t.align == engine::Text::Align::Left    ? 0
                      : t.align == engine::Text::Align::Right ? 2
                                                              : 1;
    // Rendered at output resolution: size 20 at view scale 1.5 is 30 pixels. Only the view's scale
    // counts, so a pressed or animated label stretches its texture and does not render a new one
    // for each step.
    int px = std::max(4, static_cast<int>(std::lround(t.fontSize * s)));
    // At least 1, because TextTexture takes 0 to mean no wrapping.
    const int wrapPx = t.wrap ? std::max(1, static_cast<int>(w * s)) : 0;
    const TextEntry* e = TextTexture(t.text, px, t.bold, wrapPx, align);
    if (!e) return;
    // Too big for its rect: render smaller rather than spill over the neighbours.
    const float lw = e->width / s, lh = e->height / s;
    float fit = 1.0f;
    // Wrapped text already keeps to the width, so only its height is checked, with a quarter of
    // slack. An unwrapped label 160 wide in a rect of 100 gives 0.625, and 30 pixels become 18.
    if (!t.wrap && w > 0 && lw > w) fit = std::min(fit, w / lw);
    if (h > 0 && lh > h * 1.25f) fit = std::min(fit, h * 1.25f / lh);
    if (fit < 0.98f) {
        px = std::max(4, static_cast<int>(std::floor(px * fit)));
        // The first entry is still valid after this lookup, so it stays in use if the smaller
        // rendering fails.
        if (const TextEntry* smaller = TextTexture(t.text, px, t.bold, wrapPx, align)) e = smaller;
    }
    const float ew = e->width / s, eh = e->height / s;
    float x = align == 0 ? 0.0f : align == 2 ? w - ew : (w - ew) / 2;
    float y = (h - eh) / 2;
    // Applies only when texels map one to one to output pixels. The position is rounded on the
    // output and converted back to local units for Quad.
    if (m.AxisAligned() && std::fabs(m.a - s) < 1e-4f) {
        // Whole output pixels keep glyphs sharp.
        x = (std::round(m.X(x, y)) - m.tx) / m.a;
        y = (std::round(m.Y(0, y)) - m.ty) / m.d;
    }
    Quad(e->texture, false, 0, 0, static_cast<float>(e->width), static_cast<float>(e->height), m, x,
         y, ew, eh, ToByte(c.r), ToByte(c.g), ToByte(c.b), a);
}

void UiRenderer::DrawSlider(const engine::Slider& sl, const Affine& m, float w, float h,
                            Look look) {
    if (!sl.interactable) look.disabled = true;
    const uint8_t a = ToByte(look.alpha);
    const SliderGeometry geo = SliderGeometry::Of(w, h);
    // The track is 36% of the height, held between 6 and 24: a height of 50 gives 18, starting at
    // y = 16.
    const float th = std::clamp(h * 0.36f, 6.0f, 24.0f);
    const float ty = (h - th) / 2;
    const float f = sl.fraction();
    auto bar = [&](const char* id, float bw) {
        const TextureInfo& t = Texture(id);
        NineSlice(t, t.texture, m, 0, ty, bw, th, look.disabled ? 150 : 255,
                  look.disabled ? 150 : 255, look.disabled ? 150 : 255, a);
    };
    bar(art::kBarBack, w);
    const float knobX = geo.KnobCentre(f, w);
    // The fill is at least as wide as it is thick, so its end borders have room: 2% of a 200 wide
    // slider is 4, drawn as 18 when the track is 18 thick. The knob is drawn later and lies over
    // its end.
    if (f > 0) bar(art::kBarFill, std::max(th, knobX));
    const TextureInfo& k = Texture(kSliderKnob);
    const uint8_t shade = look.disabled ? 160 : 255;
    Quad(k.texture, false, 0, 0, static_cast<float>(k.width), static_cast<float>(k.height), m,
         knobX - geo.knob / 2, (h - geo.knob) / 2, geo.knob, geo.knob, shade, shade, shade, a);
}

void UiRenderer::DrawInputField(const engine::InputField& f, const Affine& m, float w, float h,
                                Look look) {
    if (!f.interactable) look.disabled = true;
    const uint8_t a = ToByte(look.alpha);
    const TextureInfo& box = Texture(f.focused ? kInputBoxFocused : kInputBox);
    const uint8_t shade = look.disabled ? 190 : 255;
    NineSlice(box, box.texture, m, 0, 0, w, h, shade, shade, shade, a);
    const float s = view_.scale, pad = std::min(12.0f, w * 0.08f);
    const bool empty = f.text().empty();
    const std::string& shown = empty ? f.placeholder : f.text();
    const int px =
        std::max(4, static_cast<int>(std::lround(std::clamp(h * 0.5f, 10.0f, 40.0f) * s)));
    float textEnd = pad;
    if (!shown.empty()) {
        if (const TextEntry* e = TextTexture(shown, px, false, 0, 0)) {
            const float ew = e->width / s, eh = e->height / s, room = std::max(1.0f, w - 2 * pad);
            // A long entry shows its end, where the caret is.
            const float cut = std::max(0.0f, ew - room);
            const uint8_t ink = empty ? 140 : 30;
            Quad(e->texture, false, cut * s, 0, (ew - cut) * s, static_cast<float>(e->height), m,
                 pad, (h - eh) / 2, ew - cut, eh, ink, ink, ink, a);
            // Left at the pad for an empty field, so the caret stands at the start and not behind
            // the placeholder.
            if (!empty) textEnd = pad + ew - cut;
        }
    }
    if (f.focused && engine::InputField::CaretShown(time_)) {
        const float ch = h * 0.56f;
        Quad(nullptr, false, 0, 0, 1, 1, m, textEnd + 1, (h - ch) / 2, 2, ch, 40, 90, 200, a);
    }
}

}  // namespace tp::sdl

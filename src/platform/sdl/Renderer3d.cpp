/*
 * Turns cameras into output pixels: the enabled ones are sorted by depth, each projects its meshes
 * into the shared scene_, and the triangles are then either filled by the CPU raster and uploaded,
 * or sorted and handed to SDL. Covers may run just before Draw and leaves it the camera list,
 * which serves one Draw. On the raster path a key describes the static picture, and comparing it
 * with the stored keys tells how much of the raster and the texture can be kept. Both public
 * drawing calls put back the clip rectangle they found.
 */
#include "platform/sdl/Renderer3d.h"

#include <SDL.h>

#include <algorithm>
#include <span>

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/sdl/UiRenderer.h"

namespace tp::sdl {

namespace {

uint8_t Byte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

uint32_t Argb(const engine::Color& c) {
    return static_cast<uint32_t>(Byte(c.a)) << 24 | static_cast<uint32_t>(Byte(c.r)) << 16 |
           static_cast<uint32_t>(Byte(c.g)) << 8 | Byte(c.b);
}

// Output pixels of a camera's rectangle, within the clip.
bool CameraArea(const engine::Camera& cam, const Viewport& view, const SDL_Rect* clip,
                SDL_Rect& out) {
    const engine::ScreenProjection p = cam.projection();
    const int x0 = static_cast<int>(std::lround(view.offsetX + p.x * view.scale));
    const int y0 = static_cast<int>(std::lround(view.offsetY + p.y * view.scale));
    const int x1 = static_cast<int>(std::lround(view.offsetX + (p.x + p.w) * view.scale));
    const int y1 = static_cast<int>(std::lround(view.offsetY + (p.y + p.h) * view.scale));
    // Edges are rounded, not the width, so neighbours meet without a gap: at scale 1.5 a camera
    // from 0 to 3 ends at pixel 5, and one starting at 3 begins there.
    out = {x0, y0, x1 - x0, y1 - y0};
    if (out.w <= 0 || out.h <= 0) return false;
    return !clip || SDL_IntersectRect(&out, clip, &out) == SDL_TRUE;
}

std::vector<const engine::Camera*> CamerasUnder(const std::vector<engine::GameObject*>& roots) {
    std::vector<const engine::Camera*> out;
    for (engine::GameObject* r : roots)
        if (r && !r->destroyed())
            for (const engine::Camera* c : r->GetComponentsInChildren<engine::Camera>())
                if (c->enabled() && !c->shownInView && !c->gameObject().destroyed())
                    out.push_back(c);
    // Lower depth is drawn first and ends up underneath; equal depths keep the order in which the
    // tree gave them.
    std::stable_sort(out.begin(), out.end(), [](const engine::Camera* a, const engine::Camera* b) {
        return a->depth < b->depth;
    });
    return out;
}

}  // namespace

Renderer3d::Renderer3d(SDL_Renderer* renderer, ArtBook& art, UiRenderer& ui)
    : renderer_(renderer), art_(art), ui_(ui) {}

Renderer3d::~Renderer3d() {
    // Has to run while the SDL renderer is alive, because destroying that renderer frees its
    // textures too.
    if (target_) SDL_DestroyTexture(target_);
}

void Renderer3d::Draw(const std::vector<engine::GameObject*>& roots, const Viewport& view,
                      const SDL_Rect* clip) {
    stats_ = {};
    // The list from Covers holds raw pointers, so no camera may be deleted between the two calls,
    // and both must be given the same roots. Clearing the flag makes a later Draw without Covers
    // search again.
    if (!camerasFound_) cameras_ = CamerasUnder(roots);
    camerasFound_ = false;
    const auto cameras = cameras_;
    if (cameras.empty()) return;
    SDL_Rect before;
    SDL_RenderGetClipRect(renderer_, &before);
    // The rectangle alone can't tell "no clip" from an empty one, so the flag is kept beside it;
    // nullptr switches clipping off again.
    const bool hadClip = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
    for (const engine::Camera* cam : cameras) DrawCamera(*cam, roots, view, clip, nullptr);
    SDL_RenderSetClipRect(renderer_, hadClip ? &before : nullptr);
}

bool Renderer3d::Covers(const std::vector<engine::GameObject*>& roots, const Viewport& view,
                        const SDL_Rect& area) {
    // Finding the cameras walks the whole tree: the Draw that follows uses this list.
    cameras_ = CamerasUnder(roots);
    camerasFound_ = true;
    for (const engine::Camera* cam : cameras_) {
        SDL_Rect r;
        // One clearing camera must cover the whole area by itself: two that each fill half of it
        // give false, and the caller then paints beneath them as usual.
        if (!cam->clear || !CameraArea(*cam, view, nullptr, r)) continue;
        if (r.x <= area.x && r.y <= area.y && r.x + r.w >= area.x + area.w &&
            r.y + r.h >= area.y + area.h)
            return true;
    }
    return false;
}

void Renderer3d::DrawView(const engine::Camera& cam, engine::GameObject& viewObject,
                          const Viewport& view) {
    SDL_Rect before;
    SDL_RenderGetClipRect(renderer_, &before);
    const bool hadClip = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
    // Setting a clip in SDL replaces the old one instead of narrowing it, so the current clip is
    // passed down to be intersected with the camera's area.
    DrawCamera(cam, {&viewObject}, view, hadClip ? &before : nullptr, &viewObject);
    SDL_RenderSetClipRect(renderer_, hadClip ? &before : nullptr);
}

void Renderer3d::DrawCamera(const engine::Camera& cam,
                            const std::vector<engine::GameObject*>& roots, const Viewport& view,
                            const SDL_Rect* clip, const engine::GameObject* viewObject) {
    SDL_Rect area;
    if (!CameraArea(cam, view, clip, area)) return;
    // scene_ is reused from camera to camera, so its lists and counters start again here; clearing
    // keeps the allocated memory. Only Draw resets stats_, so a DrawView after it adds to the same
    // totals.
    scene_.triangles.clear();
    scene_.textures.clear();
    scene_.culled = scene_.clipped = scene_.skipped = 0;
    projector_.Project(cam, roots, view, light_, scene_, viewObject);
    ++stats_.cameras;
    stats_.triangles += static_cast<long>(scene_.triangles.size());
    stats_.culled += scene_.culled;
    stats_.clipped += scene_.clipped;
    stats_.skipped += scene_.skipped;
    if (method_ == DepthMethod::DepthBuffer) {
        DrawRaster(cam, area, scene_.triangles, scene_.textures);
        return;
    }
    SDL_RenderSetClipRect(renderer_, &area);
    if (cam.clear) {
        const engine::Color& c = cam.clearColor;
        // Without blending the fill replaces what was there, and alpha is fixed at 255 whatever
        // clearColor holds.
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, Byte(c.r), Byte(c.g), Byte(c.b), 255);
        SDL_RenderFillRect(renderer_, &area);
    }
    DrawPainter(scene_.triangles, scene_.textures);
}

void Renderer3d::DrawPainter(std::vector<ScreenTriangle>& tris,
                             const std::vector<std::string>& textures) {
    // Far to near, the opaque ones first, so nearer surfaces are painted over farther ones.
    auto opaqueEnd = std::stable_partition(tris.begin(), tris.end(),
                                           [](const ScreenTriangle& t) { return !t.transparent; });
    auto farFirst = [](const ScreenTriangle& a, const ScreenTriangle& b) {
        return a.depth > b.depth;
    };
    // Stable, so triangles of equal depth keep their scene order and don't swap places from one
    // frame to the next.
    std::stable_sort(tris.begin(), opaqueEnd, farFirst);
    std::stable_sort(opaqueEnd, tris.end(), farFirst);
    std::vector<SDL_Vertex> batch;
    batch.reserve(3 * 512);
    int batchTexture = -2;
    bool batchBlend = false;
    auto flush = [&] {
        if (batch.empty()) return;
        SDL_Texture* tex = batchTexture >= 0
                               ? ui_.Texture(textures[static_cast<size_t>(batchTexture)]).texture
                               : nullptr;
        SDL_SetRenderDrawBlendMode(renderer_,
                                   batchBlend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_RenderGeometry(renderer_, tex, batch.data(), static_cast<int>(batch.size()), nullptr,
                           0);
        batch.clear();
    };
    for (const ScreenTriangle& t : tris) {
        // A batch is a run of neighbours with the same texture and blending: textures A A B A take
        // three calls. Gathering all of A would break the depth order. The flush comes before the
        // new values are stored because it reads the old ones.
        if (t.texture != batchTexture || t.transparent != batchBlend) {
            flush();
            batchTexture = t.texture;
            batchBlend = t.transparent;
        }
        for (const ScreenVertex& v : t.v)
            batch.push_back({{v.x, v.y}, {Byte(v.r), Byte(v.g), Byte(v.b), Byte(v.a)}, {v.u, v.v}});
    }
    // The loop flushes only on a change, so the last run is still waiting here.
    flush();
}

const TexturePixels& Renderer3d::Pixels(const std::string& id) {
    if (auto it = pixels_.find(id); it != pixels_.end()) return it->second;
    std::optional<ArtPicture> pic = art_.Paint(id);
    if (!pic) pic = ArtBook::Placeholder();
    // The rasteriser wraps coordinates with a mask: the picture is resampled to powers of two.
    auto pow2 = [](int n) {
        // 300 becomes 512, 512 stays, and anything above 2048 is shrunk to 2048.
        int p = 1;
        while (p < n && p < 2048) p *= 2;
        return p;
    };
    const Pixmap& src = pic->pixmap;
    const int w = pow2(src.width()), h = pow2(src.height());
    Pixmap pm(w, h);
    if (w == src.width() && h == src.height()) {
        pm = src;
    } else {
        // Takes the nearest source texel by integer division, which can't pass the edge: from 300
        // to 512 wide, column 511 reads 511 * 300 / 512 = 299.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pm.pixels()[static_cast<size_t>(y) * w + x] =
                    src.pixels()[static_cast<size_t>(y * src.height() / h) * src.width() +
                                 x * src.width() / w];
    }
    Pixmap& kept = pixmaps_.insert_or_assign(id, std::move(pm)).first->second;
    // Most textures have no see-through texel: their fill then skips the cut-out test.
    uint32_t minAlpha = 255;
    for (uint32_t px : kept.pixels()) minAlpha = std::min(minAlpha, px >> 24);
    // The entry points into the pixels owned by pixmaps_. Map nodes don't move when others are
    // added, so the pointer holds as long as that picture is neither replaced nor resized; the two
    // maps have to change together.
    return pixels_[id] = {kept.width(), kept.height(), kept.pixels().data(), minAlpha};
}

void Renderer3d::DrawRaster(const engine::Camera& cam, const SDL_Rect& area,
                            std::vector<ScreenTriangle>& tris,
                            const std::vector<std::string>& textures) {
    // A camera that doesn't clear starts from transparent black, so what was drawn earlier shows
    // through where no triangle lands.
    const uint32_t clearArgb = cam.clear ? Argb(cam.clearColor) | 0xFF000000u : 0u;
    std::vector<TexturePixels> texs;
    texs.reserve(textures.size());
    for (const std::string& id : textures) texs.push_back(Pixels(id));
    // The static opaque triangles first: their picture is kept while the view and they stay
    // as they were, and the rest is filled over a copy of it.
    auto stillEnd = std::stable_partition(tris.begin(), tris.end(), [](const ScreenTriangle& t) {
        return t.still && !t.transparent;
    });
    // Whatever alters the still picture has to be mixed in here, or a stale picture would pass for
    // the current one. Moving triangles stay out, since they are drawn afresh each frame.
    uint64_t key = scene_.stillKey;
    for (uint64_t v : {static_cast<uint64_t>(clearArgb), static_cast<uint64_t>(area.x),
                       static_cast<uint64_t>(area.y), static_cast<uint64_t>(area.w),
                       static_cast<uint64_t>(area.h), static_cast<uint64_t>(textures.size())})
        key = (key ^ v) * 1099511628211ull;
    // While the raster holds the kept picture with last frame's moving parts over it, only
    // where those were is put back; the texture, holding last frame, takes only what changed.
    const bool samePicture = stillValid_ && key == stillKey_ && rasterKey_ == key;
    const std::span<ScreenTriangle> moving{stillEnd, tris.end()};
    if (samePicture) {
        // Wipes last frame's moving parts, so it must come before the new ones are drawn and
        // before dirty_ is overwritten below.
        raster_.CopyFrom(still_, dirty_);
        stats_.stillReused += stillEnd - tris.begin();
        raster_.Draw(moving, texs);
    } else if (stillValid_ && key == stillKey_) {
        // raster_ holds some other picture, such as another camera's, so the whole of it is
        // replaced.
        raster_ = still_;
        rasterKey_ = key;
        stats_.stillReused += stillEnd - tris.begin();
        raster_.Draw(moving, texs);
    } else if (key == lastKey_) {
        // Kept once the view held still for a frame: while the camera moves, the copy would
        // be made every frame and never used.
        raster_.Begin(area.x, area.y, area.w, area.h, clearArgb);
        raster_.Draw({tris.begin(), stillEnd}, texs);
        // Copied before the moving triangles are drawn; afterwards they would be baked into the
        // kept picture.
        still_ = raster_;
        stillKey_ = key;
        stillValid_ = true;
        rasterKey_ = key;
        raster_.Draw(moving, texs);
    } else {
        // The static triangles go under the rest as they would into a kept picture, in the
        // same pass over the bands.
        raster_.Begin(area.x, area.y, area.w, area.h, clearArgb);
        raster_.Draw(tris, texs, static_cast<size_t>(stillEnd - tris.begin()));
        // No kept picture lies under this frame, so neither raster_ nor the texture may be patched
        // next time.
        rasterKey_ = 0;
    }
    // Set on every path. With a steady key the first frame fills in one pass, the second fills and
    // keeps the still picture, and from the third on only the moving parts are redone.
    lastKey_ = key;
    const PixelBox moved = raster_.BoxOf(moving);
    // The old place needs uploading as well, since the still picture came back there: a part going
    // from columns 10..20 to 14..24 changes 10..24.
    const PixelBox changed = moved.Union(dirty_);
    dirty_ = moved;
    // A camera that clears leaves every pixel opaque: without alpha the texture is the
    // window surface's own format, and SDL's copy of it a straight copy, not a conversion.
    const uint32_t format = cam.clear ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888;
    // The texture grows but doesn't shrink: after 800x600 an area of 400x300 uses its top-left
    // corner, which is why src is passed to the copy. If creation fails, the null target_ brings
    // the next frame here again.
    if (!target_ || targetW_ < area.w || targetH_ < area.h || targetFormat_ != format) {
        if (target_) SDL_DestroyTexture(target_);
        targetW_ = std::max(targetW_, area.w);
        targetH_ = std::max(targetH_, area.h);
        targetFormat_ = format;
        target_ =
            SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, targetW_, targetH_);
        targetKey_ = 0;  // a new texture holds nothing yet
        if (!target_) return;
    }
    const SDL_Rect src{0, 0, area.w, area.h};
    if (samePicture && targetKey_ == key) {
        if (!changed.empty()) {
            // Starts at the box's first pixel but keeps the full row as pitch, because the rows in
            // raster_ are area.w pixels apart.
            const SDL_Rect part{changed.x0, changed.y0, changed.x1 - changed.x0,
                                changed.y1 - changed.y0};
            SDL_UpdateTexture(
                target_, &part,
                raster_.colour().data() + static_cast<size_t>(part.y) * area.w + part.x,
                area.w * 4);
        }
    } else {
        SDL_UpdateTexture(target_, &src, raster_.colour().data(), area.w * 4);
    }
    targetKey_ = rasterKey_ == key ? key : 0;
    SDL_SetTextureBlendMode(target_, cam.clear ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderSetClipRect(renderer_, &area);
    SDL_RenderCopy(renderer_, target_, &src, &area);
}

}  // namespace tp::sdl

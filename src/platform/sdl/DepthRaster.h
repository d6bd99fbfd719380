// A small depth-buffered rasteriser: fills screen triangles into a colour buffer (ARGB8888,
// straight alpha) of one rectangle of output pixels, with a depth buffer of 1 / distance,
// perspective-correct textures and per-vertex colours. Opaque triangles test and write the
// depth; transparent ones, filled after them far to near, test it and blend.
// Thread rule: any one thread at a time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/sdl/MeshProjector.h"

namespace tp::sdl {

// A texture's pixels as the rasteriser samples them (repeating, nearest texel).
struct TexturePixels {
    int width = 0, height = 0;
    const uint32_t* pixels = nullptr;  // ARGB8888, straight alpha
    uint32_t minAlpha = 0;             // the least alpha of any texel (0 when not known)
};

// A rectangle of a raster's pixels, [x0, x1) x [y0, y1).
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    PixelBox Union(const PixelBox& o) const;
};

class DepthRaster {
public:
    // Sizes the buffers to the rectangle (output pixels) and clears them: colour to argb
    // (alpha 0 for a see-through start), depth to "nothing yet". The clear is made by the
    // Draw that follows, band by band (or by whatever else touches the pixels first).
    void Begin(int x, int y, int w, int h, uint32_t argb);
    // Fills the triangles: opaque ones first, near to far (the depth test then skips most
    // hidden pixels), then the transparent ones far to near. The first `under` of them are
    // all filled so before any of the rest (a picture kept apart from what is drawn over it).
    // The raster is filled a band of rows at a time, each band's triangles in that order, so
    // the band's colour and depth stay in the cache while it is filled.
    void Draw(std::span<ScreenTriangle> triangles, const std::vector<TexturePixels>& textures,
              size_t under = 0);
    // The pixels (colour and depth) of a box copied from a raster of the same rectangle.
    void CopyFrom(const DepthRaster& from, const PixelBox& box);
    // The box of this raster's pixels the triangles may touch.
    PixelBox BoxOf(std::span<const ScreenTriangle> triangles) const;
    // One triangle. With blend, it is mixed over what is there and leaves the depth alone.
    void Fill(const ScreenTriangle& t, const TexturePixels* texture, bool blend);

    // The rows of the bands Draw fills one after another (any height draws the same
    // picture).
    void SetBandRows(int rows) { bandRows_ = std::max(1, rows); }
    static constexpr int kBandRows = 64;

    // Opaque runs are filled eight pixels at a time where the processor has AVX2, four where
    // it has SSE2, or one at a time; by default the widest there is. Every width must draw
    // the same picture. A width the processor lacks falls back to the next narrower one.
    void SetLanes(int lanes);
    int lanes() const { return lanes_; }
    static int MaxLanes();

    int x() const { return x_; }
    int y() const { return y_; }
    int width() const { return w_; }
    int height() const { return h_; }
    // Row after row, width() x height() pixels (and a few more past the end); a clear that
    // Begin left to the fill is made first.
    const std::vector<uint32_t>& colour();
    // What a fill may touch past the last pixel (eight at a time).
    static constexpr size_t kPad = 8;
    long pixelsFilled() const { return filled_; }

private:
    // One triangle, only its pixels in rows [y0, y1).
    void FillRows(const ScreenTriangle& t, const TexturePixels* texture, bool blend, int y0,
                  int y1);
    // Begin's clear, of a box; Settle makes it of the whole raster, if not yet made.
    void Clear(const PixelBox& box);
    void Settle();

    int x_ = 0, y_ = 0, w_ = 0, h_ = 0;
    std::vector<uint32_t> colour_;
    std::vector<float> depth_;
    uint32_t clearArgb_ = 0;
    bool pending_ = false;  // Begin's clear not yet made
    int bandRows_ = kBandRows;
    // Draw's bands: each band's triangles in order, laid out one band after another.
    std::vector<uint32_t> bandStart_, bandFill_, bands_;
    std::vector<std::pair<int, int>> reach_;  // the bands each triangle in order may touch
    long filled_ = 0;
    int lanes_ = MaxLanes();
    std::vector<std::pair<float, uint32_t>> order_, scratch_;  // the fill order of Draw
};

}  // namespace tp::sdl

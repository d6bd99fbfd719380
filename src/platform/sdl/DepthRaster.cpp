#include "platform/sdl/DepthRaster.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// The eight-pixel fill is built for AVX2 by function attribute and chosen when the processor
// running the game has it; the rest of the program keeps the baseline instruction set.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TP_EIGHT_WIDE 1
#include <immintrin.h>
#endif

namespace tp::sdl {

namespace {

// std::floor and std::ceil to an int by one conversion and a compare (the baseline processor
// has no rounding instruction, and the general forms take several), for values well inside
// the int range.
inline int FloorInt(float v) {
    const int i = static_cast<int>(v);
    return i - (v < static_cast<float>(i));
}
inline int CeilInt(float v) {
    const int i = static_cast<int>(v);
    return i + (v > static_cast<float>(i));
}

// std::round without the library call (the corners are checked finite and in range first).
inline float RoundHalfAway(float v) {
    return static_cast<float>(static_cast<int64_t>(v + (v < 0 ? -0.5f : 0.5f)));
}

// An edge a -> b owns the pixel centres lying exactly on it only when it is a top edge or a
// left edge of the triangle (wound clockwise on the screen, y down), so two triangles that
// share it fill each of those pixels once.
inline bool TopLeft(const ScreenVertex& a, const ScreenVertex& b) {
    return (a.y == b.y && b.x > a.x) || b.y < a.y;
}

// One row's run of pixels: the attributes at its first pixel and their steps per pixel.
// Colours are 16.16 fixed point on the 0..255 scale, already clamped at both ends of the
// run, so the steps between stay in range with no clamp per pixel.
struct Span {
    uint32_t* colour;
    float* depth;
    int count;
    float w, uw, vw;
    float dw, duw, dvw;
    int32_t r, g, b, a;
    int32_t dr, dg, db, da;
    bool affine;  // uw and vw are the texture coordinates themselves, not over distance
};

// Texture coordinates are divided by 1 / distance exactly once every kPerspectiveRun
// pixels and stepped linearly between: the error over so few pixels stays far under a
// texel, and a division per pixel was the costliest thing in the loop.
constexpr int kPerspectiveRun = 16;
// How far apart (a share of the nearer) the corners' 1 / distance may be for a face to be
// textured without perspective.
constexpr float kAffineDepthShare = 0.02f;

// A texel channel times a 0..255 colour channel, rounded down; 255 x 255 stays 255.
inline uint32_t Modulate(uint32_t texel, int32_t channel) {
    return (texel * static_cast<uint32_t>(channel + 1)) >> 8;
}

// A texture's sizes as the fills step through it: the texel index is (row << shift) |
// column, the row's bits coming straight out of the 16.16 coordinate with one shift and one
// mask.
struct TexelGrid {
    float tw = 0, th = 0;  // the size in 16.16 texels
    int64_t colMask = 0, rowMask = 0;
    int rowShift = 0;
    const uint32_t* pixels = nullptr;
    explicit TexelGrid(const TexturePixels* tex) {
        if (!tex) return;
        const int shift = std::countr_zero(static_cast<unsigned>(tex->width));
        tw = static_cast<float>(tex->width) * 65536.0f;
        th = static_cast<float>(tex->height) * 65536.0f;
        colMask = tex->width - 1;
        rowMask = static_cast<int64_t>(tex->height - 1) << shift;
        rowShift = 16 - shift;
        pixels = tex->pixels;
    }
    uint32_t At(int64_t u, int64_t v) const {
        return pixels[((v >> rowShift) & rowMask) | ((u >> 16) & colMask)];
    }
};

// Texel coordinates in 16.16 at pixel i of a span and their steps over the n pixels from
// there; 64 bits hold any repeat count, and an arithmetic shift with a mask wraps negative
// ones as well. Perspective: divided at both ends of the n; affine: straight off the planes.
// False for coordinates too far off to step (not numbers, or beyond any repeat).
struct TexelWalk {
    int64_t u = 0, v = 0, du = 0, dv = 0;
};
inline bool WalkFrom(const Span& s, const TexelGrid& g, int i, int n, TexelWalk& out) {
    const float fi = static_cast<float>(i), fn = static_cast<float>(n);
    float u0, v0, u1, v1;
    const float uw0 = s.uw + s.duw * fi, vw0 = s.vw + s.dvw * fi;
    if (s.affine) {
        u0 = uw0 * g.tw, v0 = vw0 * g.th;
        u1 = (uw0 + s.duw * fn) * g.tw, v1 = (vw0 + s.dvw * fn) * g.th;
    } else {
        const float w0 = s.w + s.dw * fi, w1 = w0 + s.dw * fn;
        const float z0 = 1.0f / w0, z1 = w1 > 0 ? 1.0f / w1 : z0;
        u0 = uw0 * z0 * g.tw, v0 = vw0 * z0 * g.th;
        u1 = (uw0 + s.duw * fn) * z1 * g.tw, v1 = (vw0 + s.dvw * fn) * z1 * g.th;
    }
    if (!(std::fabs(u0) < 1e15f && std::fabs(v0) < 1e15f && std::fabs(u1) < 1e15f &&
          std::fabs(v1) < 1e15f))
        return false;
    const float inv = 1.0f / fn;
    out.u = static_cast<int64_t>(u0);
    out.v = static_cast<int64_t>(v0);
    out.du = static_cast<int64_t>((u1 - u0) * inv);
    out.dv = static_cast<int64_t>((v1 - v0) * inv);
    return true;
}

// 1 / distance at pixel i of a run, straight off its plane rather than stepped, so the fills
// of every width (one, four or eight pixels at a time) work out the same value.
inline float OneOverDistance(const Span& s, int i) {
    return s.w + static_cast<float>(i) * s.dw;
}

// Straight alpha "over": out = src a + dst da (1 - a), colours weighted. False (the pixel
// left alone) where the result has no alpha at all.
inline bool BlendOver(uint32_t r, uint32_t g, uint32_t b, uint32_t al, uint32_t& pixel) {
    const uint32_t d = pixel;
    const uint32_t da = d >> 24;
    const uint32_t dw = da * (255 - al);  // the destination's weight, x 255
    const uint32_t oa = al * 255 + dw;    // the result's alpha, x 255
    if (oa == 0) return false;
    // Over an opaque pixel (nearly always: the opaque surfaces and the clear come first) the
    // weights sum to 255, and the division is by that constant.
    const bool overOpaque = da == 255;
    auto mix = [&](uint32_t sc, int sh) {
        const uint32_t dc = (d >> sh) & 0xFF;
        if (overOpaque) return (sc * al + dc * (255 - al) + 127) / 255;
        return (sc * al * 255 + dc * dw + oa / 2) / oa;
    };
    pixel = (oa + 127) / 255 << 24 | mix(r, 16) << 16 | mix(g, 8) << 8 | mix(b, 0);
    return true;
}

// Fills a run a pixel at a time; specialised for texture and blending so the loop keeps its
// attributes in registers. Answers the pixels written.
template <bool kTextured, bool kBlend>
long FillSpan(const Span& s, const TexelGrid& grid) {
    // Opaque surfaces keep one alpha (the material's); only blending steps it.
    const uint32_t opaqueAlpha = static_cast<uint32_t>(s.a >> 16);
    int32_t cr = s.r, cg = s.g, cb = s.b, ca = s.a;
    long filled = 0;
    for (int start = 0; start < s.count; start += kPerspectiveRun) {
        const int n = std::min(kPerspectiveRun, s.count - start);
        TexelWalk t;
        if constexpr (kTextured)
            if (!WalkFrom(s, grid, start, n, t)) return filled;
        uint32_t* colour = s.colour + start;
        float* depth = s.depth + start;
        for (int i = 0; i < n; ++i, cr += s.dr, cg += s.dg, cb += s.db, ca += kBlend ? s.da : 0,
                 t.u += t.du, t.v += t.dv) {
            // The depth test: nearer is a larger 1 / distance.
            const float w = OneOverDistance(s, start + i);
            if (!(w > depth[i])) continue;
            uint32_t r = static_cast<uint32_t>(cr >> 16), g = static_cast<uint32_t>(cg >> 16),
                     b = static_cast<uint32_t>(cb >> 16),
                     al = kBlend ? static_cast<uint32_t>(ca >> 16) : opaqueAlpha;
            if constexpr (kTextured) {
                const uint32_t tx = grid.At(t.u, t.v);
                r = Modulate((tx >> 16) & 0xFF, static_cast<int32_t>(r));
                g = Modulate((tx >> 8) & 0xFF, static_cast<int32_t>(g));
                b = Modulate(tx & 0xFF, static_cast<int32_t>(b));
                al = Modulate(tx >> 24, static_cast<int32_t>(al));
            }
            if constexpr (!kBlend) {
                if (al < 128) continue;  // a cut-out of an opaque texture
                colour[i] = 0xFF000000u | r << 16 | g << 8 | b;
                depth[i] = w;
            } else {
                if (!BlendOver(r, g, b, al, colour[i])) continue;
            }
            ++filled;
        }
    }
    return filled;
}

#if defined(__SSE2__)
// Four texels times four colours, byte by byte as Modulate does, in 16-bit lanes.
inline __m128i ModulateBytes(__m128i texels, __m128i colours) {
    const __m128i zero = _mm_setzero_si128(), one16 = _mm_set1_epi16(1);
    const __m128i lo =
        _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(texels, zero),
                                       _mm_add_epi16(_mm_unpacklo_epi8(colours, zero), one16)),
                       8);
    const __m128i hi =
        _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(texels, zero),
                                       _mm_add_epi16(_mm_unpackhi_epi8(colours, zero), one16)),
                       8);
    return _mm_packus_epi16(lo, hi);
}

// The opaque fill four pixels at a time (SSE2, which every x86-64 has): the depth test of
// four, the colours stepped as four lanes, the texel times colour in 16-bit lanes, and the
// four written through the mask of those that passed. What is left of the row after the
// last whole four goes through FillSpan.
// With kFlat the run has one colour (no steps): the colour, and with a texture its 16-bit
// multiplier, stay out of the loop.
// With kCut some texel, times the run's alpha, falls under half and cuts the surface out;
// without, no pixel needs the test.
template <bool kTextured, bool kFlat, bool kCut>
long FillSpanOpaque4(const Span& s, const TexelGrid& grid) {
    const uint32_t opaqueAlpha = static_cast<uint32_t>(s.a >> 16);
    if constexpr (!kTextured)
        if (opaqueAlpha < 128) return 0;  // an untextured cut-out is all or nothing

    // The pixels' indices as floats; 1 / distance is w + i dw at each (OneOverDistance).
    __m128 at4 = _mm_set_ps(3, 2, 1, 0);
    const __m128 w0 = _mm_set1_ps(s.w), dw = _mm_set1_ps(s.dw), four = _mm_set1_ps(4);
    auto lanes = [](int32_t v, int32_t d) { return _mm_set_epi32(v + 3 * d, v + 2 * d, v + d, v); };
    __m128i r4 = lanes(s.r, s.dr), g4 = lanes(s.g, s.dg), b4 = lanes(s.b, s.db);
    const __m128i dr4 = _mm_set1_epi32(4 * s.dr), dg4 = _mm_set1_epi32(4 * s.dg),
                  db4 = _mm_set1_epi32(4 * s.db);
    const __m128i redBits = _mm_set1_epi32(0x00FF0000), greenBits = _mm_set1_epi32(0x0000FF00);
    const __m128i alphaBits = _mm_set1_epi32(static_cast<int>(opaqueAlpha << 24));
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i halfAlpha = _mm_set1_epi32(127);

    long filled = 0;
    TexelWalk t;
    int i = 0;
    // The last four may reach past the run: lanes beyond it are masked off, and the buffers
    // have room for them (kPad).
    const __m128i laneIdx = _mm_set_epi32(3, 2, 1, 0);
    auto step = [&] {
        at4 = _mm_add_ps(at4, four);
        if constexpr (!kFlat)
            r4 = _mm_add_epi32(r4, dr4), g4 = _mm_add_epi32(g4, dg4), b4 = _mm_add_epi32(b4, db4);
    };
    for (; i < s.count; i += 4, step()) {
        if constexpr (kTextured)
            if (i % kPerspectiveRun == 0 &&
                !WalkFrom(s, grid, i, std::min(kPerspectiveRun, s.count - i), t))
                return filled;
        const __m128 w4 = _mm_add_ps(w0, _mm_mul_ps(at4, dw));
        const __m128 d4 = _mm_loadu_ps(s.depth + i);
        __m128 nearer = _mm_cmpgt_ps(w4, d4);
        if (s.count - i < 4)
            nearer = _mm_and_ps(
                nearer, _mm_castsi128_ps(_mm_cmplt_epi32(laneIdx, _mm_set1_epi32(s.count - i))));
        if (_mm_movemask_ps(nearer) == 0) {
            if constexpr (kTextured) t.u += 4 * t.du, t.v += 4 * t.dv;
            continue;
        }
        __m128i pass = _mm_castps_si128(nearer);
        // The colour as ARGB bytes: the 16.16 channels' whole parts moved into place.
        __m128i c = _mm_or_si128(_mm_or_si128(_mm_and_si128(r4, redBits),
                                              _mm_and_si128(_mm_srli_epi32(g4, 8), greenBits)),
                                 _mm_srli_epi32(b4, 16));
        __m128i out;
        if constexpr (kTextured) {
            // Four texels into lanes by register moves: a store of four and a wide load
            // back would stall on the store forwarding.
            auto texel = [&] {
                const uint32_t tx = grid.At(t.u, t.v);
                t.u += t.du;
                t.v += t.dv;
                return _mm_cvtsi32_si128(static_cast<int>(tx));
            };
            const __m128i t0 = texel(), t1 = texel(), t2 = texel(), t3 = texel();
            const __m128i tx =
                _mm_unpacklo_epi64(_mm_unpacklo_epi32(t0, t1), _mm_unpacklo_epi32(t2, t3));
            c = _mm_or_si128(c, alphaBits);
            out = ModulateBytes(tx, c);
            // A cut-out of an opaque texture: under half alpha leaves the pixel alone.
            if constexpr (kCut)
                pass = _mm_and_si128(pass, _mm_cmpgt_epi32(_mm_srli_epi32(out, 24), halfAlpha));
            out = _mm_or_si128(out, opaque);
        } else {
            out = _mm_or_si128(c, opaque);
        }
        __m128i* cp = reinterpret_cast<__m128i*>(s.colour + i);
        const __m128i old = _mm_loadu_si128(cp);
        _mm_storeu_si128(cp, _mm_or_si128(_mm_and_si128(pass, out), _mm_andnot_si128(pass, old)));
        const __m128 passPs = _mm_castsi128_ps(pass);
        _mm_storeu_ps(s.depth + i, _mm_or_ps(_mm_and_ps(passPs, w4), _mm_andnot_ps(passPs, d4)));
        // Without a popcount instruction in the baseline, std::popcount is a library call.
        static constexpr uint8_t kBits[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
        filled += kBits[_mm_movemask_ps(passPs) & 15];
    }
    return filled;
}

// The blended fill four pixels at a time (SSE2): depth test, colours and texels as the opaque
// fill works them out, then "over" in 16-bit lanes where every pixel beneath is opaque (the
// weights then sum to 255, and x / 255 is (x + 1 + (x >> 8)) >> 8 for the sums that occur);
// a group over anything see-through goes pixel by pixel through BlendOver.
template <bool kTextured>
long FillSpanBlend4(const Span& s, const TexelGrid& grid) {
    uint32_t* const colour = s.colour;
    float* const depth = s.depth;
    const int count = s.count;
    __m128 at4 = _mm_set_ps(3, 2, 1, 0);
    const __m128 w0 = _mm_set1_ps(s.w), dw = _mm_set1_ps(s.dw), four = _mm_set1_ps(4);
    auto lanes = [](int32_t v, int32_t d) {
        const uint32_t a = static_cast<uint32_t>(v), b = static_cast<uint32_t>(d);
        return _mm_set_epi32(static_cast<int>(a + 3 * b), static_cast<int>(a + 2 * b),
                             static_cast<int>(a + b), static_cast<int>(a));
    };
    auto times4 = [](int32_t d) {
        return _mm_set1_epi32(static_cast<int>(4u * static_cast<uint32_t>(d)));
    };
    __m128i r4 = lanes(s.r, s.dr), g4 = lanes(s.g, s.dg), b4 = lanes(s.b, s.db),
            a4 = lanes(s.a, s.da);
    const __m128i dr4 = times4(s.dr), dg4 = times4(s.dg), db4 = times4(s.db), da4 = times4(s.da);
    const __m128i redBits = _mm_set1_epi32(0x00FF0000), greenBits = _mm_set1_epi32(0x0000FF00),
                  alphaBits = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i zero = _mm_setzero_si128(), one16 = _mm_set1_epi16(1),
                  full16 = _mm_set1_epi16(255), half16 = _mm_set1_epi16(127);
    const __m128i laneIdx = _mm_set_epi32(3, 2, 1, 0);
    long filled = 0;
    TexelWalk t;
    for (int i = 0; i < count; i += 4, at4 = _mm_add_ps(at4, four), r4 = _mm_add_epi32(r4, dr4),
             g4 = _mm_add_epi32(g4, dg4), b4 = _mm_add_epi32(b4, db4),
             a4 = _mm_add_epi32(a4, da4)) {
        if constexpr (kTextured)
            if (i % kPerspectiveRun == 0 &&
                !WalkFrom(s, grid, i, std::min(kPerspectiveRun, count - i), t))
                return filled;
        const __m128 w4 = _mm_add_ps(w0, _mm_mul_ps(at4, dw));
        __m128 nearer = _mm_cmpgt_ps(w4, _mm_loadu_ps(depth + i));
        if (count - i < 4)
            nearer = _mm_and_ps(
                nearer, _mm_castsi128_ps(_mm_cmplt_epi32(laneIdx, _mm_set1_epi32(count - i))));
        const int passBits = _mm_movemask_ps(nearer);
        __m128i texels = zero;
        if constexpr (kTextured) {
            alignas(16) uint32_t tx[4];
            for (uint32_t& x : tx) x = grid.At(t.u, t.v), t.u += t.du, t.v += t.dv;
            texels = _mm_load_si128(reinterpret_cast<const __m128i*>(tx));
        }
        if (passBits == 0) continue;
        // The source as ARGB bytes (alpha from its own channel), times the texel.
        __m128i src = _mm_or_si128(
            _mm_or_si128(_mm_and_si128(_mm_slli_epi32(a4, 8), alphaBits),
                         _mm_and_si128(r4, redBits)),
            _mm_or_si128(_mm_and_si128(_mm_srli_epi32(g4, 8), greenBits), _mm_srli_epi32(b4, 16)));
        if constexpr (kTextured) {
            src = ModulateBytes(texels, src);
        }
        __m128i* cp = reinterpret_cast<__m128i*>(colour + i);
        const __m128i dst = _mm_loadu_si128(cp);
        const __m128i pass = _mm_castps_si128(nearer);
        // Any pixel to blend over one that is not opaque: pixel by pixel.
        const __m128i dstOpaque = _mm_cmpeq_epi32(_mm_and_si128(dst, alphaBits), alphaBits);
        if (_mm_movemask_ps(_mm_castsi128_ps(_mm_andnot_si128(dstOpaque, pass))) != 0) {
            alignas(16) uint32_t sp[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(sp), src);
            for (int k = 0; k < 4; ++k)
                if (passBits >> k & 1)
                    filled += BlendOver(sp[k] >> 16 & 0xFF, sp[k] >> 8 & 0xFF, sp[k] & 0xFF,
                                        sp[k] >> 24, colour[i + k]);
            continue;
        }
        // Each pixel's alpha across its four 16-bit channels.
        auto blendHalf = [&](__m128i s16, __m128i d16) {
            const __m128i a16 = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);
            const __m128i sum =
                _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(s16, a16),
                                            _mm_mullo_epi16(d16, _mm_sub_epi16(full16, a16))),
                              half16);
            return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(sum, one16), _mm_srli_epi16(sum, 8)),
                                  8);
        };
        const __m128i out = _mm_or_si128(
            _mm_packus_epi16(blendHalf(_mm_unpacklo_epi8(src, zero), _mm_unpacklo_epi8(dst, zero)),
                             blendHalf(_mm_unpackhi_epi8(src, zero), _mm_unpackhi_epi8(dst, zero))),
            alphaBits);  // over opaque stays opaque
        _mm_storeu_si128(cp, _mm_or_si128(_mm_and_si128(pass, out), _mm_andnot_si128(pass, dst)));
        static constexpr uint8_t kBits[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
        filled += kBits[passBits];
    }
    return filled;
}
#endif

#if defined(TP_EIGHT_WIDE)
// The opaque fill eight pixels at a time (AVX2): the four-pixel fill's steps in lanes twice
// as wide, with the texel indices worked out in lanes and the texels gathered. Texel
// coordinates step in 32-bit lanes: a texel's bits lie within the low 32 of its 16.16
// coordinate (a texture is at most 2048 texels a side, a power of two), so stepping them
// modulo 2^32 picks the texels the 64-bit walk would. (No lambdas here: they would not be
// built for AVX2.)
template <bool kTextured, bool kFlat, bool kCut>
__attribute__((target("avx2,popcnt"))) long FillSpanOpaque8(const Span& s, const TexelGrid& grid) {
    const uint32_t opaqueAlpha = static_cast<uint32_t>(s.a >> 16);
    if constexpr (!kTextured)
        if (opaqueAlpha < 128) return 0;  // an untextured cut-out is all or nothing
    uint32_t* const colour = s.colour;
    float* const depth = s.depth;
    const int count = s.count;

    __m256 at8 = _mm256_set_ps(7, 6, 5, 4, 3, 2, 1, 0);
    const __m256 w0 = _mm256_set1_ps(s.w), dw = _mm256_set1_ps(s.dw), eight = _mm256_set1_ps(8);
    const __m256i laneIdx = _mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0);
    // 16.16 channels stepped modulo 2^32, as the narrower fills step them.
    // (One colour has no steps to spread over the lanes.)
    __m256i r8 = _mm256_set1_epi32(s.r), g8 = _mm256_set1_epi32(s.g), b8 = _mm256_set1_epi32(s.b);
    if constexpr (!kFlat) {
        r8 = _mm256_add_epi32(r8, _mm256_mullo_epi32(laneIdx, _mm256_set1_epi32(s.dr)));
        g8 = _mm256_add_epi32(g8, _mm256_mullo_epi32(laneIdx, _mm256_set1_epi32(s.dg)));
        b8 = _mm256_add_epi32(b8, _mm256_mullo_epi32(laneIdx, _mm256_set1_epi32(s.db)));
    }
    const __m256i dr8 = _mm256_slli_epi32(_mm256_set1_epi32(s.dr), 3),
                  dg8 = _mm256_slli_epi32(_mm256_set1_epi32(s.dg), 3),
                  db8 = _mm256_slli_epi32(_mm256_set1_epi32(s.db), 3);
    const __m256i redBits = _mm256_set1_epi32(0x00FF0000),
                  greenBits = _mm256_set1_epi32(0x0000FF00);
    const __m256i alphaBits = _mm256_set1_epi32(static_cast<int>(opaqueAlpha << 24));
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i zero = _mm256_setzero_si256(), one16 = _mm256_set1_epi16(1),
                  halfAlpha = _mm256_set1_epi32(127);
    const __m128i rowShift = _mm_cvtsi32_si128(grid.rowShift);
    const __m256i rowMask = _mm256_set1_epi32(static_cast<int>(grid.rowMask)),
                  colMask = _mm256_set1_epi32(static_cast<int>(grid.colMask));
    __m256i u8 = zero, v8 = zero, du8 = zero, dv8 = zero;

    long filled = 0;
    TexelWalk t;
    for (int i = 0; i < count; i += 8) {
        if (i > 0) {
            at8 = _mm256_add_ps(at8, eight);
            if constexpr (!kFlat)
                r8 = _mm256_add_epi32(r8, dr8), g8 = _mm256_add_epi32(g8, dg8),
                b8 = _mm256_add_epi32(b8, db8);
        }
        if constexpr (kTextured)
            if (i % kPerspectiveRun == 0) {
                if (!WalkFrom(s, grid, i, std::min(kPerspectiveRun, count - i), t)) return filled;
                const __m256i du = _mm256_set1_epi32(static_cast<int>(static_cast<uint32_t>(t.du))),
                              dv = _mm256_set1_epi32(static_cast<int>(static_cast<uint32_t>(t.dv)));
                u8 = _mm256_add_epi32(
                    _mm256_set1_epi32(static_cast<int>(static_cast<uint32_t>(t.u))),
                    _mm256_mullo_epi32(laneIdx, du));
                v8 = _mm256_add_epi32(
                    _mm256_set1_epi32(static_cast<int>(static_cast<uint32_t>(t.v))),
                    _mm256_mullo_epi32(laneIdx, dv));
                du8 = _mm256_slli_epi32(du, 3);
                dv8 = _mm256_slli_epi32(dv, 3);
            }
        const __m256 w8 = _mm256_add_ps(w0, _mm256_mul_ps(at8, dw));
        const __m256 d8 = _mm256_loadu_ps(depth + i);
        __m256 nearer = _mm256_cmp_ps(w8, d8, _CMP_GT_OQ);
        if (count - i < 8)
            nearer = _mm256_and_ps(nearer, _mm256_castsi256_ps(_mm256_cmpgt_epi32(
                                               _mm256_set1_epi32(count - i), laneIdx)));
        if (_mm256_movemask_ps(nearer) == 0) {
            if constexpr (kTextured) u8 = _mm256_add_epi32(u8, du8), v8 = _mm256_add_epi32(v8, dv8);
            continue;
        }
        __m256i pass = _mm256_castps_si256(nearer);
        __m256i c =
            _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(r8, redBits),
                                            _mm256_and_si256(_mm256_srli_epi32(g8, 8), greenBits)),
                            _mm256_srli_epi32(b8, 16));
        __m256i out;
        if constexpr (kTextured) {
            const __m256i at =
                _mm256_or_si256(_mm256_and_si256(_mm256_srl_epi32(v8, rowShift), rowMask),
                                _mm256_and_si256(_mm256_srli_epi32(u8, 16), colMask));
            u8 = _mm256_add_epi32(u8, du8);
            v8 = _mm256_add_epi32(v8, dv8);
            const __m256i tx =
                _mm256_i32gather_epi32(reinterpret_cast<const int*>(grid.pixels), at, 4);
            c = _mm256_or_si256(c, alphaBits);
            // Per 128-bit half, as the four-pixel fill: the unpacks and the pack pair up.
            const __m256i lo = _mm256_srli_epi16(
                _mm256_mullo_epi16(_mm256_unpacklo_epi8(tx, zero),
                                   _mm256_add_epi16(_mm256_unpacklo_epi8(c, zero), one16)),
                8);
            const __m256i hi = _mm256_srli_epi16(
                _mm256_mullo_epi16(_mm256_unpackhi_epi8(tx, zero),
                                   _mm256_add_epi16(_mm256_unpackhi_epi8(c, zero), one16)),
                8);
            out = _mm256_packus_epi16(lo, hi);
            if constexpr (kCut)
                pass = _mm256_and_si256(pass,
                                        _mm256_cmpgt_epi32(_mm256_srli_epi32(out, 24), halfAlpha));
            out = _mm256_or_si256(out, opaque);
        } else {
            out = _mm256_or_si256(c, opaque);
        }
        __m256i* cp = reinterpret_cast<__m256i*>(colour + i);
        _mm256_storeu_si256(cp, _mm256_blendv_epi8(_mm256_loadu_si256(cp), out, pass));
        const __m256 passPs = _mm256_castsi256_ps(pass);
        _mm256_storeu_ps(depth + i, _mm256_blendv_ps(d8, w8, passPs));
        filled += _mm_popcnt_u32(static_cast<unsigned>(_mm256_movemask_ps(passPs)));
    }
    return filled;
}

// Whether the processor running this has what the eight-pixel fill uses.
bool HasEightWide() {
    static const bool has = [] {
        __builtin_cpu_init();  // in case a raster is made before the runtime has done it
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
    }();
    return has;
}
#endif

// Orders (key, index) pairs as sorting them would, given indices that rise as they come:
// by key, equal keys in the order they came. A radix sort of the keys' bits (three stable
// passes of 11), which costs a fraction of the comparisons' mispredicted branches.
void SortByKey(std::pair<float, uint32_t>* items, size_t n,
               std::vector<std::pair<float, uint32_t>>& scratch) {
    if (n < 256) {
        std::sort(items, items + n);
        return;
    }
    // The bits of a float made to order as the floats do: negative ones flipped whole,
    // positive ones above them.
    auto bits = [](float f) {
        const uint32_t u = std::bit_cast<uint32_t>(f);
        return u >> 31 ? ~u : u | 0x80000000u;
    };
    scratch.resize(n);
    std::pair<float, uint32_t>*from = items, *to = scratch.data();
    for (int shift = 0; shift < 32; shift += 11) {
        uint32_t start[2049] = {};
        for (size_t i = 0; i < n; ++i) ++start[(bits(from[i].first) >> shift & 2047) + 1];
        for (int b = 0; b < 2048; ++b) start[b + 1] += start[b];
        for (size_t i = 0; i < n; ++i) to[start[bits(from[i].first) >> shift & 2047]++] = from[i];
        std::swap(from, to);
    }
    // Three passes leave the result in the scratch.
    std::copy(from, from + n, items);
}

}  // namespace

void DepthRaster::Begin(int x, int y, int w, int h, uint32_t argb) {
    x_ = x;
    y_ = y;
    w_ = std::max(0, w);
    h_ = std::max(0, h);
    const size_t n = static_cast<size_t>(w_) * static_cast<size_t>(h_);
    colour_.resize(n + kPad);
    depth_.resize(n + kPad);
    // Cleared by the Draw that follows, a band at a time as it starts the band, so the
    // clear brings the band into the cache the fill then works in.
    clearArgb_ = argb;
    pending_ = true;
    filled_ = 0;
}

void DepthRaster::Clear(const PixelBox& box) {
    // Whole rows lie one after another: one run for the lot (and the padding after the last).
    const bool rows = box.x0 == 0 && box.x1 == w_;
    const size_t runs = rows ? 1 : static_cast<size_t>(box.y1 - box.y0);
    const size_t n = rows ? static_cast<size_t>(box.y1 - box.y0) * static_cast<size_t>(w_) +
                                (box.y1 == h_ ? kPad : 0)
                          : static_cast<size_t>(box.x1 - box.x0);
    for (size_t k = 0; k < runs; ++k) {
        const size_t at = (static_cast<size_t>(box.y0) + k) * static_cast<size_t>(w_) +
                          static_cast<size_t>(box.x0);
        // All-zero bits are 0.0f: "nothing yet" in the depth.
        std::memset(depth_.data() + at, 0, n * sizeof(float));
        uint32_t* c = colour_.data() + at;
        size_t i = 0;
#if defined(__SSE2__)
        // (-O2 leaves a plain loop unvectorised.)
        const __m128i four = _mm_set1_epi32(static_cast<int>(clearArgb_));
        for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(c + i), four);
#endif
        for (; i < n; ++i) c[i] = clearArgb_;
    }
}

void DepthRaster::Settle() {
    if (!pending_) return;
    Clear({0, 0, w_, h_});
    pending_ = false;
}

const std::vector<uint32_t>& DepthRaster::colour() {
    Settle();
    return colour_;
}

int DepthRaster::MaxLanes() {
#if defined(TP_EIGHT_WIDE)
    if (HasEightWide()) return 8;
#endif
#if defined(__SSE2__)
    return 4;
#else
    return 1;
#endif
}

void DepthRaster::SetLanes(int lanes) {
    lanes_ = lanes >= 8 ? 8 : lanes >= 4 ? 4 : 1;
    lanes_ = std::min(lanes_, MaxLanes());
}

PixelBox PixelBox::Union(const PixelBox& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

void DepthRaster::CopyFrom(const DepthRaster& from, const PixelBox& box) {
    if (from.w_ != w_ || from.h_ != h_ || from.x_ != x_ || from.y_ != y_) {
        *this = from;
        return;
    }
    const int x0 = std::max(0, box.x0), x1 = std::min(w_, box.x1);
    const int y0 = std::max(0, box.y0), y1 = std::min(h_, box.y1);
    if (x0 >= x1 || y0 >= y1) return;
    Settle();
    if (from.pending_) {
        // Its pixels are its clear, not yet made.
        const uint32_t mine = clearArgb_;
        clearArgb_ = from.clearArgb_;
        Clear({x0, y0, x1, y1});
        clearArgb_ = mine;
        return;
    }
    const size_t n = static_cast<size_t>(x1 - x0);
    for (int y = y0; y < y1; ++y) {
        const size_t at =
            static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x0);
        std::memcpy(colour_.data() + at, from.colour_.data() + at, n * sizeof(uint32_t));
        std::memcpy(depth_.data() + at, from.depth_.data() + at, n * sizeof(float));
    }
}

PixelBox DepthRaster::BoxOf(std::span<const ScreenTriangle> triangles) const {
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (const ScreenTriangle& t : triangles)
        for (const ScreenVertex& v : t.v) {
            minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
            minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
        }
    if (!(minX <= maxX && minY <= maxY)) return {};
    // A pixel's margin for the fill's rounding; whatever is off the raster is cut.
    auto cut = [](float v, int lo, int hi) {
        return static_cast<int>(std::clamp(v, static_cast<float>(lo), static_cast<float>(hi)));
    };
    return {cut(std::floor(minX) - static_cast<float>(x_) - 1, 0, w_),
            cut(std::floor(minY) - static_cast<float>(y_) - 1, 0, h_),
            cut(std::ceil(maxX) - static_cast<float>(x_) + 2, 0, w_),
            cut(std::ceil(maxY) - static_cast<float>(y_) + 2, 0, h_)};
}

void DepthRaster::Draw(std::span<ScreenTriangle> triangles,
                       const std::vector<TexturePixels>& textures, size_t under) {
    // The order is sorted as (key, index) pairs: moving the triangles themselves (over a
    // hundred bytes each) cost more than sorting. Opaque ones by distance, then transparent
    // ones farthest first; equal keys keep the order they came in.
    order_.clear();
    under = std::min(under, triangles.size());
    for (auto [lo, hi] : {std::pair{size_t{0}, under}, std::pair{under, triangles.size()}}) {
        const size_t begin = order_.size();
        for (size_t i = lo; i < hi; ++i)
            if (!triangles[i].transparent)
                order_.push_back({triangles[i].depth, static_cast<uint32_t>(i)});
        const size_t opaqueEnd = order_.size();
        for (size_t i = lo; i < hi; ++i)
            if (triangles[i].transparent)
                order_.push_back({-triangles[i].depth, static_cast<uint32_t>(i)});
        SortByKey(order_.data() + begin, opaqueEnd - begin, scratch_);
        SortByKey(order_.data() + opaqueEnd, order_.size() - opaqueEnd, scratch_);
    }
    auto tex = [&](int i) {
        return i >= 0 && i < static_cast<int>(textures.size()) && textures[i].pixels ? &textures[i]
                                                                                     : nullptr;
    };
    if (w_ == 0 || h_ == 0) {
        pending_ = false;
        return;
    }
    // Band after band, each one's triangles in the fill order: a band's colour and depth stay
    // in the cache while it is filled, where the whole frame's are far beyond it. The bands
    // each triangle may touch (its corners' rows, a row more each way for the snap) are
    // counted, then each band's triangles laid out in one array.
    const int bands = (h_ + bandRows_ - 1) / bandRows_;
    reach_.resize(order_.size());
    bandStart_.assign(static_cast<size_t>(bands) + 1, 0);
    for (size_t k = 0; k < order_.size(); ++k) {
        const ScreenTriangle& t = triangles[order_[k].second];
        float minY = 1e30f, maxY = -1e30f;
        bool near = true;  // Fill draws nothing of corners this far off
        for (const ScreenVertex& v : t.v) {
            const float sy = v.y - static_cast<float>(y_);
            near = near && std::fabs(sy * 16.0f) < 1e8f;  // as Fill's test of its corners
            minY = std::min(minY, sy), maxY = std::max(maxY, sy);
        }
        const int y0 = near ? std::max(0, FloorInt(minY) - 1) : 1,
                  y1 = near ? std::min(h_ - 1, CeilInt(maxY) + 1) : 0;
        reach_[k] = y0 <= y1 ? std::pair{y0 / bandRows_, y1 / bandRows_} : std::pair{1, 0};
        for (int b = reach_[k].first; b <= reach_[k].second; ++b)
            ++bandStart_[static_cast<size_t>(b) + 1];
    }
    for (int b = 0; b < bands; ++b) bandStart_[b + 1] += bandStart_[b];
    bands_.resize(bandStart_.back());
    bandFill_.assign(bandStart_.begin(), bandStart_.end() - 1);
    for (size_t k = 0; k < order_.size(); ++k)
        for (int b = reach_[k].first; b <= reach_[k].second; ++b)
            bands_[bandFill_[static_cast<size_t>(b)]++] = order_[k].second;
    for (int b = 0; b < bands; ++b) {
        const int y0 = b * bandRows_, y1 = std::min(h_, y0 + bandRows_);
        if (pending_) Clear({0, y0, w_, y1});
        for (uint32_t k = bandStart_[b]; k < bandStart_[b + 1]; ++k) {
#if defined(__SSE2__)
            // The triangles lie all over memory in the fill order: the one a few ahead is
            // fetched while this one is filled.
            if (k + 4 < bandStart_[b + 1]) {
                const char* ahead = reinterpret_cast<const char*>(&triangles[bands_[k + 4]]);
                _mm_prefetch(ahead, _MM_HINT_T0);
                _mm_prefetch(ahead + sizeof(ScreenTriangle) - 1, _MM_HINT_T0);
            }
#endif
            const ScreenTriangle& t = triangles[bands_[k]];
            FillRows(t, tex(t.texture), t.transparent, y0, y1);
        }
    }
    pending_ = false;
}

void DepthRaster::Fill(const ScreenTriangle& t, const TexturePixels* tex, bool blend) {
    Settle();
    FillRows(t, tex, blend, 0, h_);
}

void DepthRaster::FillRows(const ScreenTriangle& tri, const TexturePixels* tex, bool blend, int y0,
                           int y1) {
    const TexelGrid grid(tex);
    ScreenVertex v0 = tri.v[0], v1 = tri.v[1], v2 = tri.v[2];
    // Corners snap to a sixteenth of a pixel, so the edge functions below are exact integers:
    // two triangles sharing an edge then agree on every pixel along it.
    constexpr float kSub = 16.0f;
    for (ScreenVertex* v : {&v0, &v1, &v2}) {
        const float sx = (v->x - static_cast<float>(x_)) * kSub,
                    sy = (v->y - static_cast<float>(y_)) * kSub;
        if (!(std::fabs(sx) < 1e8f && std::fabs(sy) < 1e8f)) return;  // far off, or not a number
        v->x = RoundHalfAway(sx) / kSub;
        v->y = RoundHalfAway(sy) / kSub;
    }
    // Twice the signed area; with y down a positive one runs clockwise on the screen.
    float area = (v1.x - v0.x) * (v2.y - v0.y) - (v1.y - v0.y) * (v2.x - v0.x);
    if (!(std::fabs(area) > 1e-6f)) return;  // no area
    if (area < 0) {
        std::swap(v1, v2);
        area = -area;
    }
    const int minX = std::max(0, FloorInt(std::min({v0.x, v1.x, v2.x})));
    const int maxX = std::min(w_ - 1, CeilInt(std::max({v0.x, v1.x, v2.x})));
    const int minY = std::max(0, FloorInt(std::min({v0.y, v1.y, v2.y})));
    const int maxY = std::min(h_ - 1, CeilInt(std::max({v0.y, v1.y, v2.y})));
    if (minX > maxX || minY > maxY) return;
    // The rows of the band it may touch; everything else below is of the whole triangle, so
    // the part filled in one band is the part the whole fill would fill there.
    const int rowFirst = std::max(minY, y0), rowLast = std::min(maxY, y1 - 1);
    if (rowFirst > rowLast) return;

    // Edge functions in sixteenths, each zero on an edge and positive inside, at pixel
    // centres: the value at (minX, minY) and the steps per pixel right and down.
    struct Edge {
        int64_t dx, dy, at;
        bool owns;
        bool In(int64_t e) const { return e > 0 || (e == 0 && owns); }
    };
    auto fixed = [&](float v) { return static_cast<int64_t>(RoundHalfAway(v * kSub)); };
    const int64_t px = static_cast<int64_t>(minX) * 16 + 8,
                  py = static_cast<int64_t>(minY) * 16 + 8;
    auto edge = [&](const ScreenVertex& a, const ScreenVertex& b) {
        const int64_t ax = fixed(a.x), ay = fixed(a.y), bx = fixed(b.x), by = fixed(b.y);
        Edge e;
        e.dx = -(by - ay) * 16;
        e.dy = (bx - ax) * 16;
        e.at = (bx - ax) * (py - ay) - (by - ay) * (px - ax);
        e.owns = TopLeft(a, b);
        return e;
    };
    const Edge e[3] = {edge(v1, v2), edge(v2, v0), edge(v0, v1)};
    double invDx[3];
    for (int k = 0; k < 3; ++k) invDx[k] = e[k].dx != 0 ? 1.0 / static_cast<double>(e[k].dx) : 0;
    const float pxf = static_cast<float>(minX) + 0.5f, pyf = static_cast<float>(minY) + 0.5f;

    // Every attribute is a plane over the screen: its value at (minX, minY) and its steps.
    // 1 / distance and the texture coordinates over distance are planes of a perspective
    // view; colour is taken as one too, which soft shading hides.
    struct Plane {
        float at, dx, dy;
    };
    const float inv = 1.0f / area;
    auto plane = [&](float a0, float a1, float a2) {
        const float ddx = ((a1 - a0) * (v2.y - v0.y) - (a2 - a0) * (v1.y - v0.y)) * inv;
        const float ddy = ((a2 - a0) * (v1.x - v0.x) - (a1 - a0) * (v2.x - v0.x)) * inv;
        return Plane{a0 + ddx * (pxf - v0.x) + ddy * (pyf - v0.y), ddx, ddy};
    };
    // A textured face whose corners lie at nearly one distance is textured straight off the
    // screen (affine): the perspective's bend across it stays far under a texel, and no
    // division is needed along its rows.
    const float wMin = std::min({v0.w, v1.w, v2.w}), wMax = std::max({v0.w, v1.w, v2.w});
    const bool affine = tex && wMax - wMin <= kAffineDepthShare * wMin;
    // The colour's 16.16 value at a pixel of a plane, clamped to 0..255.
    auto toFixed = [](float v) {
        return std::clamp(v, 0.0f, 1.0f) * (255.0f * 65536.0f) + 32768.0f;
    };
    // A face lit the same at its three corners (any flat face under the one light) has one
    // colour: its fixed-point channels are worked out once, not at both ends of every row.
    const bool oneColour = v0.r == v1.r && v0.r == v2.r && v0.g == v1.g && v0.g == v2.g &&
                           v0.b == v1.b && v0.b == v2.b && v0.a == v1.a && v0.a == v2.a;
    const int32_t flatR = static_cast<int32_t>(toFixed(v0.r)),
                  flatG = static_cast<int32_t>(toFixed(v0.g)),
                  flatB = static_cast<int32_t>(toFixed(v0.b)),
                  flatA = static_cast<int32_t>(toFixed(v0.a));

    enum { kW, kU, kV, kR, kG, kB, kA, kCount };
    // Worked out at the first row with a pixel: a triangle smaller than a pixel, or wholly
    // off the raster's rows, costs no more than its edges. The texture's only with one, the
    // colour's only where it varies.
    Plane at[kCount] = {};
    bool planesReady = false;
    auto makePlanes = [&] {
        at[kW] = plane(v0.w, v1.w, v2.w);
        if (tex) {
            at[kU] =
                affine ? plane(v0.u, v1.u, v2.u) : plane(v0.u * v0.w, v1.u * v1.w, v2.u * v2.w);
            at[kV] =
                affine ? plane(v0.v, v1.v, v2.v) : plane(v0.v * v0.w, v1.v * v1.w, v2.v * v2.w);
        }
        if (!oneColour) {
            at[kR] = plane(v0.r, v1.r, v2.r);
            at[kG] = plane(v0.g, v1.g, v2.g);
            at[kB] = plane(v0.b, v1.b, v2.b);
            at[kA] = plane(v0.a, v1.a, v2.a);
        }
        planesReady = true;
    };

    // The edges sorted by which end of a row they bound: one whose value grows to the right
    // (dx > 0) bounds its start, one that falls its end, and an upright one (dx == 0) holds
    // the whole row in or out. Down the rows each edge's value and the point where it
    // crosses the row step by a constant; the crossing (in doubles) only narrows the search,
    // and the exact test settles both ends.
    // A triangle with area has one or two of each kind and at most one upright; a single
    // start or end edge stands in both places, so each row tests two of each, unrolled.
    // Each bounding edge walks down the rows in its own copy (a lone start or end edge in
    // both of its places), so the walk stays in registers rather than indexed arrays.
    struct Walk {
        int64_t at, dx, dy;
        double cross, step;
        bool owns;
        bool In(int i) const {
            const int64_t v = at + dx * i;
            return v > 0 || (v == 0 && owns);
        }
        void Down() { at += dy, cross += step; }
    };
    int starts[3], ends[3];
    int nStarts = 0, nEnds = 0, upright = -1;
    auto walk = [&](int k) {
        const int64_t first = e[k].at + e[k].dy * (rowFirst - minY);
        return Walk{first,
                    e[k].dx,
                    e[k].dy,
                    -static_cast<double>(first) * invDx[k],
                    -static_cast<double>(e[k].dy) * invDx[k],
                    e[k].owns};
    };
    for (int k = 0; k < 3; ++k) {
        if (e[k].dx > 0)
            starts[nStarts++] = k;
        else if (e[k].dx < 0)
            ends[nEnds++] = k;
        else
            upright = k;
    }
    if (nStarts == 0 || nEnds == 0) return;  // no area after all
    Walk sA = walk(starts[0]), sB = walk(starts[nStarts - 1]), nA = walk(ends[0]),
         nB = walk(ends[nEnds - 1]);
    // With no upright edge, one that holds every row in.
    Walk up = upright >= 0 ? walk(upright) : Walk{0, 0, 0, 0, 0, true};
    auto startsIn = [&](int i) { return sA.In(i) && sB.In(i); };
    auto endsIn = [&](int i) { return nA.In(i) && nB.In(i); };

    for (int y = rowFirst; y <= rowLast; ++y) {
        if (y > rowFirst) sA.Down(), sB.Down(), nA.Down(), nB.Down(), up.Down();
        if (!up.In(0)) continue;
        // The first pixel lies past a start edge's crossing, the last before an end edge's:
        // the crossing, whole part, is as far as the start may begin, and one past it as far
        // as the end may lie (the doubles' error stays far under a pixel).
        const int64_t lo =
            std::max({int64_t{0}, static_cast<int64_t>(sA.cross), static_cast<int64_t>(sB.cross)});
        const int64_t hi =
            std::min({static_cast<int64_t>(maxX - minX), static_cast<int64_t>(nA.cross) + 1,
                      static_cast<int64_t>(nB.cross) + 1});
        if (lo > hi) continue;
        int x0 = static_cast<int>(lo), x1 = static_cast<int>(hi);
        // An edge's test is monotonic along the row: past the first pixel its start edges
        // pass, they pass all the way on; likewise back from the last for the end edges.
        while (x0 <= x1 && !startsIn(x0)) ++x0;
        while (x1 >= x0 && !endsIn(x1)) --x1;
        if (x0 > x1) continue;
        if (!planesReady) makePlanes();
        const float dyRows = static_cast<float>(y - minY);

        const float fx = static_cast<float>(x0);
        auto value = [&](const Plane& p) { return p.at + p.dy * dyRows + p.dx * fx; };
        // Colours at both ends of the run, clamped, and the fixed-point step between.
        const int count = x1 - x0 + 1;
        // The step rounds towards zero, so the last pixel never passes the clamped end (an
        // integer division per channel and row cost more than the rest of the row's set-up).
        const float invSteps = count > 1 ? 1.0f / static_cast<float>(count - 1) : 0.0f;
        auto fixedRun = [&](const Plane& p, int32_t& at0, int32_t& step) {
            const float first = value(p);
            const float f0 = toFixed(first),
                        f1 = toFixed(first + p.dx * static_cast<float>(count - 1));
            at0 = static_cast<int32_t>(f0);
            step = static_cast<int32_t>((f1 - f0) * invSteps);
        };
        Span span{colour_.data() + static_cast<size_t>(y) * w_ + minX + x0,
                  depth_.data() + static_cast<size_t>(y) * w_ + minX + x0,
                  count,
                  value(at[kW]),
                  tex ? value(at[kU]) : 0.0f,
                  tex ? value(at[kV]) : 0.0f,
                  at[kW].dx,
                  at[kU].dx,
                  at[kV].dx,
                  0,
                  0,
                  0,
                  0,
                  0,
                  0,
                  0,
                  0,
                  affine};
        if (oneColour) {
            span.r = flatR, span.g = flatG, span.b = flatB, span.a = flatA;
        } else {
            fixedRun(at[kR], span.r, span.dr);
            fixedRun(at[kG], span.g, span.dg);
            fixedRun(at[kB], span.b, span.db);
            // An opaque run keeps the alpha of its first pixel (the material's).
            if (blend)
                fixedRun(at[kA], span.a, span.da);
            else
                span.a = static_cast<int32_t>(toFixed(value(at[kA])));
        }
#if defined(__SSE2__)
        if (!blend && lanes_ > 1) {
            // Whether any texel, times this run's alpha, falls under half (a cut-out).
            const bool cut =
                tex && Modulate(tex->minAlpha, static_cast<int32_t>(span.a >> 16)) < 128;
            auto wide = [&]<bool kTextured, bool kFlat, bool kCut>() {
#if defined(TP_EIGHT_WIDE)
                if (lanes_ == 8) return FillSpanOpaque8<kTextured, kFlat, kCut>(span, grid);
#endif
                return FillSpanOpaque4<kTextured, kFlat, kCut>(span, grid);
            };
            if (!tex)
                filled_ += oneColour ? wide.operator()<false, true, false>()
                                     : wide.operator()<false, false, false>();
            else if (cut)
                filled_ += oneColour ? wide.operator()<true, true, true>()
                                     : wide.operator()<true, false, true>();
            else
                filled_ += oneColour ? wide.operator()<true, true, false>()
                                     : wide.operator()<true, false, false>();
            continue;
        }
#endif
#if defined(__SSE2__)
        if (blend && lanes_ > 1) {
            filled_ += tex ? FillSpanBlend4<true>(span, grid) : FillSpanBlend4<false>(span, grid);
            continue;
        }
#endif
        if (tex)
            filled_ += blend ? FillSpan<true, true>(span, grid) : FillSpan<true, false>(span, grid);
        else
            filled_ +=
                blend ? FillSpan<false, true>(span, grid) : FillSpan<false, false>(span, grid);
    }
}

}  // namespace tp::sdl

// Shared helpers of the back-end tests: an off-screen window on a test host, and pixel reads.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/engine/TestHost.h"
#include "platform/sdl/Window.h"

namespace tp::sdl::test {

// Channels run from 0 to 255 but are held as int, so the differences in Near can go negative
// without wrapping.
struct Px {
    int r, g, b;
};

// The surface must be 32-bit with red in bits 16 to 23, and x and y must lie inside it. The pitch
// counts bytes, so the row is found before the cast to pixels. For example, 0xff1a0e16 gives
// (26,14,22).
inline Px PixelAt(const SDL_Surface* s, int x, int y) {
    const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
    const uint32_t v = reinterpret_cast<const uint32_t*>(row)[x];
    return {static_cast<int>((v >> 16) & 0xff), static_cast<int>((v >> 8) & 0xff),
            static_cast<int>(v & 0xff)};
}

// Each channel is compared by itself and the limit is inclusive: with 6, 26 matches 32 but not 33.
inline bool Near(Px a, Px b, int tol = 6) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

inline std::string Show(Px p) {
    return "(" + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + ")";
}

// Distinct colours in a region, capped (enough to tell "uniform" from "drawn").
inline int DistinctColours(const SDL_Surface* s, int x0, int y0, int w, int h, int cap = 64) {
    std::vector<uint32_t> seen;
    // Clipping to the surface lets a region hang over the edge; one wholly outside gives 0.
    for (int y = std::max(0, y0); y < std::min(s->h, y0 + h); ++y)
        for (int x = std::max(0, x0); x < std::min(s->w, x0 + w); ++x) {
            const Px p = PixelAt(s, x, y);
            // Alpha is left out, so pixels that differ only in alpha count as one colour.
            const uint32_t v = (static_cast<uint32_t>(p.r) << 16) |
                               (static_cast<uint32_t>(p.g) << 8) | static_cast<uint32_t>(p.b);
            if (std::find(seen.begin(), seen.end(), v) == seen.end()) {
                seen.push_back(v);
                // A result equal to the cap means "at least this many". Stopping here also bounds
                // the linear search made for each pixel.
                if (static_cast<int>(seen.size()) >= cap) return cap;
            }
        }
    return static_cast<int>(seen.size());
}

// The canvas colour behind everything.
inline constexpr Px kBackground{26, 14, 22};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { Open(1280, 720); }
    void Open(int w, int h) {
        // The old window goes first; otherwise it would live until the assignment below, with two
        // windows on one engine.
        window.reset();
        WindowOptions o;
        o.offscreen = true;
        o.softwareRenderer = true;
        o.width = w;
        o.height = h;
        std::string error;
        window = Window::Open(host.engine(), o, error);
        ASSERT_TRUE(window) << error;
    }
    // Steps one frame (drawing it) and answers the picture.
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> Frame(double dt = 1.0 / 60) {
        host.Step(dt);
        std::string error;
        SDL_Surface* s = window->Capture(error);
        EXPECT_NE(s, nullptr) << error;
        // The caller owns the surface. A null one is returned after the recorded failure, because
        // ASSERT cannot be used in a function that returns a value.
        return {s, SDL_FreeSurface};
    }
    // Declared before the window so that it is destroyed after it, as the window is opened on this
    // host's engine.
    engine::TestHost host;
    std::unique_ptr<Window> window;
};

}  // namespace tp::sdl::test

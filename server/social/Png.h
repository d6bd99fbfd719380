// PNG pictures in memory (libpng's simplified API): the portraits the service draws and the
// pictures accounts upload. Thread rule: any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tp::social {

struct Rgba {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4, rows top down
};

std::string EncodePng(const Rgba& image);
// Nothing when the bytes are not a whole PNG or either side is over maxSide.
std::optional<Rgba> DecodePng(const std::string& bytes, int maxSide);
// The picture resampled to width x height (each target pixel the mean of the source pixels
// it covers, so a large upload shrinks without shimmer).
Rgba Resample(const Rgba& image, int width, int height);

}  // namespace tp::social

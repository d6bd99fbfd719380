/*
 * Converts between PNG bytes and Rgba pixels in memory and scales Rgba pictures. DecodePng turns
 * bytes into 8-bit RGBA whatever colour type the file has, Resample works on such pixels, and
 * EncodePng turns them back into a file. The functions share no state. Bad input to DecodePng is
 * an ordinary empty answer, while a failure in EncodePng throws.
 */
#include "server/social/Png.h"

#include <png.h>

#include <algorithm>
#include <stdexcept>

namespace tp::social {

// The pixels must hold width * height * 4 bytes, since libpng reads that many without knowing the
// vector's size.
std::string EncodePng(const Rgba& image) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(image.width);
    img.height = static_cast<png_uint_32>(image.height);
    img.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no buffer libpng only reports the size it needs; the second call writes into a string
    // of that size. The row stride of 0 means rows packed without gaps.
    if (!png_image_write_to_memory(&img, nullptr, &size, 0, image.pixels.data(), 0, nullptr))
        throw std::runtime_error(std::string("png: ") + img.message);
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&img, out.data(), &size, 0, image.pixels.data(), 0, nullptr))
        throw std::runtime_error(std::string("png: ") + img.message);
    out.resize(size);
    return out;
}

// The header is read first and the sides are checked before any pixel memory is reserved, so a
// small file that claims huge sides costs nothing.
std::optional<Rgba> DecodePng(const std::string& bytes, int maxSide) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) return std::nullopt;
    if (img.width == 0 || img.height == 0 || img.width > static_cast<png_uint_32>(maxSide) ||
        img.height > static_cast<png_uint_32>(maxSide)) {
        // libpng keeps read state after a successful begin, and leaving before the finish call
        // would leak it.
        png_image_free(&img);
        return std::nullopt;
    }
    // Begin filled in the file's own format; overwriting it makes the finish call convert, and
    // PNG_IMAGE_SIZE below counts four bytes per pixel from it.
    img.format = PNG_FORMAT_RGBA;
    Rgba out;
    out.width = static_cast<int>(img.width);
    out.height = static_cast<int>(img.height);
    out.pixels.resize(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, out.pixels.data(), 0, nullptr)) {
        png_image_free(&img);
        return std::nullopt;
    }
    return out;
}

// Each target pixel averages a box of source pixels, channel by channel, with the mean rounded
// down. Both target sides must be above zero for a picture to result.
Rgba Resample(const Rgba& src, int width, int height) {
    Rgba out;
    out.width = width;
    out.height = height;
    out.pixels.assign(static_cast<size_t>(width) * height * 4, 0);
    for (int y = 0; y < height; ++y) {
        const int y0 = y * src.height / height;
        // Boxes meet without gaps or overlap when shrinking: 5 rows to 2 gives rows 0-1 and 2-4.
        // When enlarging, the max keeps at least one row: 2 rows to 4 gives 0, 0, 1, 1. Without it
        // the box could be empty and n zero.
        const int y1 = std::max(y0 + 1, (y + 1) * src.height / height);
        for (int x = 0; x < width; ++x) {
            const int x0 = x * src.width / width;
            const int x1 = std::max(x0 + 1, (x + 1) * src.width / width);
            uint64_t sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += src.pixels[(static_cast<size_t>(sy) * src.width + sx) * 4 + c];
            const uint64_t n = static_cast<uint64_t>(y1 - y0) * (x1 - x0);
            for (int c = 0; c < 4; ++c)
                out.pixels[(static_cast<size_t>(y) * width + x) * 4 + c] =
                    static_cast<uint8_t>(sum[c] / n);
        }
    }
    return out;
}

}  // namespace tp::social

/*
 * Decodes a compressed picture held in memory into tightly packed ARGB words. Any failure, from
 * start-up to conversion, gives an empty result, and the surfaces made on the way are freed before
 * returning.
 */
#include "platform/sdl/PictureDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace tp::sdl {

std::optional<engine::DecodedPicture> SdlPictureDecoder::Decode(const std::vector<uint8_t>& bytes) {
    // Runs once, on the first call. PNG support alone decides; without JPEG support, PNG pictures
    // still decode.
    static const bool started = (IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG) & IMG_INIT_PNG) != 0;
    if (!started || bytes.empty() || bytes.size() > 16u * 1024 * 1024) return std::nullopt;
    // Reads the caller's bytes in place, without a copy; the size cap above keeps the cast to int
    // in range.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return std::nullopt;
    // The 1 makes SDL_image close rw, even when loading fails.
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) return std::nullopt;
    std::optional<engine::DecodedPicture> out;
    if (loaded->w > 0 && loaded->h > 0 && loaded->w <= engine::Pictures::kMaxSide &&
        loaded->h <= engine::Pictures::kMaxSide) {
        // The back end's own layout: 0xAARRGGBB words, as its painted pictures have.
        if (SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0)) {
            engine::DecodedPicture pic;
            pic.width = argb->w;
            pic.height = argb->h;
            pic.argb.resize(static_cast<size_t>(argb->w) * argb->h);
            SDL_LockSurface(argb);
            // Copied row by row because pitch may exceed width * 4.
            for (int y = 0; y < argb->h; ++y)
                std::memcpy(pic.argb.data() + static_cast<size_t>(y) * argb->w,
                            static_cast<const uint8_t*>(argb->pixels) +
                                static_cast<size_t>(y) * argb->pitch,
                            static_cast<size_t>(argb->w) * 4);
            SDL_UnlockSurface(argb);
            SDL_FreeSurface(argb);
            out = std::move(pic);
        }
    }
    SDL_FreeSurface(loaded);
    return out;
}

}  // namespace tp::sdl

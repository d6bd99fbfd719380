// Decodes downloaded pictures (PNG, JPEG) with SDL_image for engine::Pictures.
// Thread rule: main thread.
#pragma once

#include "platform/engine/Pictures.h"

namespace tp::sdl {

class SdlPictureDecoder : public engine::IPictureDecoder {
public:
    std::optional<engine::DecodedPicture> Decode(const std::vector<uint8_t>& bytes) override;
};

}  // namespace tp::sdl

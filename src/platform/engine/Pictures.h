// Pictures that arrive while the game runs (portraits downloaded from the social network):
// the bytes are decoded by the back end's decoder and kept under a sprite id of their own
// ("pic:1", "pic:2", ...), which the back end draws like its painted art.
// Thread rule: main thread (one set of pictures per engine thread).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Color.h"

namespace tp::engine {

struct DecodedPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;  // 0xAARRGGBB, rows top to bottom
};

class IPictureDecoder {
public:
    virtual ~IPictureDecoder() = default;
    // nullopt when the bytes are not a picture this decoder reads.
    virtual std::optional<DecodedPicture> Decode(const std::vector<uint8_t>& bytes) = 0;
};

class Pictures {
public:
    static constexpr const char* kIdPrefix = "pic:";
    // Pictures larger than this a side are refused.
    static constexpr int kMaxSide = 2048;

    static void UseDecoder(std::shared_ptr<IPictureDecoder> decoder);
    // Whether this thread decodes pictures at all (a headless run does not).
    static bool HasDecoder();
    // The sprite of the decoded bytes; nullopt (and nothing kept) when there is no decoder or
    // the bytes are not a picture, so the caller keeps the picture it showed.
    static std::optional<Sprite> Add(const std::vector<uint8_t>& bytes);
    // The picture of an id Add gave; nullptr for any other id.
    static const DecodedPicture* Find(const std::string& id);
    static void Clear();
};

}  // namespace tp::engine

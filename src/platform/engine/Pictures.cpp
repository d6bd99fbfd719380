/*
 * Decodes picture bytes through a replaceable decoder and keeps the results per thread under
 * generated ids, by which they are looked up again.
 */
#include "platform/engine/Pictures.h"

#include <map>

namespace tp::engine {

namespace {

struct Store {
    std::shared_ptr<IPictureDecoder> decoder;
    std::map<std::string, DecodedPicture> pictures;
    long next = 1;
};
thread_local Store tStore;

}  // namespace

void Pictures::UseDecoder(std::shared_ptr<IPictureDecoder> decoder) {
    tStore.decoder = std::move(decoder);
}

bool Pictures::HasDecoder() {
    return tStore.decoder != nullptr;
}

std::optional<Sprite> Pictures::Add(const std::vector<uint8_t>& bytes) {
    if (!tStore.decoder || bytes.empty()) return std::nullopt;
    std::optional<DecodedPicture> pic = tStore.decoder->Decode(bytes);
    // The pixel count must match the sides, so a reader can index rows by width without running
    // past the end.
    if (!pic || pic->width <= 0 || pic->height <= 0 || pic->width > kMaxSide ||
        pic->height > kMaxSide ||
        pic->argb.size() != static_cast<size_t>(pic->width) * static_cast<size_t>(pic->height))
        return std::nullopt;
    // Clear leaves the counter alone, so an old id never names a newer picture.
    const std::string id = kIdPrefix + std::to_string(tStore.next++);
    tStore.pictures.emplace(id, std::move(*pic));
    return Sprite{id};
}

// The pointer stays valid while others are added, as map entries do not move, but ends with Clear.
const DecodedPicture* Pictures::Find(const std::string& id) {
    auto it = tStore.pictures.find(id);
    return it == tStore.pictures.end() ? nullptr : &it->second;
}

void Pictures::Clear() {
    tStore.pictures.clear();
}

}  // namespace tp::engine
